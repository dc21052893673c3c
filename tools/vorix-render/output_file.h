// An output that appears under its name only once it is complete: it is written to a temporary file
// in the same folder (so that the final rename stays on one file system) and renamed by commit().
// Destroyed without a commit, it removes the temporary file.
#pragma once

#include <cstdio>
#include <string>

// Makes an interrupt or a termination signal remove the temporary files of outputs not yet
// committed before the program ends, so that stopping a long run leaves nothing behind either.
void removeTemporaryFilesOnSignals();

class OutputFile {
public:
  explicit OutputFile(std::string path) : finalPath(std::move(path)) {}
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; an empty result or a one-line reason.
  std::string open();
  std::FILE* stream() const { return file; }
  int descriptor() const;
  // Flushes, closes and renames; an empty result or a one-line reason (the temporary file is gone
  // either way).
  std::string commit();
  void discard();

  const std::string& path() const { return finalPath; }
  const std::string& temporaryPath() const { return temporaryName; }

private:
  std::string finalPath;
  std::string temporaryName;
  std::FILE* file = nullptr;
};
