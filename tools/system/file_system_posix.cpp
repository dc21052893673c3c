/*
 * Serves the file calls on Linux mostly by handing them to the C library and the system, which
 * leave the reason for a failure in errno. Creating a unique file takes more steps, because its
 * name, its permissions and its stream are set up one after another.
 */
#include "tools/system/file_system.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// mkstemp makes files only the owner may read; a finished output gets the permissions any new
// file of the user's would get.
mode_t newFileMode() {
  // The mask can be read only by setting another, so it is put back at once. A mask of 022 gives
  // 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

} // namespace

const char* const kPathSeparators = "/";

std::FILE* openFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info) {
  return sf_open(path.c_str(), mode, info);
}

PathKind pathKind(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return PathKind::kMissing;
  }
  return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kFile;
}

std::FILE* createUniqueFile(const std::string& stem, std::string& path) {
  std::string pattern = stem + "XXXXXX";
  // mkstemp writes the chosen characters over the six X's, so it needs a writable buffer ending in
  // zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    return nullptr;
  }
  fchmod(fd, newFileMode());
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // Closing and unlinking may change errno, so the reason fdopen failed is kept across them.
    int reason = errno;
    ::close(fd);
    unlink(buffer.data());
    errno = reason;
    return nullptr;
  }
  path = buffer.data();
  return file;
}

bool replaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) {
  std::remove(path.c_str());
}

void removeFileOnSignal(const char* path) {
  unlink(path);
}

std::span<const int> stopSignals() {
  return kStopSignals;
}

std::string programFolder(const char* argv0) {
  char path[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminating zero, so the string is built from its length. If the link cannot
  // be read, argv0 serves instead.
  std::string executable = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv0;
  std::size_t slash = executable.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
}
