// Synthetic drum strokes for the tests: one description of a stroke, in the shape a test needs, and
// the signals made of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

enum class StrokeShape {
  // `peak` held for `hold` samples, half as high for as long, silence, then `scanPeak` for `hold`
  // samples from 5 x `hold` samples after the start. With the filter off the detector arms on the
  // peak and the peak scan finds `scanPeak`, so a test knows the raw velocity exactly.
  kPulse,
  // A struck head: a 700 Hz ring of about `peak` with a 0.2 ms attack, dying away within 25 ms at
  // `sampleRate`. It goes through the C library's sine and exponential, so its last bits may differ
  // between builds.
  kRing,
};

struct Stroke {
  std::size_t start;
  float peak = 0.5f;
  float scanPeak = 0.5f; // kPulse
  int hold = 1;          // kPulse
  StrokeShape shape = StrokeShape::kPulse;
  float sampleRate = 44100.0f; // kRing
};

// Adds the stroke to the signal; what would lie beyond the signal's end is left out.
void addStroke(std::vector<float>& signal, const Stroke& stroke);
// `length` samples of silence with the strokes added.
std::vector<float> signalWith(std::size_t length, std::initializer_list<Stroke> strokes);
// Rings of the given peaks, `spacing` samples apart, the first at `spacing` / 2; `spacing` samples
// a stroke long.
std::vector<float> strokePattern(const std::vector<float>& peaks, std::size_t spacing,
                                 float sampleRate = 44100.0f);
