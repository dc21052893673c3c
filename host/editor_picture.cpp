#include "host/editor_frame.h"

#include <cstdio>
#include <memory>

namespace {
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
  if (!file || std::fscanf(file.get(), "P6 %d %d %d", &picture.width, &picture.height, &maximum) != 3 ||
      maximum != 255 || picture.width <= 0 || picture.height <= 0 || std::fgetc(file.get()) == EOF) {
    return false;
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  return std::fread(picture.rgb.data(), 1, picture.rgb.size(), file.get()) == picture.rgb.size();
}
