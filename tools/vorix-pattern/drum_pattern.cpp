#include "tools/vorix-pattern/drum_pattern.h"

#include <algorithm>
#include <cmath>

namespace {

// One bar of sixteenths: the strength of each step, 0 for a rest.
constexpr double kGroove[16] = {0, 0, 0.18, 0, 0.95, 0, 0, 0.3, 0, 0.22, 0, 0, 0.9, 0, 0.45, 0.25};
constexpr int kBarsPerPhrase = 4;

// A small generator of our own, so that a seed gives the same pattern on every system.
class Jitter {
public:
  explicit Jitter(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
  // Uniform in -1..1.
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

private:
  std::uint32_t state;
};

double stepStrength(long step) {
  int inBar = static_cast<int>(step % 16);
  bool fillBar = (step / 16) % kBarsPerPhrase == kBarsPerPhrase - 1;
  if (fillBar && inBar >= 8) {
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

std::vector<Stroke> grooveStrokes(const PatternShape& shape) {
  std::vector<Stroke> strokes;
  Jitter jitter(shape.seed);
  double time = 0.25;
  for (long step = 0; time < shape.seconds - 0.5; ++step) {
    double tempo = shape.tempoFrom + (shape.tempoTo - shape.tempoFrom) * time / shape.seconds;
    double stepSeconds = 60.0 / tempo / 4.0;
    double strength = stepStrength(step);
    if (strength > 0.0) {
      double played = time + 0.004 * jitter.next();
      double varied = std::clamp(strength * (1.0 + 0.12 * jitter.next()), 0.05, 1.0);
      strokes.push_back({std::llround(played * shape.sampleRate), varied});
    }
    time += stepSeconds;
  }
  return strokes;
}

} // namespace

std::vector<Stroke> playPattern(const PatternShape& shape) {
  return shape.every > 0.0 ? evenStrokes(shape) : grooveStrokes(shape);
}
