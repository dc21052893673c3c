#include "tools/vorix-render/onset_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/vorix-render/audio_windows.h"

namespace {

constexpr float kClockRate = 44100.0f;
constexpr double kSearchSeconds = 0.005;
constexpr double kPeakSeconds = 0.003;
constexpr double kBackgroundSeconds = 0.003;
constexpr double kHighPassHz = 1000.0;
// The attack begins at the first sample whose high-passed magnitude reaches this share of the
// stroke's largest near the arming sample, and this many times the background's median.
constexpr double kShareOfPeak = 0.1;
constexpr double kTimesBackground = 4.0;

std::int64_t samplesOf(double seconds, int sampleRate) {
  return std::llround(seconds * sampleRate);
}

std::vector<double> highPassMagnitudes(std::span<const float> samples, double coefficient) {
  std::vector<double> magnitudes(samples.size());
  double output = 0.0;
  double input = samples.empty() ? 0.0 : samples[0];
  for (std::size_t i = 0; i < samples.size(); ++i) {
    output = coefficient * (output + samples[i] - input);
    input = samples[i];
    magnitudes[i] = std::abs(output);
  }
  return magnitudes;
}

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

} // namespace

std::int64_t peakScanDelay(float peakScan, int sampleRate) {
  const float increment = kClockRate / static_cast<float>(sampleRate);
  const auto scan = static_cast<std::int64_t>(std::trunc(peakScan));
  float clock = 0.0f;
  std::int64_t samples = 0;
  while (static_cast<std::int64_t>(clock) < scan) {
    clock += increment;
    ++samples;
  }
  return samples;
}

OnsetSearch onsetSearch(int sampleRate) {
  return {samplesOf(kSearchSeconds, sampleRate), samplesOf(kPeakSeconds, sampleRate),
          samplesOf(kBackgroundSeconds, sampleRate),
          std::exp(-2.0 * std::numbers::pi * kHighPassHz / sampleRate)};
}

std::int64_t strokeStart(std::span<const float> samples, std::int64_t begin, std::int64_t arm,
                         std::int64_t earliest, const OnsetSearch& search) {
  const auto at = [&](std::int64_t sample) {
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(sample - begin, 0, static_cast<std::int64_t>(samples.size())));
  };
  std::vector<double> magnitudes = highPassMagnitudes(samples, search.highPassCoefficient);
  const std::int64_t from = std::max({arm - search.before, earliest, begin});
  if (at(arm) >= magnitudes.size() || from >= arm) {
    return std::clamp(arm, begin, arm);
  }
  const double peak = *std::max_element(
      magnitudes.begin() + static_cast<std::ptrdiff_t>(at(arm)),
      magnitudes.begin() + static_cast<std::ptrdiff_t>(std::max(at(arm + search.after), at(arm) + 1)));
  const double background =
      median(std::vector<double>(magnitudes.begin() + static_cast<std::ptrdiff_t>(at(from - search.quiet)),
                                 magnitudes.begin() + static_cast<std::ptrdiff_t>(at(from))));
  const double threshold = std::max(kShareOfPeak * peak, kTimesBackground * background);
  for (std::int64_t sample = from; sample < arm; ++sample) {
    if (magnitudes[at(sample)] >= threshold && threshold > 0.0) {
      return sample;
    }
  }
  return arm;
}

std::string findStrokeStarts(const std::string& path, int channel, int sampleRate, float peakScan,
                             const std::vector<std::int64_t>& sentSamples,
                             std::vector<std::int64_t>& starts) {
  const std::int64_t delay = peakScanDelay(peakScan, sampleRate);
  const OnsetSearch search = onsetSearch(sampleRate);
  std::vector<std::int64_t> arms;
  std::vector<SampleWindow> windows;
  for (std::int64_t sent : sentSamples) {
    std::int64_t arm = std::max<std::int64_t>(sent - delay, 0);
    arms.push_back(arm);
    windows.push_back({arm - search.before - search.quiet, arm + search.after + 1});
  }
  starts.assign(arms.size(), 0);
  return visitWindows(path, channel, windows,
                      [&](std::size_t index, std::int64_t begin, std::span<const float> samples) {
                        std::int64_t earliest = index > 0 ? arms[index - 1] + 1 : 0;
                        starts[index] = strokeStart(samples, begin, arms[index], earliest, search);
                      });
}
