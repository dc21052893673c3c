/*
 * Serves the file calls on Windows: paths are turned into UTF-16 for the wide-character functions,
 * and the system's error codes into errno values by setErrno. A new file passes through three
 * layers, a Windows handle, a C descriptor and a stream, and createUniqueFile tries random names
 * until one is free.
 */
#include "tools/system/file_system.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

#include "tools/system/utf16_text.h"

namespace {

// The C library's names for what went wrong, so that a message reads as it does on Linux.
constexpr std::pair<DWORD, int> kErrnoOfError[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
};

// Windows says only that a path is not found where Linux tells a missing folder from a file in the
// way of one.
int missingPathError(const std::string& path) {
  // Climbs from the path towards its root until something exists, and that decides: a folder means
  // that the part below is missing, a file that it stands in the way. For "out\a\b.wav" with a
  // file named out, "out\a" is not found, then "out" is a file, so the result is ENOTDIR. Each
  // round shortens the text, so the loop ends.
  std::string rest = path;
  for (;;) {
    std::string folder = folderOf(rest);
    if (folder.size() <= 1) {
      return ENOENT;
    }
    rest = folder.substr(0, folder.size() - 1);
    DWORD attributes = GetFileAttributesW(utf16Text(rest).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ENOENT : ENOTDIR;
    }
  }
}

void setErrno(DWORD error, const std::string& path) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    errno = missingPathError(path);
    return;
  }
  // Stays as the answer for any code that the table does not list.
  errno = EIO;
  for (const auto& [windowsError, cError] : kErrnoOfError) {
    if (windowsError == error) {
      errno = cError;
    }
  }
}

// Six characters as mkstemp puts in a name; CREATE_NEW makes sure the file is a new one.
std::string randomSuffix() {
  // Seeded once and then carried on from call to call, so that a retry gets another name. The
  // process id fills the upper half to set apart programs started at the same tick.
  static std::uint64_t state = GetTickCount64() ^ (std::uint64_t{GetCurrentProcessId()} << 32);
  constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // The size less one leaves out the string's terminating zero.
    suffix += kCharacters[(state >> 33) % (sizeof kCharacters - 1)];
  }
  return suffix;
}

// An open file shared for deletion, so that a stop signal can remove it before it is closed.
std::FILE* streamOfNewFile(const std::string& path, DWORD& error) {
  HANDLE handle = CreateFileW(utf16Text(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (file == nullptr) {
    // Once the descriptor exists it owns the handle, and closing it closes both; before that the
    // handle must be closed itself. The file was already created by then, so it is deleted as
    // well.
    if (fd < 0) {
      CloseHandle(handle);
    } else {
      _close(fd);
    }
    DeleteFileW(utf16Text(path).c_str());
    error = ERROR_TOO_MANY_OPEN_FILES;
  }
  return file;
}

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGBREAK};

} // namespace

// The backslash comes first because joinPath uses the first character. The colon lets "C:name"
// split into "C:" and "name".
const char* const kPathSeparators = "\\/:";

std::FILE* openFile(const std::string& path, const char* mode) {
  return _wfopen(utf16Text(path).c_str(), utf16Text(mode).c_str());
}

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info) {
  return sf_wchar_open(utf16Text(path).c_str(), mode, info);
}

PathKind pathKind(const std::string& path) {
  DWORD attributes = GetFileAttributesW(utf16Text(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    setErrno(GetLastError(), path);
    return PathKind::kMissing;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::kFolder : PathKind::kFile;
}

std::FILE* createUniqueFile(const std::string& stem, std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + randomSuffix();
    DWORD error = ERROR_SUCCESS;
    if (std::FILE* file = streamOfNewFile(candidate, error); file != nullptr) {
      path = candidate;
      return file;
    }
    // Only a name already in use is worth another try; any other error would meet the next name
    // too. `path` is set only on success.
    if (error != ERROR_FILE_EXISTS) {
      setErrno(error, candidate);
      return nullptr;
    }
  }
  errno = EEXIST;
  return nullptr;
}

bool replaceFile(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  if (MoveFileExW(utf16Text(from).c_str(), utf16Text(to).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    setErrno(GetLastError(), to);
    return false;
  }
  return true;
}

void removeFile(const std::string& path) {
  DeleteFileW(utf16Text(path).c_str());
}

// Windows runs signal handlers on a thread of their own, where a conversion into a fixed buffer is
// safe.
void removeFileOnSignal(const char* path) {
  // Static because 32768 wide characters are 64 KB, much for a handler's stack. A path that cannot
  // be converted or does not fit gives 0, and nothing is deleted.
  static wchar_t widePath[32768];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath, static_cast<int>(std::size(widePath))) > 0) {
    DeleteFileW(widePath);
  }
}

std::span<const int> stopSignals() {
  return kStopSignals;
}

std::string programFolder(const char* argv0) {
  std::wstring executable(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
  std::string folder =
      folderOf(length > 0 && length < executable.size() ? utf8Text(executable.c_str()) : argv0);
  // folderOf keeps the separator, which is dropped here: "C:\tools\x.exe" gives "C:\tools".
  return folder.empty() ? std::string(".") : folder.substr(0, folder.size() - 1);
}
