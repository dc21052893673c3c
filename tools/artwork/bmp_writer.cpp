/*
 * Builds a whole BMP image in memory and then saves it with one binary write. encodeBmp appends
 * the header fields strictly in file order, low byte first through putLittleEndian, so each call's
 * place and size fix the offsets of all later ones. The pixel rows follow, each padded to the size
 * that paddedRowSize also gave to the header totals.
 */
#include "tools/artwork/bmp_writer.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835; // 72 dots per inch

void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
}

// Rounds three bytes per pixel up to a multiple of four: a width of 17 needs 51 bytes and gives
// (51 + 3) / 4 * 4 = 52.
int paddedRowSize(int width) {
  return (width * 3 + 3) / 4 * 4;
}

} // namespace

std::vector<unsigned char> encodeBmp(const Canvas& canvas) {
  const int rowSize = paddedRowSize(canvas.width());
  const auto imageSize = static_cast<std::uint32_t>(rowSize * canvas.height());
  std::vector<unsigned char> bytes;
  bytes.reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
  bytes.push_back('B');
  bytes.push_back('M');
  putLittleEndian(bytes, kFileHeaderSize + kInfoHeaderSize + imageSize, 4);
  putLittleEndian(bytes, 0, 4); // reserved
  putLittleEndian(bytes, kFileHeaderSize + kInfoHeaderSize, 4);
  putLittleEndian(bytes, kInfoHeaderSize, 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(canvas.width()), 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(canvas.height()), 4); // positive: bottom-up rows
  putLittleEndian(bytes, 1, 2);                                           // planes
  putLittleEndian(bytes, 24, 2);                                          // bits per pixel
  putLittleEndian(bytes, 0, 4);                                           // no compression
  putLittleEndian(bytes, imageSize, 4);
  putLittleEndian(bytes, kPixelsPerMetre, 4);
  putLittleEndian(bytes, kPixelsPerMetre, 4);
  putLittleEndian(bytes, 0, 4); // colours used
  putLittleEndian(bytes, 0, 4); // important colours
  // The positive height in the header promises the bottom row first, so y runs downward to 0.
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb pixel = canvas.at(x, y);
      bytes.push_back(pixel.b);
      bytes.push_back(pixel.g);
      bytes.push_back(pixel.r);
    }
    bytes.resize(bytes.size() + static_cast<std::size_t>(rowSize - canvas.width() * 3), 0);
  }
  return bytes;
}

bool writeBmp(const std::string& path, const Canvas& canvas) {
  const std::vector<unsigned char> bytes = encodeBmp(canvas);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in its failed state and turns the write into a no-op, so this
  // one test catches that too.
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
