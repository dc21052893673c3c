/*
 * Turns the bytes of a BMP file into a surface whose first row is the top one. readBmpLayout
 * checks the headers and that the pixel rows they promise lie inside the file; readBmpFile relies
 * on this and copies without further bounds checks.
 */
#include "platform/win32/bmp_reader.h"

#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint16_t kTrueColourBits = 24;
// Far beyond any artwork; keeps a damaged header from asking for gigabytes.
constexpr std::int64_t kLargestSide = 16384;

std::uint32_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, int byteCount) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so the hex bytes 36 00 00 00 give 0x36, which is 54. Nothing is
  // checked here: the caller makes sure that offset + byteCount lies within the bytes.
  for (int i = byteCount - 1; i >= 0; --i) {
    value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  }
  return value;
}

std::int32_t readSigned32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(readLittleEndian(bytes, offset, 4));
}

} // namespace

std::optional<BmpLayout> readBmpLayout(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    return std::nullopt;
  }
  const std::uint32_t pixelOffset = readLittleEndian(file, 10, 4);
  const std::uint32_t infoSize = readLittleEndian(file, 14, 4);
  const std::int64_t width = readSigned32(file, 18);
  const std::int64_t signedHeight = readSigned32(file, 22);
  const std::uint32_t planes = readLittleEndian(file, 26, 2);
  const std::uint32_t bitsPerPixel = readLittleEndian(file, 28, 2);
  const std::uint32_t compression = readLittleEndian(file, 30, 4);
  // Taken in 64 bits, since the lowest 32-bit height has no positive counterpart in 32.
  const std::int64_t height = std::llabs(signedHeight);
  if (infoSize < kInfoHeaderSize || planes != 1 || bitsPerPixel != kTrueColourBits ||
      compression != kUncompressed || width <= 0 || height == 0 || width > kLargestSide ||
      height > kLargestSide) {
    return std::nullopt;
  }
  // Rounds up to a multiple of 4: at 3 bytes a pixel, a width of 5 needs 15 bytes and takes 16.
  const std::int64_t rowBytes = (width * PixelSurface::kBytesPerPixel + 3) / 4 * 4;
  if (pixelOffset < kFileHeaderSize + infoSize ||
      static_cast<std::int64_t>(pixelOffset) + rowBytes * height > static_cast<std::int64_t>(file.size())) {
    return std::nullopt;
  }
  return BmpLayout{static_cast<int>(width), static_cast<int>(height), signedHeight > 0, pixelOffset,
                   static_cast<std::size_t>(rowBytes)};
}

std::optional<PixelSurface> readBmpFile(std::span<const std::uint8_t> file) {
  const std::optional<BmpLayout> layout = readBmpLayout(file);
  if (!layout) {
    return std::nullopt;
  }
  PixelSurface picture(layout->width, layout->height);
  for (int y = 0; y < picture.height; ++y) {
    // In a bottom-up picture of 4 rows, y = 0 reads stored row 3.
    const int storedRow = layout->bottomUp ? picture.height - 1 - y : y;
    // Worked out afresh for each row, which steps over the padding behind the last pixel.
    const std::uint8_t* stored =
        file.data() + layout->pixelOffset + static_cast<std::size_t>(storedRow) * layout->rowBytes;
    std::uint8_t* pixel = picture.at(0, y);
    for (int x = 0; x < picture.width; ++x, stored += 3, pixel += 3) {
      // Stored blue, green, red.
      pixel[0] = stored[2];
      pixel[1] = stored[1];
      pixel[2] = stored[0];
    }
  }
  return picture;
}
