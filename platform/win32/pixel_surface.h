// A rectangle of 24-bit pixels: what a window shows and what a bitmap holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelSurface {
  static constexpr int kBytesPerPixel = 3;

  int width = 0;
  int height = 0;
  // Rows from the top, each pixel red, green, blue.
  std::vector<std::uint8_t> rgb;

  PixelSurface() = default;
  PixelSurface(int surfaceWidth, int surfaceHeight)
      : width(surfaceWidth), height(surfaceHeight),
        rgb(static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight) *
            kBytesPerPixel) {}

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint8_t* at(int x, int y) {
    return rgb.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               kBytesPerPixel;
  }
  const std::uint8_t* at(int x, int y) const { return const_cast<PixelSurface*>(this)->at(x, y); }
};
