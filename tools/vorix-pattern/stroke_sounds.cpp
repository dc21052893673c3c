/*
 * Supplies the sound and gain for a stroke of a given strength, from recorded files or from sums
 * of decaying sines. Both sources end in addLayer, which measures a layer once and keeps layers,
 * peaks and leadIns in step, so that one index from layerIndex serves all three. Layers must be
 * added from softest to hardest, and at least one must exist before a strength is looked up.
 */
#include "tools/vorix-pattern/stroke_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/system/file_system.h"

namespace {

// The length is cut so that source[at + 1] stays in range: 5 samples taken from 22050 to 44100 Hz
// give a step of 0.5 and 8 results, the last at position 3.5, between samples 3 and 4.
std::vector<float> resampled(const std::vector<float>& source, int fromRate, int toRate) {
  if (fromRate == toRate || source.size() < 2) {
    return source;
  }
  double step = static_cast<double>(fromRate) / toRate;
  std::vector<float> result(static_cast<std::size_t>((source.size() - 1) / step));
  for (std::size_t i = 0; i < result.size(); ++i) {
    double position = static_cast<double>(i) * step;
    auto at = static_cast<std::size_t>(position);
    double fraction = position - static_cast<double>(at);
    result[i] = static_cast<float>(source[at] * (1.0 - fraction) + source[at + 1] * fraction);
  }
  return result;
}

std::string readFirstChannel(const std::string& path, int sampleRate, std::vector<float>& samples) {
  // libsndfile expects a zeroed format field when opening for reading.
  SF_INFO info{};
  SNDFILE* file = openSoundFile(path, SFM_READ, &info);
  if (file == nullptr) {
    return "cannot read '" + path + "': " + sf_strerror(nullptr);
  }
  std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  // Sized by the frames really read, which may be fewer than the header announces.
  std::vector<float> first(static_cast<std::size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    first[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(i) * info.channels];
  }
  samples = resampled(first, info.samplerate, sampleRate);
  return samples.empty() ? "'" + path + "' holds no audio" : std::string();
}

} // namespace

// The peak needs a full pass before the lead-in can be found: with a peak of 0.5 the sound begins
// at the first magnitude of 0.005 or more. A silent layer has a threshold of 0 and so a lead-in of
// 0.
void StrokeSounds::addLayer(std::vector<float> samples) {
  float peak = 0.0f;
  for (float sample : samples) {
    peak = std::max(peak, std::abs(sample));
  }
  std::size_t leadIn = 0;
  while (leadIn < samples.size() && std::abs(samples[leadIn]) < 0.01f * peak) {
    ++leadIn;
  }
  layers.push_back(std::move(samples));
  peaks.push_back(peak);
  leadIns.push_back(leadIn);
}

// Splits 0..1 into equal shares: with 4 layers, 0.6 gives 2.4 and so index 2. The clamp keeps
// strength 1.0, which gives 4, on the last index, 3.
std::size_t StrokeSounds::layerIndex(double strength) const {
  auto count = static_cast<double>(layers.size());
  return static_cast<std::size_t>(std::clamp(strength * count, 0.0, count - 1.0));
}

// With several layers the layer carries most of the dynamics and the gain the rest within it.
double StrokeSounds::gainFor(double strength) const {
  // With topDb 0 and dynamicsDb 40, strength 0.5 means -20 dB, a level of 0.1; a layer peaking at
  // 0.5 then gets a gain of 0.2. A silent layer gets 0 instead of a division by zero.
  if (dynamicsDb > 0.0) {
    float peak = peaks[layerIndex(strength)];
    double level = std::pow(10.0, (topDb - dynamicsDb * (1.0 - strength)) / 20.0);
    return peak > 0.0f ? level / peak : 0.0;
  }
  if (layers.size() == 1) {
    return strength;
  }
  double count = static_cast<double>(layers.size());
  double within = std::clamp(strength * count - std::floor(strength * count), 0.0, 1.0);
  return 0.75 + 0.25 * within;
}

// Layers are appended as they are read, so those before a failing file remain in sounds.
std::string loadStrokeSounds(const std::vector<std::string>& paths, int sampleRate, StrokeSounds& sounds) {
  for (const std::string& path : paths) {
    std::vector<float> samples;
    if (std::string problem = readFirstChannel(path, sampleRate, samples); !problem.empty()) {
      return problem;
    }
    sounds.addLayer(std::move(samples));
  }
  return {};
}

namespace {

// Modes each dying away at its own rate.
struct Mode {
  double frequency;
  double amplitude;
  // The time in which the mode falls to 1/e of its amplitude.
  double decaySeconds;
};

template <std::size_t count>
StrokeSounds strokeOfModes(const Mode (&modes)[count], double seconds, int sampleRate) {
  std::vector<float> stroke(static_cast<std::size_t>(sampleRate * seconds));
  for (std::size_t i = 0; i < stroke.size(); ++i) {
    double time = static_cast<double>(i) / sampleRate;
    double value = 0.0;
    for (const Mode& mode : modes) {
      // A mode at or above half the sample rate would alias to a false pitch, so it is left out:
      // at 8000 Hz a 6400 Hz mode is dropped.
      if (mode.frequency < sampleRate / 2.0) {
        value += mode.amplitude * std::exp(-time / mode.decaySeconds) *
                 std::sin(2.0 * std::numbers::pi * mode.frequency * time);
      }
    }
    stroke[i] = static_cast<float>(value);
  }
  StrokeSounds sounds;
  sounds.addLayer(std::move(stroke));
  return sounds;
}

} // namespace

StrokeSounds madeUpStroke(int sampleRate) {
  // The head's fundamental, a shell mode and the stick's click.
  constexpr Mode kModes[] = {{180.0, 0.55, 0.04}, {3100.0, 0.25, 0.004}, {6400.0, 0.2, 0.0012}};
  // A quarter second is over six decay times of the slowest mode, which is down to about 0.2% at
  // the cut.
  return strokeOfModes(kModes, 0.25, sampleRate);
}

StrokeSounds piezoStroke(int sampleRate) {
  // 205 and 223 Hz beat 18 times a second.
  constexpr Mode kModes[] = {
      {1800.0, 0.9, 0.0006}, {205.0, 0.35, 0.09}, {223.0, 0.3, 0.11}, {640.0, 0.12, 0.025}};
  // Longer than the other stroke because these modes ring longer. The close pair starts in phase,
  // opposes near 28 ms and agrees again near 56 ms.
  return strokeOfModes(kModes, 0.4, sampleRate);
}
