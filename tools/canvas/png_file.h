// PNG files of 24-bit pictures, written through libpng: 8 bits a channel, RGB, no interlacing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/canvas/canvas.h"

// A picture as the writer reads it: rows from the top, each pixel red, green, blue.
struct RgbPixels {
  const std::uint8_t* rgb;
  int width;
  int height;
};

RgbPixels pixelsOf(const Canvas& canvas);

struct PngOptions {
  // Every pixel is written as scale x scale pixels.
  int scale = 1;
  // Whether the file says that its colours are sRGB (an sRGB chunk, as libpng's simplified writer
  // adds to every 8-bit file).
  bool srgbChunk = true;
};

// Each returns false when libpng or the file refuses; the path form then leaves no file behind.
bool writePng(std::FILE* file, RgbPixels picture, const PngOptions& options = {});
bool writePng(const std::string& path, RgbPixels picture, const PngOptions& options = {});
