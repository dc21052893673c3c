/*
 * Splits paths after their last separator: on Linux "a/b.wav" gives "a/" and "b.wav", while a bare
 * name has an empty folder.
 */
#include "tools/system/file_system.h"

namespace {

std::size_t fileNameStart(const std::string& path) {
  std::size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? 0 : separator + 1;
}

} // namespace

std::string fileNameOf(const std::string& path) {
  return path.substr(fileNameStart(path));
}

std::string folderOf(const std::string& path) {
  return path.substr(0, fileNameStart(path));
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder + kPathSeparators[0] + name;
}
