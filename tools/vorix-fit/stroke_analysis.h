// The offline analysis: where the strokes of a recording are and how hard each was played, worked
// out from the whole recording at once. A live trigger decides at each sample from what came
// before; this may look ahead and back, so it can tell a stroke from the ring of the one before,
// from noise and hum, and from quieter bleed of other drums with another sound.
#pragma once

#include <cstdint>
#include <vector>

struct AnalysedStroke {
  std::int64_t sample = 0; // where it begins
  float peak = 0.0f;       // the largest magnitude in its first milliseconds
  bool clipped = false;    // it reaches full scale
};

struct StrokeAnalysis {
  std::vector<AnalysedStroke> strokes; // the drum's own
  std::vector<AnalysedStroke> bleed;   // onsets whose sound is another drum's
  // Onsets that sound between the two, and rises too faint to call: neither a note on them nor none
  // is a fault.
  std::vector<AnalysedStroke> unsure;
  float noiseLevel = 0.0f; // the magnitude the quiet stretches between strokes reach
};

StrokeAnalysis analyseStrokes(const std::vector<float>& samples, int sampleRate);

// Strokes known beforehand (where each begins, in time order), measured as the analysis measures
// its own.
StrokeAnalysis measureStrokes(const std::vector<float>& samples, int sampleRate,
                              const std::vector<std::int64_t>& starts);
