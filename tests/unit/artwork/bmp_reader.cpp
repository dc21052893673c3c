/*
 * Turns BMP bytes into colours with the top row first, whichever way the file stores its rows. A
 * bad signature or too few bytes gives no image, while an unsupported format gives one with its
 * header fields but no pixels. committedBitmap decodes each named file once and hands out the
 * stored result afterwards.
 */
#include "tests/unit/artwork/bmp_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

// Starts at the last byte, the most significant one: the bytes 54, 0 give 0 * 256 + 54 = 54. A
// uint32_t holds at most four of them.
std::uint32_t little(const unsigned char* bytes, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | bytes[i];
  }
  return value;
}

} // namespace

std::optional<BmpImage> decodeBmp(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t kHeadersSize = 54;
  if (size < kHeadersSize || bytes[0] != 'B' || bytes[1] != 'M') {
    return std::nullopt;
  }
  BmpImage image;
  const std::uint32_t pixelOffset = little(bytes + 10, 4);
  image.width = static_cast<std::int32_t>(little(bytes + 18, 4));
  const auto height = static_cast<std::int32_t>(little(bytes + 22, 4));
  image.bottomUp = height > 0;
  // A negative height marks a file stored from the top row down; its size is the absolute value.
  image.height = height > 0 ? height : -height;
  image.bitsPerPixel = static_cast<int>(little(bytes + 28, 2));
  image.compression = static_cast<int>(little(bytes + 30, 4));
  if (image.bitsPerPixel != 24 || image.compression != 0 || image.width <= 0) {
    return image;
  }
  // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and fill 16.
  const std::size_t rowSize = (static_cast<std::size_t>(image.width) * 3 + 3) / 4 * 4;
  if (pixelOffset + rowSize * static_cast<std::size_t>(image.height) > size) {
    return std::nullopt;
  }
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // With 3 rows stored bottom-up, y = 0 reads stored row 2.
    const int storedRow = image.bottomUp ? image.height - 1 - y : y;
    const unsigned char* row = bytes + pixelOffset + rowSize * static_cast<std::size_t>(storedRow);
    for (int x = 0; x < image.width; ++x) {
      // The file holds each pixel as blue, green, red.
      image.pixels[static_cast<std::size_t>(y * image.width + x)] = {row[3 * x + 2], row[3 * x + 1],
                                                                     row[3 * x]};
    }
  }
  return image;
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const BmpImage& committedBitmap(const std::string& name) {
  // Adding entries to a std::map does not move the others, so references returned earlier stay
  // valid.
  static std::map<std::string, BmpImage> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) {
    const std::vector<unsigned char> bytes = readFileBytes(std::string(VORIX_RESOURCES_DIR) + "/" + name);
    const std::optional<BmpImage> image = decodeBmp(bytes.data(), bytes.size());
    EXPECT_TRUE(image.has_value()) << name << " is not a readable BMP file";
    // An unreadable file is stored as an empty image, so later calls return that without reporting
    // the failure again.
    found = loaded.emplace(name, image.value_or(BmpImage{})).first;
  }
  return found->second;
}
