// What the tools need of the system's files, by paths in UTF-8. Linux takes a path as it is;
// Windows gets it in UTF-16 through the wide-character calls, so that every name opens, not only
// those of the system's code page. Each call reports failure as the C library does, through errno,
// so that the messages read the same on both.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include <sndfile.h>

// The characters that end a folder's name in a path, the one to join with first.
extern const char* const kPathSeparators;

// The part of `path` after its last separator, and the part up to it (with the separator).
std::string fileNameOf(const std::string& path);
std::string folderOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);

std::FILE* openFile(const std::string& path, const char* mode);
SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info);

enum class PathKind { kMissing, kFile, kFolder };
// kMissing with errno set: no such file, or a file where a folder should be.
PathKind pathKind(const std::string& path);

// Creates a file that did not exist, named `stem` and a few random characters, for writing; its
// name goes to `path`. Its permissions are those of any new file of the user's. nullptr with errno
// set when it cannot.
std::FILE* createUniqueFile(const std::string& stem, std::string& path);
// Renames `from` to `to`, replacing a file there; false with errno set.
bool replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
// The same from a signal handler: allocates nothing.
void removeFileOnSignal(const char* path);
// The signals by which a user stops a program.
std::span<const int> stopSignals();

// The folder of the running program.
std::string programFolder(const char* argv0);
