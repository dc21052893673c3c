/*
 * Saves and loads pictures as binary PPM and puts the mismatch between two of them into words. A
 * picture without pixels can be written but not read back, since the reader refuses a zero width
 * or height.
 */
#include "host/editor_frame.h"

#include <cstdio>
#include <memory>
#include <sstream>

namespace {
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

bool writePpm(const std::string& path, const EditorPicture& picture) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  std::fprintf(file.get(), "P6\n%d %d\n255\n", picture.width, picture.height);
  return std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file.get()) == picture.rgb.size();
}

bool readPpm(const std::string& path, EditorPicture& picture) {
  File file(std::fopen(path.c_str(), "rb"));
  int maximum = 0;
  // The scan stops right after the maximum's digits; fgetc takes the one whitespace byte before
  // the pixels, without which every channel would shift by a byte.
  if (!file || std::fscanf(file.get(), "P6 %d %d %d", &picture.width, &picture.height, &maximum) != 3 ||
      maximum != 255 || picture.width <= 0 || picture.height <= 0 || std::fgetc(file.get()) == EOF) {
    return false;
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  return std::fread(picture.rgb.data(), 1, picture.rgb.size(), file.get()) == picture.rgb.size();
}

std::string pictureDifference(const EditorPicture& shown, const EditorPicture& expected) {
  std::ostringstream difference;
  if (shown.width != expected.width || shown.height != expected.height) {
    difference << "size " << shown.width << " x " << shown.height << ", expected " << expected.width << " x "
               << expected.height;
    return difference.str();
  }
  int differing = 0;
  // Relies on both pictures holding width * height * 3 bytes.
  for (std::size_t i = 0; i < shown.rgb.size(); i += 3) {
    if (shown.rgb[i] != expected.rgb[i] || shown.rgb[i + 1] != expected.rgb[i + 1] ||
        shown.rgb[i + 2] != expected.rgb[i + 2]) {
      if (differing++ == 0) {
        // At width 100, byte 750 is pixel 250, reported as 50, 2.
        const auto pixel = static_cast<int>(i / 3);
        difference << " (first at " << pixel % shown.width << ", " << pixel / shown.width << ")";
      }
    }
  }
  return differing > 0 ? std::to_string(differing) + " pixels differ" + difference.str() : "";
}
