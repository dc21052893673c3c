#include "tools/vorix-fit/stroke_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "tools/vorix-fit/analysis_tuning.h"
#include "tools/vorix-fit/quantile.h"

namespace {

// A band-pass section of constant peak gain (the audio-cookbook form), run in double precision.
struct BandPass {
  double b0 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

  BandPass(double centre, double q, int sampleRate) {
    double w0 = 2.0 * std::numbers::pi * centre / sampleRate;
    double alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w0) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double run(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Per band and frame, the level in decibels; per frame, the largest magnitude of the signal.
struct FrameLevels {
  int hop = 1;
  std::vector<std::vector<float>> energy; // per band, per frame (linear)
  std::vector<float> peak;                // per frame
  std::size_t frames() const { return peak.size(); }
};

std::vector<double> bandCentres(int sampleRate) {
  std::vector<double> centres;
  for (double centre = kLowestBand; centre < kHighestBandShare * sampleRate; centre *= 2.0) {
    centres.push_back(centre);
  }
  return centres;
}

FrameLevels measureFrames(const std::vector<float>& samples, int sampleRate) {
  FrameLevels levels;
  levels.hop = std::max(1, static_cast<int>(std::lround(sampleRate * kFrameSeconds)));
  std::size_t frames = samples.size() / static_cast<std::size_t>(levels.hop) + 1;
  levels.peak.assign(frames, 0.0f);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float& peak = levels.peak[i / static_cast<std::size_t>(levels.hop)];
    peak = std::max(peak, std::abs(samples[i]));
  }
  for (double centre : bandCentres(sampleRate)) {
    BandPass band(centre, kBandQ, sampleRate);
    double smoothing =
        1.0 - std::exp(-1.0 / (sampleRate * std::max(kShortestSmoothing, kSmoothingPeriods / centre)));
    double envelope = 0.0;
    std::vector<float> energy(frames, 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      double y = band.run(samples[i]);
      envelope += smoothing * (y * y - envelope);
      float& frame = energy[i / static_cast<std::size_t>(levels.hop)];
      frame = std::max(frame, static_cast<float>(envelope));
    }
    levels.energy.push_back(std::move(energy));
  }
  return levels;
}

// Per band and frame, decibels over a floor: the band's quiet level, or a fixed distance below its
// loudest, so that noise and the last bits of a file's dither make no rises of their own. And per
// band, the level of that floor itself.
struct BandDecibels {
  std::vector<std::vector<float>> level;
  std::vector<float> floor;
  std::size_t frames() const { return level.front().size(); }
};

BandDecibels decibels(const FrameLevels& levels) {
  BandDecibels result;
  for (const std::vector<float>& energy : levels.energy) {
    float loudest = *std::max_element(energy.begin(), energy.end());
    float floor = std::max({quantile(energy, kFloorQuantile), loudest * kFloorBelowLoudest, 1e-20f});
    std::vector<float> db(energy.size());
    for (std::size_t t = 0; t < energy.size(); ++t) {
      db[t] = 10.0f * std::log10(energy[t] + floor);
    }
    result.level.push_back(std::move(db));
    result.floor.push_back(10.0f * std::log10(2.0f * floor));
  }
  return result;
}

// How far each band rose over `rise` frames above the highest it reached in `history` frames before
// that, summed over the bands: large where a stroke begins, nothing in a decaying ring, in the
// ripple of a low tone, in hum and in steady noise. With a decay rate per band (decibels per
// frame), each earlier level counts as far as the ring would have decayed from it by now, so that a
// stroke on the long ring of the one before rises as much as it sounds; where the band is near its
// floor, the highest earlier level itself counts, so that noise does not.
std::vector<float> onsetStrength(const BandDecibels& db, const std::vector<float>& decayRates,
                                 std::size_t rise, std::size_t history) {
  std::size_t frames = db.frames();
  std::vector<float> strength(frames, 0.0f);
  for (std::size_t b = 0; b < db.level.size(); ++b) {
    const std::vector<float>& band = db.level[b];
    float ringFloor = db.floor[b] + kRingAboveFloor;
    for (std::size_t t = rise + history; t < frames; ++t) {
      std::size_t first = t - rise - history;
      float decayed = band[first] - decayRates[b] * static_cast<float>(t - first);
      float highest = band[first];
      for (std::size_t u = first + 1; u <= t - rise; ++u) {
        decayed = std::max(decayed, band[u] - decayRates[b] * static_cast<float>(t - u));
        highest = std::max(highest, band[u]);
      }
      float earlier = std::max(decayed, std::min(highest, ringFloor));
      strength[t] += std::max(0.0f, band[t] - earlier);
    }
  }
  return strength;
}

float highestOf(const std::vector<float>& band, std::size_t from, std::size_t count) {
  return *std::max_element(band.begin() + static_cast<std::ptrdiff_t>(from),
                           band.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Per band, how fast the drum's ring decays. The envelope is taken as the highest level over
// stretches longer than the beats of a ring's close modes, and from after the attack, whose click
// dies away much faster than the ring; strokes followed too soon by the next are left out.
std::vector<float> ringDecayRates(const BandDecibels& db, const std::vector<std::size_t>& onsets) {
  std::vector<float> rates;
  for (const std::vector<float>& band : db.level) {
    std::vector<float> slopes;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
      std::size_t next = i + 1 < onsets.size() ? onsets[i + 1] : band.size();
      std::size_t end = std::min(next, onsets[i] + kProfileFrames);
      std::size_t top =
          static_cast<std::size_t>(std::max_element(band.begin() + static_cast<std::ptrdiff_t>(onsets[i]),
                                                    band.begin() + static_cast<std::ptrdiff_t>(end)) -
                                   band.begin());
      std::size_t ring = top + kDecayDelayFrames;
      if (ring + 2 * kDecayFrames + kRiseFrames < next) {
        float fall = highestOf(band, ring, kDecayFrames) - highestOf(band, ring + kDecayFrames, kDecayFrames);
        slopes.push_back(std::max(0.0f, fall / static_cast<float>(kDecayFrames)));
      }
    }
    rates.push_back(quantile(slopes, kDecayQuantile));
  }
  return rates;
}

// The rises of both kinds: sudden ones against the highest earlier level, and soft attacks on a
// ring against its decay.
std::vector<float> combinedStrength(const BandDecibels& db, const std::vector<float>& steep,
                                    const std::vector<float>& decayRates) {
  std::vector<float> strength = onsetStrength(db, decayRates, kSlowRiseFrames, kSlowHistoryFrames);
  for (std::size_t t = 0; t < strength.size(); ++t) {
    strength[t] = std::max(strength[t], steep[t]);
  }
  return strength;
}

// Onsets: the largest rise near them, above a fixed threshold and above a share of the largest
// sudden rise of the last moments, so that what follows a hard stroke (a rattle, a rebound of the
// beater, the ring swelling again) needs more to count than what rises out of quiet; a hard
// stroke's soft attack does not raise that bar further. Rises that come close are kept apart as
// faint: they may be strokes or not.
struct Onsets {
  std::vector<std::size_t> clear;
  std::vector<std::size_t> faint;
};

Onsets onsetFrames(const std::vector<float>& strength, const std::vector<float>& sudden) {
  Onsets onsets;
  std::size_t frames = strength.size();
  for (std::size_t t = 0; t < frames; ++t) {
    if (strength[t] < kFaintThreshold) {
      continue;
    }
    std::size_t from = t >= kPeakFrames ? t - kPeakFrames : 0;
    std::size_t to = std::min(frames - 1, t + kPeakFrames);
    bool largest = true;
    for (std::size_t u = from; u <= to && largest; ++u) {
      largest = strength[u] < strength[t] || (strength[u] == strength[t] && u >= t);
    }
    if (!largest) {
      continue;
    }
    std::size_t recent = t >= kRecentFrames ? t - kRecentFrames : 0;
    float recentLargest = *std::max_element(sudden.begin() + static_cast<std::ptrdiff_t>(recent),
                                            sudden.begin() + static_cast<std::ptrdiff_t>(from + 1));
    bool clear = strength[t] >= kOnsetThreshold && strength[t] >= kRecentShare * recentLargest;
    (clear ? onsets.clear : onsets.faint).push_back(t);
  }
  return onsets;
}

// Each onset moved back to the frame of its steepest rise, where a soft attack begins to be heard.
void moveToSteepestRise(std::vector<std::size_t>& onsets, const std::vector<float>& steep) {
  for (std::size_t& onset : onsets) {
    std::size_t steepest = onset;
    for (std::size_t t = onset >= kSlowRiseFrames ? onset - kSlowRiseFrames + 1 : 0; t < onset; ++t) {
      steepest = steep[t] > steep[steepest] ? t : steepest;
    }
    onset = steep[steepest] > 0.0f ? steepest : onset;
  }
}

Onsets findOnsets(const BandDecibels& db) {
  std::vector<float> steep =
      onsetStrength(db, std::vector<float>(db.level.size(), 0.0f), kRiseFrames, kHistoryFrames);
  std::vector<float> decayRates = ringDecayRates(db, onsetFrames(steep, steep).clear);
  Onsets onsets = onsetFrames(combinedStrength(db, steep, decayRates), steep);
  moveToSteepestRise(onsets.clear, steep);
  moveToSteepestRise(onsets.faint, steep);
  return onsets;
}

// Whether a faint rise comes again at the same delay after the other strokes about as loud as the
// stroke before it (those with no other stroke in between): then it is part of their sound, a
// rattle, a rebound or the ring swelling, and no stroke. `peaks` are the clear onsets' own.
bool recursAfterOthers(std::size_t rise, const Onsets& onsets, const std::vector<float>& peaks) {
  const std::vector<std::size_t>& clear = onsets.clear;
  auto after = std::lower_bound(clear.begin(), clear.end(), rise);
  if (after == clear.begin()) {
    return false;
  }
  auto cause = static_cast<std::size_t>(after - clear.begin()) - 1;
  std::size_t delay = rise - clear[cause];
  if (delay > kRecentFrames) {
    return false;
  }
  int others = 0;
  int again = 0;
  for (std::size_t k = 0; k < clear.size(); ++k) {
    bool alone = k + 1 == clear.size() || clear[k + 1] > clear[k] + delay + kRecurFrames;
    if (k == cause || !alone || peaks[k] < kAsLoud * peaks[cause]) {
      continue;
    }
    ++others;
    std::size_t at = clear[k] + delay;
    auto near = std::lower_bound(onsets.faint.begin(), onsets.faint.end(), at - std::min(at, kRecurFrames));
    again += near != onsets.faint.end() && *near <= at + kRecurFrames ? 1 : 0;
  }
  return others >= kLeastForRecurring && again >= kRecurShare * others;
}

// The sound of an onset: per band, the loudest level in its first frames, less the mean over the
// bands, so that a soft and a hard stroke of one drum come out alike.
using SoundProfile = std::vector<float>;

SoundProfile soundProfile(const FrameLevels& levels, std::size_t onset) {
  SoundProfile profile;
  std::size_t end = std::min(levels.frames(), onset + kProfileFrames);
  for (const std::vector<float>& energy : levels.energy) {
    float loudest = *std::max_element(energy.begin() + static_cast<std::ptrdiff_t>(onset),
                                      energy.begin() + static_cast<std::ptrdiff_t>(end));
    profile.push_back(10.0f * std::log10(loudest + 1e-20f));
  }
  float mean = std::accumulate(profile.begin(), profile.end(), 0.0f) / static_cast<float>(profile.size());
  for (float& level : profile) {
    level -= mean;
  }
  return profile;
}

float profileDistance(const SoundProfile& a, const SoundProfile& b) {
  float sum = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum += (a[i] - b[i]) * (a[i] - b[i]);
  }
  return std::sqrt(sum / static_cast<float>(a.size()));
}

SoundProfile meanProfile(const std::vector<SoundProfile>& profiles, const std::vector<int>& group,
                         int which) {
  SoundProfile mean(profiles.front().size(), 0.0f);
  int count = 0;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (group[i] == which) {
      for (std::size_t b = 0; b < mean.size(); ++b) {
        mean[b] += profiles[i][b];
      }
      ++count;
    }
  }
  for (float& level : mean) {
    level /= static_cast<float>(std::max(count, 1));
  }
  return mean;
}

enum OnsetKind { kDrum = 0, kBleed = 1, kUnsure = 2 };

// Two groups of sounds, the drum's seeded with the loudest onsets (its hardest strokes are louder
// than any bleed) and the other with the onset that sounds least like them. The second is bleed
// only when its sound lies well apart and its loud end is the quieter; onsets about as near to both
// are left unsure.
std::vector<int> classifyOnsets(const std::vector<SoundProfile>& profiles, const std::vector<float>& peaks) {
  std::vector<int> kinds(profiles.size(), kDrum);
  if (profiles.size() < kLeastForBleed) {
    return kinds;
  }
  std::vector<std::size_t> loudest(profiles.size());
  std::iota(loudest.begin(), loudest.end(), std::size_t{0});
  std::sort(loudest.begin(), loudest.end(),
            [&](std::size_t a, std::size_t b) { return peaks[a] > peaks[b]; });
  std::vector<int> group(profiles.size(), -1);
  for (std::size_t k = 0; k < loudest.size() / 4; ++k) {
    group[loudest[k]] = kDrum;
  }
  SoundProfile drum = meanProfile(profiles, group, kDrum);
  std::size_t farthest = 0;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (profileDistance(profiles[i], drum) > profileDistance(profiles[farthest], drum)) {
      farthest = i;
    }
  }
  SoundProfile other = profiles[farthest];
  for (int round = 0; round < kClusterRounds; ++round) {
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      group[i] = profileDistance(profiles[i], drum) <= profileDistance(profiles[i], other) ? kDrum : kBleed;
    }
    drum = meanProfile(profiles, group, kDrum);
    other = meanProfile(profiles, group, kBleed);
  }
  std::vector<float> drumPeaks;
  std::vector<float> otherPeaks;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    (group[i] == kDrum ? drumPeaks : otherPeaks).push_back(peaks[i]);
  }
  bool apart = profileDistance(drum, other) >= kBleedApartDb && otherPeaks.size() >= kLeastForBleed / 4 &&
               quantile(otherPeaks, kLoudShare) < quantile(drumPeaks, kLoudShare);
  if (!apart) {
    return kinds;
  }
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    float toDrum = profileDistance(profiles[i], drum);
    float toOther = profileDistance(profiles[i], other);
    kinds[i] = toOther < kUnsureShare * toDrum ? kBleed : toDrum < kUnsureShare * toOther ? kDrum : kUnsure;
  }
  return kinds;
}

// Each stroke's peak: the largest magnitude from its start over its first milliseconds, or until the
// next stroke begins.
std::vector<AnalysedStroke> measuredStrokes(const std::vector<float>& samples, int sampleRate,
                                            const std::vector<std::int64_t>& starts) {
  auto length = static_cast<std::int64_t>(std::lround(kPeakSeconds * sampleRate));
  auto total = static_cast<std::int64_t>(samples.size());
  std::vector<AnalysedStroke> strokes;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    AnalysedStroke stroke;
    stroke.sample = starts[i];
    std::int64_t end = std::min(total, starts[i] + length);
    if (i + 1 < starts.size()) {
      end = std::min(end, std::max(starts[i] + 1, starts[i + 1]));
    }
    for (std::int64_t t = std::max<std::int64_t>(0, starts[i]); t < end; ++t) {
      stroke.peak = std::max(stroke.peak, std::abs(samples[static_cast<std::size_t>(t)]));
    }
    stroke.clipped = stroke.peak >= kFullScale;
    strokes.push_back(stroke);
  }
  return strokes;
}

} // namespace

StrokeAnalysis measureStrokes(const std::vector<float>& samples, int sampleRate,
                              const std::vector<std::int64_t>& starts) {
  StrokeAnalysis analysis;
  analysis.strokes = measuredStrokes(samples, sampleRate, starts);
  return analysis;
}

StrokeAnalysis analyseStrokes(const std::vector<float>& samples, int sampleRate) {
  StrokeAnalysis analysis;
  if (samples.empty()) {
    return analysis;
  }
  FrameLevels levels = measureFrames(samples, sampleRate);
  Onsets found = findOnsets(decibels(levels));
  analysis.noiseLevel = quantile(levels.peak, kFloorQuantile);
  auto hop = static_cast<std::int64_t>(levels.hop);
  auto startOf = [&](std::size_t onset) {
    return static_cast<std::int64_t>(onset >= kOnsetLeadFrames ? onset - kOnsetLeadFrames : 0) * hop;
  };
  const std::vector<std::size_t>& onsets = found.clear;
  std::vector<std::int64_t> starts;
  for (std::size_t onset : onsets) {
    starts.push_back(startOf(onset));
  }
  std::vector<AnalysedStroke> strokes = measuredStrokes(samples, sampleRate, starts);
  std::vector<SoundProfile> profiles;
  std::vector<float> peaks;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    profiles.push_back(soundProfile(levels, onsets[i]));
    peaks.push_back(strokes[i].peak);
  }
  std::vector<int> kinds = classifyOnsets(profiles, peaks);
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    (kinds[i] == kDrum    ? analysis.strokes
     : kinds[i] == kBleed ? analysis.bleed
                          : analysis.unsure)
        .push_back(strokes[i]);
  }
  for (std::size_t onset : found.faint) {
    if (recursAfterOthers(onset, found, peaks)) {
      continue;
    }
    AnalysedStroke faint;
    faint.sample = startOf(onset);
    analysis.unsure.push_back(faint);
  }
  std::sort(analysis.unsure.begin(), analysis.unsure.end(),
            [](const AnalysedStroke& a, const AnalysedStroke& b) { return a.sample < b.sample; });
  return analysis;
}
