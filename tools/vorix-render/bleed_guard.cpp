/*
 * Finds notes that are likely another drum's sound leaking into a drum's channel. measureLevels
 * comes first and stores, for each note, the peak in every drum's channel just after its onset;
 * guardAgainstBleed then compares each note with the other drums' notes close to it. Notes must be
 * in order of onset for both steps.
 */
#include "tools/vorix-render/bleed_guard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/vorix-render/audio_windows.h"
#include "tools/vorix-render/parallel_runs.h"

namespace {

// At 48000 Hz these two spans come to 480 and 720 samples.
constexpr double kNearSeconds = 0.010;
constexpr double kLevelSeconds = 0.015;

// A silent `louder` gives minus infinity even if both are silent, so silence never counts as
// standing out; a silent `quieter` alone gives plus infinity, which passes any threshold.
double decibelsOver(double louder, double quieter) {
  if (louder <= 0.0) {
    return -std::numeric_limits<double>::infinity();
  }
  return quieter <= 0.0 ? std::numeric_limits<double>::infinity() : 20.0 * std::log10(louder / quieter);
}

} // namespace

BleedGuardSettings bleedGuardSettings(double decibels, int sampleRate) {
  return {decibels, std::llround(kNearSeconds * sampleRate), std::llround(kLevelSeconds * sampleRate)};
}

std::vector<DroppedNote> guardAgainstBleed(const std::vector<GuardNote>& notes,
                                           const BleedGuardSettings& settings) {
  std::vector<DroppedNote> dropped;
  std::size_t first = 0;
  for (const GuardNote& note : notes) {
    // Onsets do not fall, so notes too early for this one are too early for all later ones.
    while (first < notes.size() && notes[first].onset < note.onset - settings.nearness) {
      ++first;
    }
    // The other drum's note nearby whose channel stands out most over this drum's channel there.
    DroppedNote loudest{note.drum, note.note, -1, 0, -std::numeric_limits<double>::infinity(), 0};
    for (std::size_t i = first; i < notes.size() && notes[i].onset <= note.onset + settings.nearness; ++i) {
      const GuardNote& other = notes[i];
      if (other.drum == note.drum) {
        continue;
      }
      auto own = static_cast<std::size_t>(note.drum);
      auto theirs = static_cast<std::size_t>(other.drum);
      // Both levels are taken at the other note's onset. If it peaks at 0.8 in its own channel and
      // 0.1 in this drum's, it stands out by about 18 dB.
      double louder = decibelsOver(other.levels[theirs], other.levels[own]);
      if (louder > loudest.louderDb) {
        loudest = {note.drum, note.note, other.drum, other.note, louder, other.onset - note.onset};
      }
    }
    // louderDrum is still -1 if no other drum's note was near or none stood out above minus
    // infinity. Dropped notes stay in `notes` and can still count against others.
    if (loudest.louderDrum >= 0 && loudest.louderDb >= settings.decibels) {
      dropped.push_back(loudest);
    }
  }
  return dropped;
}

std::string measureLevels(const std::vector<std::string>& paths, const std::vector<int>& channels,
                          const BleedGuardSettings& settings, std::vector<GuardNote>& notes) {
  std::vector<SampleWindow> windows;
  for (GuardNote& note : notes) {
    windows.push_back({note.onset, note.onset + settings.levelSpan});
    note.levels.assign(paths.size(), 0.0);
  }
  std::vector<std::string> problems(paths.size());
  // Each run writes only its own drum's slot in `problems` and in every note's `levels`; these
  // were sized beforehand, so runs do not disturb each other.
  runInParallel(paths.size(), [&](std::size_t drum) {
    problems[drum] = visitWindows(paths[drum], channels[drum], windows,
                                  [&](std::size_t index, std::int64_t, std::span<const float> samples) {
                                    double peak = 0.0;
                                    for (float sample : samples) {
                                      peak = std::max(peak, static_cast<double>(std::abs(sample)));
                                    }
                                    notes[index].levels[drum] = peak;
                                  });
  });
  // Reports the first failing path in the given order, whichever run failed first.
  for (const std::string& problem : problems) {
    if (!problem.empty()) {
      return problem;
    }
  }
  return {};
}
