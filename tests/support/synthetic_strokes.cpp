/*
 * Builds test signals by mixing strokes into a buffer of samples. addStroke picks the pulse or the
 * ring by the stroke's shape, and both write through addSample, which adds to what is already
 * there, so strokes that overlap sum. signalWith and strokePattern begin with silence and hand
 * their strokes to addStroke.
 */
#include "tests/support/synthetic_strokes.h"

#include <algorithm>
#include <cmath>

namespace {

void addSample(std::vector<float>& signal, std::size_t at, float value) {
  if (at < signal.size()) {
    signal[at] += value;
  }
}

void addPulse(std::vector<float>& signal, const Stroke& stroke) {
  const auto hold = static_cast<std::size_t>(stroke.hold);
  for (std::size_t i = 0; i < hold; ++i) {
    addSample(signal, stroke.start + i, stroke.peak);
    addSample(signal, stroke.start + hold + i, stroke.peak * 0.5f);
    // With hold 4 and start 300 the peak fills samples 300 to 303, the half 304 to 307 and
    // scanPeak 320 to 323.
    addSample(signal, stroke.start + 5 * hold + i, stroke.scanPeak);
  }
}

void addRing(std::vector<float>& signal, const Stroke& stroke) {
  constexpr double kPi = 3.14159265358979323846;
  const double samplesPerMs = double(stroke.sampleRate) / 1000.0;
  // At 44100 Hz this is 1102 samples. By then the decay is down to exp(-6.25), about 0.2% of the
  // peak, so the cut leaves hardly a step.
  const auto length = std::size_t(25.0 * samplesPerMs);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = double(i) / samplesPerMs; // milliseconds
    const double attack = std::min(1.0, t / 0.2);
    addSample(signal, stroke.start + i,
              float(stroke.peak * attack * std::exp(-t / 4.0) * std::sin(2.0 * kPi * 0.7 * t)));
  }
}

} // namespace

void addStroke(std::vector<float>& signal, const Stroke& stroke) {
  switch (stroke.shape) {
  case StrokeShape::kPulse:
    addPulse(signal, stroke);
    break;
  case StrokeShape::kRing:
    addRing(signal, stroke);
    break;
  }
}

std::vector<float> signalWith(std::size_t length, std::initializer_list<Stroke> strokes) {
  std::vector<float> signal(length, 0.0f);
  for (const Stroke& stroke : strokes) {
    addStroke(signal, stroke);
  }
  return signal;
}

std::vector<float> strokePattern(const std::vector<float>& peaks, std::size_t spacing, float sampleRate) {
  std::vector<float> signal(peaks.size() * spacing, 0.0f);
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    addStroke(signal, {.start = spacing / 2 + k * spacing,
                       .peak = peaks[k],
                       .shape = StrokeShape::kRing,
                       .sampleRate = sampleRate});
  }
  return signal;
}
