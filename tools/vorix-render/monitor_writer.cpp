/*
 * Wraps a libsndfile handle on a descriptor that belongs to the OutputFile: SF_FALSE keeps
 * sf_close from closing it, so close this writer while the descriptor is still open.
 */
#include "tools/vorix-render/monitor_writer.h"

MonitorWriter::~MonitorWriter() {
  close();
}

std::string MonitorWriter::open(OutputFile& output, int sampleRate) {
  path = output.path();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  file = sf_open_fd(output.descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    return "cannot write '" + path + "': " + sf_strerror(nullptr);
  }
  return {};
}

bool MonitorWriter::write(const float* samples, int count) {
  return sf_writef_float(file, samples, count) == count;
}

std::string MonitorWriter::close() {
  if (file == nullptr) {
    return {};
  }
  int status = sf_close(file);
  // Clearing the handle lets the destructor call close again without effect.
  file = nullptr;
  return status == 0 ? std::string() : "cannot write '" + path + "': " + sf_error_number(status);
}
