#include "engine/velocity_curves.h"

#include "engine/deterministic_math.h"

#include <cstring>

namespace {

constexpr double kOneOver1100 = 1.0 / 1100.0; // the double nearest 1/1100
constexpr double kOneOver127 = 1.0 / 127.0;   // the double nearest 1/127
constexpr int kMaximumVelocity = 127;
constexpr int kMirroredCurve = 96; // the last curve read from the base function

// The base function: 127 x^p with x = d/127 and an exponent p that grows with the square of c + 2,
// from 1.05 (c = 32) to 15.36 (c = 128); truncated and kept within 1..127.
std::int32_t baseVelocity(int c, int d) {
  const double p = double((c + 2) * (c + 2)) * kOneOver1100;
  const double x = double(d) * kOneOver127;
  const double y = kMaximumVelocity * deterministicExp2(p * deterministicLog2(x));
  const auto velocity = static_cast<std::int32_t>(y);
  return velocity < 1 ? 1 : (velocity > kMaximumVelocity ? kMaximumVelocity : velocity);
}

// Curves 0..96 read the base function directly, from the most convex one down to one close to a
// straight line; curves 97..192 are their point reflections, the most concave last.
void computeCurves(VelocityCurveTable& velocityCurves) {
  for (int curve = 0; curve <= kMirroredCurve; ++curve) {
    for (int v = 0; v < kCurveLength; ++v) {
      velocityCurves[curve][v] = baseVelocity(128 - curve, v + 1);
    }
  }
  for (int curve = kMirroredCurve + 1; curve < kCurveCount; ++curve) {
    for (int v = 0; v < kCurveLength; ++v) {
      velocityCurves[curve][v] = 128 - velocityCurves[kCurveCount - curve][kCurveLength - 1 - v];
    }
  }
}

struct ComputedCurves {
  VelocityCurveTable table;
  ComputedCurves() { computeCurves(table); }
};

} // namespace

// The 12,416 power evaluations give the same table for every effect, so a process works them out
// once, when its first effect is built, and every effect takes a copy.
void buildVelocityCurves(VelocityCurveTable& velocityCurves) {
  static const ComputedCurves computed;
  std::memcpy(velocityCurves, computed.table, sizeof(VelocityCurveTable));
}
