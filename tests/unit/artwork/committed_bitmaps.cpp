/*
 * Reads bitmap files from a resources folder fixed at compile time, decodes each one once per test
 * process, and hands out its pixels as colours.
 */
#include "tests/unit/artwork/committed_bitmaps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

Colour colourAt(const PixelSurface& picture, int x, int y) {
  const std::uint8_t* pixel = picture.at(x, y);
  return {pixel[0], pixel[1], pixel[2]};
}

std::vector<std::uint8_t> committedFile(const std::string& name) {
  std::ifstream file(std::string(VORIX_RESOURCES_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const PixelSurface& committedBitmap(const std::string& name) {
  static std::map<std::string, PixelSurface> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) {
    const std::optional<PixelSurface> picture = readBmpFile(committedFile(name));
    EXPECT_TRUE(picture.has_value()) << name << " is not a readable BMP file";
    // An unreadable file is kept as an empty surface, so its failure is recorded only on the first
    // request. Map entries do not move, so returned references stay valid as more files load.
    found = loaded.emplace(name, picture.value_or(PixelSurface{})).first;
  }
  return found->second;
}
