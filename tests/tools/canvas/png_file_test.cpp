/*
 * Writes a 3 by 2 canvas with writePng and checks the file in two ways: readPng has libpng decode
 * the pixels, and chunkTypes walks the raw bytes for the order of the chunks. The PngFile fixture
 * gives each test a folder of its own, made before the test and removed with its contents after
 * it.
 */
#include "tools/canvas/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A distinct colour for every pixel, so that a pixel written from the wrong place shows.
Canvas testCanvas() {
  Canvas canvas(3, 2, Rgb{});
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      canvas.set(x, y,
                 Rgb{static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
                     static_cast<std::uint8_t>(200 + x + y)});
    }
  }
  return canvas;
}

struct ReadBack {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
};

// A file that cannot be opened as a PNG fails the test here and comes back as a 0 by 0 picture, so
// callers need no error check of their own.
ReadBack readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ReadBack result;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return result;
  }
  // Set between the two libpng calls: the first fills in the header, the second converts to this
  // format. It writes three bytes a pixel straight into the Rgb vector, so Rgb must be exactly
  // red, green and blue bytes.
  image.format = PNG_FORMAT_RGB;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
  EXPECT_NE(png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr), 0) << image.message;
  return result;
}

// The types of the file's chunks, in order: after the 8-byte signature, each chunk is its length (4
// bytes, big-endian), its type (4), its data and a checksum (4).
std::vector<std::string> chunkTypes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) {
      // Without the cast a byte from 0x80 up would be sign-extended where char is signed and spoil
      // the length.
      length = length << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    types.push_back(bytes.substr(at + 4, 4));
    // The 12 bytes are length, type and checksum. IHDR with its 13 data bytes starts at 8, so the
    // next chunk is at 33.
    at += 12 + length;
  }
  return types;
}

class PngFile : public testing::Test {
protected:
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("vorix-canvas-test-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(PngFile, ReadsBackAsTheCanvasEnlargedByTheScale) {
  const Canvas canvas = testCanvas();
  for (int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const std::string path = (folder / "picture.png").string();
    ASSERT_TRUE(writePng(path, pixelsOf(canvas), {.scale = scale}));
    const ReadBack picture = readPng(path);
    ASSERT_EQ(picture.width, canvas.width() * scale);
    ASSERT_EQ(picture.height, canvas.height() * scale);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // The division maps each scale by scale block to one canvas pixel: at scale 3, picture
        // columns 3 to 5 show canvas column 1.
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>(y * picture.width + x)],
                  canvas.at(x / scale, y / scale))
            << x << "," << y;
      }
    }
  }
}

TEST_F(PngFile, MarksTheColoursAsSrgbOnlyWhenAsked) {
  const std::string marked = (folder / "marked.png").string();
  const std::string plain = (folder / "plain.png").string();
  ASSERT_TRUE(writePng(marked, pixelsOf(testCanvas())));
  ASSERT_TRUE(writePng(plain, pixelsOf(testCanvas()), {.srgbChunk = false}));
  // Comparing whole lists also rules out further chunks, and puts sRGB ahead of the image data, as
  // PNG requires.
  EXPECT_EQ(chunkTypes(marked), (std::vector<std::string>{"IHDR", "sRGB", "IDAT", "IEND"}));
  EXPECT_EQ(chunkTypes(plain), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(readPng(marked).pixels, readPng(plain).pixels);
}

TEST_F(PngFile, ReportsAFileItCannotCreate) {
  // SetUp makes the folder but not "missing" inside it, so the file has no directory to go in.
  const std::filesystem::path path = folder / "missing" / "picture.png";
  EXPECT_FALSE(writePng(path.string(), pixelsOf(testCanvas())));
  EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
