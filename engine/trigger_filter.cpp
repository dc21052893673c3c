#include "engine/trigger_filter.h"

#include <cmath>
#include <initializer_list>

#include "engine/deterministic_math.h"

namespace {

// The design's decimal constants are single-precision values; everything computed from them is double.
constexpr double kHalfAnglePerHertz = double(0.00007123793f); // about pi / 44100
constexpr double kAnglePerHertz = double(0.00014247587f);     // about 2 pi / 44100
constexpr double kResonanceOffset = double(0.01f);
constexpr double kRadiusPerStep = double(0.000025f);
constexpr double kRadiusSteps = 39000.0;
constexpr double kSqrtTwo = 1.4142135623730951; // the double nearest the square root of 2

bool allFinite(std::initializer_list<float> values) {
  for (float value : values) {
    if (!std::isfinite(value)) {
      return false;
    }
  }
  return true;
}

// Butterworth coefficients from the tangent of half the angle per sample; the low-pass uses its
// reciprocal. A set with a non-finite value is not stored, and the section keeps the set it had:
// this happens only for values a host can set (a non-finite frequency, 0 Hz for the low-pass, or
// a frequency so large that its angle cannot be reduced).
void designPassSection(PassSection& section, double t, bool lowPass) {
  const double a = 1.0 / (1.0 + kSqrtTwo * t + t * t);
  const float c0 = float(a);
  const float c1 = float(lowPass ? 2.0 * a : -2.0 * a);
  const float d1 = float(lowPass ? 2.0 * (1.0 - t * t) * a : 2.0 * (t * t - 1.0) * a);
  const float d2 = float((1.0 - kSqrtTwo * t + t * t) * a);
  if (!allFinite({c0, c1, d1, d2})) {
    return;
  }
  section.c0 = c0;
  section.c1 = c1;
  section.c2 = c0;
  section.d1 = d1;
  section.d2 = d2;
}

// The same rule for the notch: a non-finite frequency or resonance, or a radius whose square
// overflows, leaves the old set.
void designNotchSection(NotchSection& section, double frequency, double resonance, double resonanceMaximum) {
  const double cs = deterministicCos(frequency * kAnglePerHertz);
  const double r = (resonanceMaximum + kResonanceOffset - resonance + kRadiusSteps) * kRadiusPerStep;
  const double b0 = (1.0 - r) * (1.0 - r) / (2.0 * (1.0 + std::fabs(cs))) + r;
  const float newB0 = float(b0);
  const float newB1 = float(-2.0 * cs * b0);
  const float newA1 = float(-2.0 * cs * r);
  const float newA2 = float(r * r);
  if (!allFinite({newB0, newB1, newA1, newA2})) {
    return;
  }
  section.b0 = newB0;
  section.b1 = newB1;
  section.a1 = newA1;
  section.a2 = newA2;
}

template <typename Section> bool historyIsFinite(const Section& s) {
  return allFinite({s.x1, s.x2, s.y1, s.y2});
}

template <typename Section> void clearHistory(Section& s) {
  s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
}

} // namespace

bool TriggerFilter::design(float frequency, float resonance, float resonanceMaximum, float type,
                           bool typeChanged) {
  if (type == 1.0f) {
    designPassSection(passSection, 1.0 / deterministicTan(frequency * kHalfAnglePerHertz), true);
  } else if (type == 0.0f) {
    designPassSection(passSection, deterministicTan(frequency * kHalfAnglePerHertz), false);
  } else if (designsNotchSection(type)) {
    designNotchSection(notchSection, frequency, resonance, resonanceMaximum);
    if (typeChanged) {
      clearPassHistory();
      return true;
    }
  }
  return false;
}

void TriggerFilter::clearNonFiniteHistory() {
  if (!historyIsFinite(passSection)) {
    clearHistory(passSection);
  }
  if (!historyIsFinite(notchSection)) {
    clearHistory(notchSection);
  }
}

void TriggerFilter::clearPassHistory() {
  clearHistory(passSection);
}

bool SharedFilterDesign::design(float frequency, float resonance, float resonanceMaximum, float type,
                                bool typeChanged) {
  TriggerFilter designed;
  copyTo(designed);
  const bool historyCleared = designed.design(frequency, resonance, resonanceMaximum, type, typeChanged);
  if (TriggerFilter::designsPassSection(type)) {
    storePass(designed.passSection);
  } else if (TriggerFilter::designsNotchSection(type)) {
    storeNotch(designed.notchSection);
  }
  designs.fetch_add(1, std::memory_order_release);
  return historyCleared;
}

void SharedFilterDesign::copyTo(TriggerFilter& filter) const {
  PassSection& pass = filter.passSection;
  pass.c0 = c0.get();
  pass.c1 = c1.get();
  pass.c2 = c2.get();
  pass.d1 = d1.get();
  pass.d2 = d2.get();
  NotchSection& notch = filter.notchSection;
  notch.b0 = b0.get();
  notch.b1 = b1.get();
  notch.a1 = a1.get();
  notch.a2 = a2.get();
}

void SharedFilterDesign::storePass(const PassSection& pass) {
  c0.set(pass.c0);
  c1.set(pass.c1);
  c2.set(pass.c2);
  d1.set(pass.d1);
  d2.set(pass.d2);
}

void SharedFilterDesign::storeNotch(const NotchSection& notch) {
  b0.set(notch.b0);
  b1.set(notch.b1);
  a1.set(notch.a1);
  a2.set(notch.a2);
}
