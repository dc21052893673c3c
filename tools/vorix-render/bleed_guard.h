// The bleed guard of a kit run: a drum's note is dropped when another drum has a note close to it
// whose own channel was much louder there than this drum's channel, so that a loud kick heard
// through the snare's microphone does not play the snare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One note of the run as the guard sees it.
struct GuardNote {
  int drum = 0;               // the drum's index in the run
  std::size_t note = 0;       // the note's index among that drum's notes
  std::int64_t onset = 0;     // where its stroke begins
  std::vector<double> levels; // per drum of the run, that drum's channel's peak just after `onset`
};

struct DroppedNote {
  int drum = 0;
  std::size_t note = 0;
  int louderDrum = 0; // the drum whose note showed it to be bleed
  std::size_t louderNote = 0;
  double louderDb = 0.0;     // how much louder that drum's channel was at its note than this one's
  std::int64_t distance = 0; // samples from this note's onset to that note's
};

struct BleedGuardSettings {
  double decibels = 0.0;      // the difference that makes a note bleed
  std::int64_t nearness = 0;  // how close the two notes' onsets must lie, in samples
  std::int64_t levelSpan = 0; // the stretch after an onset whose peak is a channel's level there
};

BleedGuardSettings bleedGuardSettings(double decibels, int sampleRate);

// The notes to drop, in the order of `notes` (which are sorted by onset).
std::vector<DroppedNote> guardAgainstBleed(const std::vector<GuardNote>& notes,
                                           const BleedGuardSettings& settings);

// Fills every note's levels: one pass over each drum's channel (`paths` and `channels` per drum).
// An empty result or a one-line reason.
std::string measureLevels(const std::vector<std::string>& paths, const std::vector<int>& channels,
                          const BleedGuardSettings& settings, std::vector<GuardNote>& notes);
