// The committed bitmaps as the artwork tests read them: through the platform layer's BMP reader,
// which the native Win32 layer loads them with, and pixel by pixel as colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/bmp_reader.h"

struct Colour {
  int r;
  int g;
  int b;

  friend bool operator==(const Colour&, const Colour&) = default;
};

Colour colourAt(const PixelSurface& picture, int x, int y);
// The committed file of the given name in the resources folder.
std::vector<std::uint8_t> committedFile(const std::string& name);
// The committed bitmap of the given name; fails the test if it is unreadable.
const PixelSurface& committedBitmap(const std::string& name);
