// The strokes of a played pattern: when each falls and how hard, before any sound is attached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Stroke {
  std::int64_t sample = 0;
  double strength = 0.0; // 0 (softest) to 1 (hardest)
};

struct PatternShape {
  int sampleRate = 44100;
  double seconds = 30.0;
  double tempoFrom = 96.0; // beats per minute at the start
  double tempoTo = 132.0;  // and at the end, reached linearly in time
  // Above 0: one stroke every `every` seconds with strengths cycling soft to hard, instead of the
  // groove.
  double every = 0.0;
  std::uint32_t seed = 1;
  // The fill of every fourth bar cycles through a crescendo, a roll in thirty-second notes, a roll in
  // thirty-second triplets and flams, instead of always being the crescendo.
  bool rudiments = false;
};

// A backbeat groove on a sixteenth-note grid with ghost notes and a crescendo fill every fourth bar,
// its tempo moving from tempoFrom to tempoTo, each stroke nudged a little in time and strength.
// Strokes lie in 0..seconds and are in time order.
std::vector<Stroke> playPattern(const PatternShape& shape);

// Another drum's part at the same tempo (a kick-like figure on the beats, no fills), which a close
// microphone or a trigger picks up as bleed. Some of its strokes fall with the pattern's.
std::vector<Stroke> playBleedPattern(const PatternShape& shape);

// The drums of a kit, each with its own part at the same tempo: the snare plays the groove with its
// fills (playPattern), the kick the figure playBleedPattern gives, and the two toms short figures in
// the middle bars of each four, some on the kick's steps and none on the snare's.
enum class KitDrum { kKick, kSnare, kTom, kFloorTom };

const char* kitDrumName(KitDrum drum);
// False when `name` is none of "kick", "snare", "tom", "floor-tom".
bool findKitDrum(const std::string& name, KitDrum& drum);

std::vector<Stroke> playKitPart(const PatternShape& shape, KitDrum drum);
