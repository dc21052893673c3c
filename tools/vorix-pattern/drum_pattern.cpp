#include "tools/vorix-pattern/drum_pattern.h"

#include "tools/vorix-pattern/pattern_random.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

// One bar of sixteenths: the strength of each step, 0 for a rest.
constexpr double kGroove[16] = {0, 0, 0.18, 0, 0.95, 0, 0, 0.3, 0, 0.22, 0, 0, 0.9, 0, 0.45, 0.25};
constexpr int kBarsPerPhrase = 4;

// The bleed's bar: strong on the beats the groove leaves free, one stroke with the groove's last.
constexpr double kBleedGroove[16] = {0.9, 0, 0, 0, 0, 0, 0.6, 0, 0.85, 0, 0.5, 0, 0, 0, 0, 0.45};

// The toms' figures over a phrase of four bars: they play in the second and third bars only.
constexpr int kPhraseSteps = 16 * kBarsPerPhrase;
constexpr double kTomPhrase[kPhraseSteps] = {
    0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, // bar 1
    0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0, 0.45, 0.7,  0, 0, 0, 0, // bar 2
    0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0.8,  0.35, 0, 0, 0, 0, // bar 3
    0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, // bar 4
};
constexpr double kFloorTomPhrase[kPhraseSteps] = {
    0, 0,    0, 0,   0, 0,    0, 0, 0, 0, 0, 0, 0, 0,   0, 0, // bar 1
    0, 0.55, 0, 0,   0, 0.25, 0, 0, 0, 0, 0, 0, 0, 0.9, 0, 0, // bar 2
    0, 0,    0, 0.4, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0.6, 0, 0, // bar 3
    0, 0,    0, 0,   0, 0,    0, 0, 0, 0, 0, 0, 0, 0,   0, 0, // bar 4
};

bool isFillBar(long step) {
  return (step / 16) % kBarsPerPhrase == kBarsPerPhrase - 1;
}

double stepStrength(long step) {
  int inBar = static_cast<int>(step % 16);
  if (isFillBar(step) && inBar >= 8) {
    return 0.2 + 0.8 * (inBar - 8) / 7.0; // a crescendo through the last half bar
  }
  return kGroove[inBar];
}

std::vector<Stroke> evenStrokes(const PatternShape& shape) {
  std::vector<Stroke> strokes;
  constexpr double kLevels[] = {0.15, 0.35, 0.55, 0.75, 1.0};
  long count = static_cast<long>(std::floor(shape.seconds / shape.every));
  for (long i = 0; i < count; ++i) {
    double time = (static_cast<double>(i) + 0.5) * shape.every;
    strokes.push_back({std::llround(time * shape.sampleRate), kLevels[i % 5]});
  }
  return strokes;
}

// The strokes that one sixteenth step of a rudiment fill plays, at offsets in seconds from the
// step (a flam's grace stroke before it). Phrase 0 of every four keeps the plain crescendo.
struct StepStrokes {
  int count = 0;
  double offsets[3] = {};
  double strengths[3] = {};
};

StepStrokes rudimentStrokes(long step, double stepSeconds, double graceSeconds) {
  int inBar = static_cast<int>(step % 16);
  double rise = (inBar - 8) / 7.0;
  StepStrokes strokes;
  switch ((step / (16 * kBarsPerPhrase)) % 4) {
  case 1: // a double-stroke roll in thirty-seconds, the second stroke of each pair a little softer
    strokes = {2, {0.0, stepSeconds / 2}, {0.35 + 0.5 * rise, 0.3 + 0.45 * rise}};
    break;
  case 2: // a roll in thirty-second triplets, swelling
    strokes = {3,
               {0.0, stepSeconds / 3, 2 * stepSeconds / 3},
               {0.3 + 0.6 * rise, 0.25 + 0.6 * rise, 0.2 + 0.6 * rise}};
    break;
  case 3: // flams on the eighths: a soft grace stroke shortly before the main one
    if (inBar % 2 == 0) {
      strokes = {2, {-graceSeconds, 0.0}, {0.25, 0.7 + 0.3 * rise}};
    }
    break;
  default:
    strokes = {1, {0.0}, {stepStrength(step)}};
  }
  return strokes;
}

struct StrokeTimes {
  const PatternShape& shape;
  Jitter jitter;
  std::vector<Stroke> strokes;

  void add(double time, double strength) {
    double played = time + 0.004 * jitter.next();
    double varied = std::clamp(strength * (1.0 + 0.12 * jitter.next()), 0.05, 1.0);
    strokes.push_back({std::llround(played * shape.sampleRate), varied});
  }
};

void playStep(StrokeTimes& played, long step, double time, double stepSeconds) {
  if (!played.shape.rudiments || !isFillBar(step) || step % 16 < 8) {
    if (stepStrength(step) > 0.0) {
      played.add(time, stepStrength(step));
    }
    return;
  }
  double graceSeconds = 0.0275 + 0.0075 * played.jitter.next(); // 20 to 35 ms
  StepStrokes strokes = rudimentStrokes(step, stepSeconds, graceSeconds);
  for (int i = 0; i < strokes.count; ++i) {
    played.add(time + strokes.offsets[i], strokes.strengths[i]);
  }
}

// `steps` is a figure repeated over the pattern, a step a sixteenth.
std::vector<Stroke> grooveStrokes(const PatternShape& shape, std::span<const double> steps, bool fills,
                                  std::uint32_t seed) {
  StrokeTimes played{shape, Jitter(seed), {}};
  double time = 0.25;
  for (long step = 0; time < shape.seconds - 0.5; ++step) {
    double tempo = shape.tempoFrom + (shape.tempoTo - shape.tempoFrom) * time / shape.seconds;
    double stepSeconds = 60.0 / tempo / 4.0;
    if (fills) {
      playStep(played, step, time, stepSeconds);
    } else if (double strength = steps[static_cast<std::size_t>(step) % steps.size()]; strength > 0.0) {
      played.add(time, strength);
    }
    time += stepSeconds;
  }
  std::stable_sort(played.strokes.begin(), played.strokes.end(),
                   [](const Stroke& a, const Stroke& b) { return a.sample < b.sample; });
  return played.strokes;
}

} // namespace

std::vector<Stroke> playPattern(const PatternShape& shape) {
  return shape.every > 0.0 ? evenStrokes(shape) : grooveStrokes(shape, kGroove, true, shape.seed);
}

std::vector<Stroke> playBleedPattern(const PatternShape& shape) {
  return grooveStrokes(shape, kBleedGroove, false, shape.seed + 7919);
}

namespace {

constexpr std::pair<KitDrum, const char*> kKitDrumNames[] = {{KitDrum::kKick, "kick"},
                                                             {KitDrum::kSnare, "snare"},
                                                             {KitDrum::kTom, "tom"},
                                                             {KitDrum::kFloorTom, "floor-tom"}};

} // namespace

const char* kitDrumName(KitDrum drum) {
  for (const auto& [kitDrum, name] : kKitDrumNames) {
    if (kitDrum == drum) {
      return name;
    }
  }
  return "";
}

bool findKitDrum(const std::string& name, KitDrum& drum) {
  for (const auto& [kitDrum, kitName] : kKitDrumNames) {
    if (name == kitName) {
      drum = kitDrum;
      return true;
    }
  }
  return false;
}

std::vector<Stroke> playKitPart(const PatternShape& shape, KitDrum drum) {
  switch (drum) {
  case KitDrum::kKick:
    return playBleedPattern(shape);
  case KitDrum::kTom:
    return grooveStrokes(shape, kTomPhrase, false, shape.seed + 104729);
  case KitDrum::kFloorTom:
    return grooveStrokes(shape, kFloorTomPhrase, false, shape.seed + 130363);
  default:
    return playPattern(shape);
  }
}
