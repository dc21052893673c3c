/*
 * Builds small BMP files in memory and checks that readBmpLayout and readBmpFile either give back
 * the exact picture or refuse the bytes. bmpFile writes the colours of colourAt into the file and
 * expectPattern asks for the same ones back, so a wrong row order, channel order or row size shows
 * as a mismatch. Apart from the empty one, the refusal cases take a well-formed file and spoil it
 * in one respect.
 */
#include "platform/win32/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A distinct colour for every pixel, so that a pixel read from the wrong place shows.
Rgb colourAt(int x, int y) {
  // The tests reach x = 3 and y = 2 at most, so blue ends at 200 + 3 + 2 = 205. Where x + y passes
  // 55 it would wrap round in its byte.
  return {static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
          static_cast<std::uint8_t>(200 + x + y)};
}

// Stores the low byte first and relies on the caller for room in the vector. A negative height
// arrives as its two's complement: -2 becomes 0xFFFFFFFE, stored as FE FF FF FF.
void putLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value,
                     int byteCount) {
  for (int i = 0; i < byteCount; ++i) {
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A BMP file as a paint program writes it: 14-byte file header, 40-byte information header, then
// rows padded to 4 bytes, from the bottom when the stored height is positive.
std::vector<std::uint8_t> bmpFile(int width, int storedHeight, int bitsPerPixel = 24,
                                  std::uint32_t compression = 0) {
  const int height = storedHeight < 0 ? -storedHeight : storedHeight;
  // Rounds up to a multiple of 4: width 3 gives 9 colour bytes and (9 + 3) / 4 * 4 = 12, so 3 are
  // padding. It counts 3 bytes per pixel whatever bitsPerPixel says, since that argument changes
  // just the header field.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  // The filler stays in the padding, so a reader that took padding for pixels would return 0xEE
  // instead of a pattern colour.
  std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(rowBytes * height), 0xEE);
  file[0] = 'B';
  file[1] = 'M';
  putLittleEndian(file, 2, static_cast<std::uint32_t>(file.size()), 4);
  putLittleEndian(file, 6, 0, 4);
  putLittleEndian(file, 10, 54, 4);
  putLittleEndian(file, 14, 40, 4);
  putLittleEndian(file, 18, static_cast<std::uint32_t>(width), 4);
  putLittleEndian(file, 22, static_cast<std::uint32_t>(storedHeight), 4);
  putLittleEndian(file, 26, 1, 2);
  putLittleEndian(file, 28, static_cast<std::uint32_t>(bitsPerPixel), 2);
  putLittleEndian(file, 30, compression, 4);
  for (int i = 34; i < 54; ++i) {
    file[static_cast<std::size_t>(i)] = 0;
  }
  for (int y = 0; y < height; ++y) {
    const int storedRow = storedHeight > 0 ? height - 1 - y : y;
    for (int x = 0; x < width; ++x) {
      const Rgb colour = colourAt(x, y);
      const std::size_t at = 54 + static_cast<std::size_t>(storedRow * rowBytes + x * 3);
      file[at] = colour.blue;
      file[at + 1] = colour.green;
      file[at + 2] = colour.red;
    }
  }
  return file;
}

Rgb pixelOf(const PixelSurface& picture, int x, int y) {
  const std::uint8_t* pixel = picture.at(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

void expectPattern(const PixelSurface& picture, int width, int height) {
  // A wrong size returns here, before the loops could ask for pixels outside the picture.
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(pixelOf(picture, x, y), colourAt(x, y)) << "at " << x << ", " << y;
    }
  }
}

// Widths 1 to 4 give every amount of row padding (3, 2, 1 and 0 bytes).
TEST(BmpReader, ReadsBottomUpRowsWithEveryPadding) {
  for (int width = 1; width <= 4; ++width) {
    SCOPED_TRACE(width);
    const std::vector<std::uint8_t> file = bmpFile(width, 3);
    const std::optional<BmpLayout> layout = readBmpLayout(file);
    ASSERT_TRUE(layout.has_value());
    EXPECT_TRUE(layout->bottomUp);
    EXPECT_EQ(layout->rowBytes, std::size_t((width * 3 + 3) / 4 * 4));
    const std::optional<PixelSurface> picture = readBmpFile(file);
    ASSERT_TRUE(picture.has_value());
    expectPattern(*picture, width, 3);
  }
}

TEST(BmpReader, ReadsTopDownRowsWhenTheHeightIsNegative) {
  const std::vector<std::uint8_t> file = bmpFile(3, -2);
  ASSERT_TRUE(readBmpLayout(file).has_value());
  EXPECT_FALSE(readBmpLayout(file)->bottomUp);
  const std::optional<PixelSurface> picture = readBmpFile(file);
  ASSERT_TRUE(picture.has_value());
  expectPattern(*picture, 3, 2);
}

TEST(BmpReader, RejectsWhatIsNotAnUncompressedTrueColourFileThatFits) {
  std::vector<std::uint8_t> wrongMagic = bmpFile(2, 2);
  wrongMagic[0] = 'P';
  std::vector<std::uint8_t> truncated = bmpFile(3, 3);
  // With width 3 the lost byte is padding, not colour: 54 + 3 * 12 = 90 bytes shrink to 89, and
  // the file must still be refused.
  truncated.pop_back();
  std::vector<std::uint8_t> headersOnly = bmpFile(2, 2);
  headersOnly.resize(40);
  std::vector<std::uint8_t> pixelsInsideHeader = bmpFile(2, 2);
  pixelsInsideHeader[10] = 20;
  std::vector<std::uint8_t> hugeClaim = bmpFile(2, 2);
  // Each side claims 2147483647 pixels. Three bytes for each pixel of one row already pass 32
  // bits, so the size check has to hold for products that large.
  putLittleEndian(hugeClaim, 18, 0x7FFFFFFF, 4);
  putLittleEndian(hugeClaim, 22, 0x7FFFFFFF, 4);

  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"headers cut short", headersOnly},
      {"not a BMP", wrongMagic},
      {"8 bits per pixel", bmpFile(2, 2, 8)},
      {"32 bits per pixel", bmpFile(2, 2, 32)},
      {"compressed", bmpFile(2, 2, 24, 1)},
      {"last pixel row cut short", truncated},
      {"no width", bmpFile(0, 2)},
      {"no height", bmpFile(2, 0)},
      {"pixels inside the headers", pixelsInsideHeader},
      {"size beyond the bytes", hugeClaim},
  };
  for (const auto& broken : cases) {
    EXPECT_FALSE(readBmpLayout(broken.file).has_value()) << broken.name;
    EXPECT_FALSE(readBmpFile(broken.file).has_value()) << broken.name;
  }
}

} // namespace
