/*
 * Writes a picture as a PNG one row at a time, enlarging each row just before libpng takes it, so
 * that only one output row is held here. The path form opens the file, leaves the writing to the
 * stream form and removes the file if anything failed.
 */
#include "tools/canvas/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kBytesPerPixel = 3;

// Output row y: the picture's row y / scale with every pixel repeated scale times.
void enlargeRow(const RgbPixels& picture, int scale, int y, std::vector<png_byte>& row) {
  // With scale 3 the output rows 0..2 read picture row 0 and row 3 reads row 1. The casts come
  // before the products so that a large offset is not computed in int.
  const std::uint8_t* source = picture.rgb + static_cast<std::size_t>(y / scale) *
                                                 static_cast<std::size_t>(picture.width) * kBytesPerPixel;
  for (int x = 0; x < picture.width * scale; ++x) {
    std::memcpy(&row[static_cast<std::size_t>(x) * kBytesPerPixel],
                source + static_cast<std::size_t>(x / scale) * kBytesPerPixel, kBytesPerPixel);
  }
}

} // namespace

// The result points into the canvas's own pixels, so the canvas must outlive it.
RgbPixels pixelsOf(const Canvas& canvas) {
  static_assert(sizeof(Rgb) == kBytesPerPixel, "a canvas's pixels are read as bytes");
  return {reinterpret_cast<const std::uint8_t*>(canvas.pixels().data()), canvas.width(), canvas.height()};
}

bool writePng(std::FILE* file, RgbPixels picture, const PngOptions& options) {
  const int width = picture.width * options.scale;
  const int height = picture.height * options.scale;
  // Made before libpng's error jump point, which must not skip a destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * kBytesPerPixel);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // setjmp gives 0 when first called; an error in a later libpng call jumps back here with another
  // value, and the same clean-up runs. The null test has to come first, since png may be null too.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (options.srgbChunk) {
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    enlargeRow(picture, options.scale, y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writePng(const std::string& path, RgbPixels picture, const PngOptions& options) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = writePng(file, picture, options);
  // The file is closed whether or not the writing worked, and the result counts because buffered
  // bytes may fail to reach the disk only then.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}
