// Reads the 24-bit BMP files the editor's resources are made of, for checking their pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Colour {
  int r;
  int g;
  int b;

  friend bool operator==(const Colour&, const Colour&) = default;
};

struct BmpImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool bottomUp = false;
  int compression = 0;
  std::vector<Colour> pixels; // top row first

  Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes an uncompressed 24-bit BMP file; nothing for anything else or a truncated file.
std::optional<BmpImage> decodeBmp(const unsigned char* bytes, std::size_t size);
std::vector<unsigned char> readFileBytes(const std::string& path);
// The committed bitmap of the given name in the resources folder; fails the test if it is unreadable.
const BmpImage& committedBitmap(const std::string& name);
