// The --monitor file: the module's output as 32-bit float WAV at the input's rate, written block by
// block into an OutputFile's temporary file.
#pragma once

#include <string>

#include <sndfile.h>

#include "tools/vorix-render/output_file.h"

class MonitorWriter {
public:
  MonitorWriter() = default;
  ~MonitorWriter();
  MonitorWriter(const MonitorWriter&) = delete;
  MonitorWriter& operator=(const MonitorWriter&) = delete;

  std::string open(OutputFile& output, int sampleRate);
  bool write(const float* samples, int count);
  // Completes the WAV header; an empty result or a one-line reason.
  std::string close();

private:
  SNDFILE* file = nullptr;
  std::string path;
};
