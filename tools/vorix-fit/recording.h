// The part of the input vorix-fit works on: one channel of the file's first seconds, in memory, as
// the module and the analysis both read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Recording {
  std::string path;
  std::string format;
  int sampleRate = 0;
  int channel = 1; // counted from 1
  int channels = 0;
  std::int64_t fileFrames = 0; // the whole file's length; `samples` may hold less
  std::vector<float> samples;

  double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
  double fileSeconds() const { return static_cast<double>(fileFrames) / sampleRate; }
};

// Reads at most `seconds` of `channel` (counted from 1). An empty result or a one-line reason.
std::string readRecording(const std::string& path, int channel, double seconds, Recording& recording);
