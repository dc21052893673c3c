// The input file, read through libsndfile a block at a time: one channel of it as float samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

class AudioSource {
public:
  AudioSource() = default;
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Opens `path` and picks `channel` (counted from 1). An empty result, or a one-line reason the
  // file cannot be used: missing, unreadable, not audio, empty, or without that channel.
  std::string open(const std::string& path, int channel);

  int sampleRate() const { return info.samplerate; }
  int channels() const { return info.channels; }
  std::int64_t frames() const { return info.frames; }
  // "WAV, signed 16 bit PCM" and the like.
  std::string formatName() const;

  // Reads up to `count` frames of the picked channel; returns how many, 0 at the end, -1 on a read
  // error (then error() says why).
  int read(float* samples, int count);
  const std::string& error() const { return errorText; }

private:
  SNDFILE* file = nullptr;
  SF_INFO info{};
  std::string sourcePath;
  int picked = 0; // counted from 0
  std::int64_t framesRead = 0;
  std::vector<float> interleaved;
  std::string errorText;
};
