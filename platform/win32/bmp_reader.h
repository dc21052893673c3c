// Reads the BMP files that the bitmap resources are made of: uncompressed 24-bit pixels.
#pragma once

#include "platform/win32/pixel_surface.h"

#include <cstdint>
#include <optional>
#include <span>

// The picture of a whole BMP file (file header, information header, pixel rows), or nothing when
// the bytes are not an uncompressed 24-bit BMP that fits in them.
std::optional<PixelSurface> readBmpFile(std::span<const std::uint8_t> file);
