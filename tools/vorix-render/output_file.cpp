/*
 * Data goes to a uniquely named temporary file, which commit() renames over the final path once
 * flush and close have both succeeded. open(), commit() and discard() share two members: a null
 * handle means nothing is open, and an empty temporary name means nothing is left to remove. The
 * temporary path is also noted in a fixed table that the signal handler walks, so the table and
 * the members have to change together.
 */
#include "tools/vorix-render/output_file.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "tools/system/file_system.h"

namespace {

// Reads errno, so it has to follow the failing call before anything else can overwrite it.
std::string failure(const char* action, const std::string& path) {
  return std::string("cannot ") + action + " '" + path + "': " + std::strerror(errno);
}

// The temporary files a signal handler must remove: fixed slots, so that the handler only reads
// memory and removes files. Each holds a path as long as Linux allows (Windows' MAX_PATH is far
// below what its wide-character calls take).
constexpr int kPendingSlots = 8;
constexpr std::size_t kLongestPath = 4096;
struct PendingFile {
  volatile std::sig_atomic_t used = 0;
  char path[kLongestPath] = {};
};
std::array<PendingFile, kPendingSlots> pendingFiles;

// With all slots taken, or a path of 4096 bytes or more, nothing is recorded and a signal leaves
// that file in place.
void addPending(const std::string& path) {
  for (PendingFile& slot : pendingFiles) {
    if (slot.used == 0 && path.size() < sizeof slot.path) {
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      // The mark follows the copy: set first, it would let a signal in between show the handler a
      // half-written path.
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
      removeFileOnSignal(slot.path);
    }
  }
  // Restoring the default action and raising again ends the process by the signal itself, so its
  // parent sees the real cause.
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

} // namespace

void removeTemporaryFilesOnSignals() {
  for (int signalNumber : stopSignals()) {
    std::signal(signalNumber, removePendingAndStop);
  }
}

std::string OutputFile::open() {
  std::string name = fileNameOf(finalPath);
  if (name.empty() || pathKind(finalPath) == PathKind::kFolder) {
    // No system call has failed here, so errno is set by hand for failure() to report.
    errno = EISDIR;
    return failure("write", finalPath);
  }
  file = createUniqueFile(folderOf(finalPath) + "." + name + ".", temporaryName);
  if (file == nullptr) {
    return failure("write", finalPath);
  }
  addPending(temporaryName);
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
  // Closing can still report a write error; the earlier reason wins if there is one.
  if (std::fclose(file) != 0 && reason.empty()) {
    reason = failure("write", finalPath);
  }
  file = nullptr;
  if (reason.empty() && !replaceFile(temporaryName, finalPath)) {
    reason = failure("write", finalPath);
  }
  // After the rename the name is cleared, so discard() finds nothing to remove; after a failure it
  // deletes the temporary file.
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
    removeFile(temporaryName);
    removePending(temporaryName);
    temporaryName.clear();
  }
}
