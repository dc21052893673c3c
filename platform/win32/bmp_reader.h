// Reads the BMP files that the bitmap resources are made of: uncompressed 24-bit pixels.
#pragma once

#include "platform/win32/pixel_surface.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Where a BMP file keeps its pixels, as its headers say.
struct BmpLayout {
  int width;
  int height;
  // Rows stored from the bottom (a positive height in the header, the usual form), else from the top.
  bool bottomUp;
  std::size_t pixelOffset;
  // Each stored row is padded to a whole number of 32-bit words.
  std::size_t rowBytes;
};

// The layout of a whole BMP file (file header, information header, pixel rows), or nothing when the
// bytes are not an uncompressed 24-bit BMP that fits in them.
std::optional<BmpLayout> readBmpLayout(std::span<const std::uint8_t> file);
// The file's picture, or nothing where readBmpLayout finds nothing.
std::optional<PixelSurface> readBmpFile(std::span<const std::uint8_t> file);
