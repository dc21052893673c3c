#include "tools/vorix-render/output_file.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string failure(const char* action, const std::string& path) {
  return std::string("cannot ") + action + " '" + path + "': " + std::strerror(errno);
}

// mkstemp makes files only the owner may read; a finished output gets the permissions any new
// file of the user's would get.
mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary files a signal handler must remove: fixed slots, so that the handler only reads
// memory and calls unlink.
constexpr int kPendingSlots = 8;
struct PendingFile {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
std::array<PendingFile, kPendingSlots> pendingFiles;

void addPending(const std::string& path) {
  for (PendingFile& slot : pendingFiles) {
    if (slot.used == 0 && path.size() < sizeof slot.path) {
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.used = 1;
      return;
    }
  }
}

void removePending(const std::string& path) {
  for (PendingFile& slot : pendingFiles) {
    if (slot.used != 0 && path == slot.path) {
      slot.used = 0;
    }
  }
}

extern "C" void removePendingAndStop(int signalNumber) {
  for (PendingFile& slot : pendingFiles) {
    if (slot.used != 0) {
      unlink(slot.path);
    }
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

} // namespace

void removeTemporaryFilesOnSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    std::signal(signalNumber, removePendingAndStop);
  }
}

std::string OutputFile::open() {
  std::size_t slash = finalPath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return failure("write", finalPath);
  }
  struct stat existing {};
  if (stat(finalPath.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return failure("write", finalPath);
  }
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    return failure("write", finalPath);
  }
  temporaryName = buffer.data();
  addPending(temporaryName);
  fchmod(fd, newFileMode());
  file = fdopen(fd, "wb");
  if (file == nullptr) {
    std::string reason = failure("write", finalPath);
    ::close(fd);
    discard();
    return reason;
  }
  return {};
}

int OutputFile::descriptor() const {
  return file == nullptr ? -1 : fileno(file);
}

std::string OutputFile::commit() {
  if (file == nullptr) {
    return "cannot write '" + finalPath + "': it was never opened";
  }
  bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
  std::string reason = written ? std::string() : failure("write", finalPath);
  if (std::fclose(file) != 0 && reason.empty()) {
    reason = failure("write", finalPath);
  }
  file = nullptr;
  if (reason.empty() && std::rename(temporaryName.c_str(), finalPath.c_str()) != 0) {
    reason = failure("write", finalPath);
  }
  if (reason.empty()) {
    removePending(temporaryName);
    temporaryName.clear();
  }
  discard();
  return reason;
}

void OutputFile::discard() {
  if (file != nullptr) {
    std::fclose(file);
    file = nullptr;
  }
  if (!temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    removePending(temporaryName);
    temporaryName.clear();
  }
}
