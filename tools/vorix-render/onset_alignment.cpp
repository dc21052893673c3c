#include "tools/vorix-render/onset_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/vorix-render/audio_windows.h"

namespace {

constexpr float kClockRate = 44100.0f;
constexpr double kSearchSeconds = 0.015;
constexpr double kPeakSeconds = 0.003;
constexpr double kBackgroundSeconds = 0.003;
constexpr double kLullSeconds = 0.002;
constexpr double kHighPassHz = 1000.0;
// The attack is the run of high-passed magnitudes that reach this share of the stroke's largest
// near the arming sample, and this many times the median of the background just before the run.
constexpr double kShareOfPeak = 0.1;
constexpr double kTimesBackground = 4.0;
// A ring or a bleed just before the stroke raises the threshold, which shortens the run and moves
// the background after it; twice settles every case seen on recorded kits.
constexpr int kBackgroundRaises = 2;
// A run that crossed a ring or a bleed running into the stroke: the stroke arrives at the first
// sample this many times as loud as all of the run before it.
constexpr double kArrivalJump = 2.0;
// A slow stroke (a soft kick) spends its first milliseconds under a threshold raised that way: its
// head's first swing is low and shows only below the high-pass, smoothed over a millisecond
// and set against the loudest swing over 5 to 20 ms before the run.
constexpr double kSwingMeanSeconds = 0.001;
constexpr double kFloorGapSeconds = 0.005;
constexpr double kFloorSpanSeconds = 0.015;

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

// The size of the running mean of the samples over `length` samples: the swing of the head, without
// the ring above it (a sum of samples in plain arithmetic, the same in every build).
std::vector<double> lowSwing(std::span<const float> samples, std::size_t length) {
  std::vector<double> swing(samples.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sum += samples[i];
    if (i >= length) {
      sum -= samples[i - length];
    }
    swing[i] = std::abs(sum) / static_cast<double>(length);
  }
  return swing;
}

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The first sample of the run that ends at `last`: walking back, the samples that reach
// `threshold`, with lulls shorter than `lull` between them (a low attack dips between its swings),
// down to `first`.
std::size_t runStart(const std::vector<double>& magnitudes, std::size_t first, std::size_t last,
                     double threshold, std::size_t lull) {
  std::size_t start = last;
  std::size_t quiet = 0;
  for (std::size_t i = last; i > first && quiet < lull;) {
    --i;
    if (magnitudes[i] >= threshold) {
      start = i;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return start;
}

// Where the stroke arrives within the run from `start` to `last`: the first sample `kArrivalJump`
// times as loud as all before it; `start` where none is.
std::size_t arrival(const std::vector<double>& magnitudes, std::size_t start, std::size_t last) {
  double loudest = magnitudes[start];
  for (std::size_t i = start + 1; i <= last; ++i) {
    if (magnitudes[i] >= kArrivalJump * loudest) {
      return i;
    }
    loudest = std::max(loudest, magnitudes[i]);
  }
  return start;
}

// The median over the `quiet` samples that end a lull before `start`.
double backgroundBefore(const std::vector<double>& magnitudes, std::size_t start, std::size_t lull,
                        std::size_t quiet) {
  const std::size_t end = start - std::min(start, lull);
  return median(
      std::vector<double>(magnitudes.begin() + static_cast<std::ptrdiff_t>(end - std::min(end, quiet)),
                          magnitudes.begin() + static_cast<std::ptrdiff_t>(end)));
}

// The start of the swing that `start` lies on: the run of swings that reach the loudest of the
// floor stretch, across dips shorter than the mean (its zero crossings), down to `first`; `start`
// where it is no louder than that.
std::size_t swingStart(const std::vector<double>& swing, std::size_t start, std::size_t first,
                       const OnsetSearch& search) {
  const auto gap = static_cast<std::size_t>(search.floorGap);
  if (start <= gap) {
    return start;
  }
  const std::size_t floorEnd = start - gap;
  const std::size_t floorBegin = floorEnd - std::min(floorEnd, static_cast<std::size_t>(search.floorSpan));
  double floor = 0.0;
  for (std::size_t i = floorBegin; i < floorEnd; ++i) {
    floor = std::max(floor, swing[i]);
  }
  if (floor <= 0.0 || swing[start] < floor) {
    return start;
  }
  return runStart(swing, first, start, floor, static_cast<std::size_t>(search.swingMean));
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
  return {samplesOf(kSearchSeconds, sampleRate),
          samplesOf(kPeakSeconds, sampleRate),
          samplesOf(kBackgroundSeconds, sampleRate),
          samplesOf(kLullSeconds, sampleRate),
          std::exp(-2.0 * std::numbers::pi * kHighPassHz / sampleRate),
          std::max<std::int64_t>(samplesOf(kSwingMeanSeconds, sampleRate), 1),
          samplesOf(kFloorGapSeconds, sampleRate),
          samplesOf(kFloorSpanSeconds, sampleRate)};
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
  double threshold = kShareOfPeak * peak;
  if (threshold <= 0.0) {
    return arm;
  }
  const auto lull = static_cast<std::size_t>(std::max<std::int64_t>(search.lull, 1));
  std::size_t start = runStart(magnitudes, at(from), at(arm), threshold, lull);
  bool raised = false;
  for (int raise = 0; raise < kBackgroundRaises; ++raise) {
    const double background =
        backgroundBefore(magnitudes, start, lull, static_cast<std::size_t>(search.quiet));
    if (kTimesBackground * background <= threshold) {
      break;
    }
    threshold = kTimesBackground * background;
    start = runStart(magnitudes, at(from), at(arm), threshold, lull);
    raised = true;
  }
  start = arrival(magnitudes, start, at(arm));
  if (raised) {
    start =
        swingStart(lowSwing(samples, static_cast<std::size_t>(search.swingMean)), start, at(from), search);
  }
  return begin + static_cast<std::int64_t>(start);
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
    const std::int64_t lead =
        std::max(search.lull + search.quiet, search.floorGap + search.floorSpan + search.swingMean);
    windows.push_back({arm - search.before - lead, arm + search.after + 1});
  }
  starts.assign(arms.size(), 0);
  return visitWindows(path, channel, windows,
                      [&](std::size_t index, std::int64_t begin, std::span<const float> samples) {
                        std::int64_t earliest = index > 0 ? arms[index - 1] + 1 : 0;
                        starts[index] = strokeStart(samples, begin, arms[index], earliest, search);
                      });
}
