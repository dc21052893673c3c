// The trigger filter: a 2-pole Butterworth high-pass or low-pass (the pass section) and a
// second-order notch (the notch section), chosen per sample by the filter type.
#pragma once

enum FilterType : int {
  kFilterHighPass = 0,
  kFilterLowPass = 1,
  kFilterBandPass = 2,
  kFilterNotch = 3,
  kFilterOff = 4,
};

struct PassSection {
  float c0 = 0, c1 = 0, c2 = 0, d1 = 0, d2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct NotchSection {
  float b0 = 0, b1 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct TriggerFilter {
  PassSection passSection;
  NotchSection notchSection;

  // New coefficients for the section the type selects. typeChanged clears the pass section's
  // history when the band-pass or notch is chosen. resonanceMaximum is the resonance range's top.
  void design(float frequency, float resonance, float resonanceMaximum, float type, bool typeChanged);

  // One sample through the section the type selects; the result is not rounded to float. Any type
  // outside 0..3 returns x and leaves both histories alone. Defined here so that the block loop can
  // inline it: as a call, with the state's trip through memory, it costs about twice as much.
  double run(float x, int type) {
    switch (type) {
    case kFilterHighPass:
    case kFilterLowPass:
      return runPassSection(x);
    case kFilterBandPass:
      return x - runNotchSection(x) + kDenormalGuard;
    case kFilterNotch:
      return runNotchSection(x);
    default:
      return x;
    }
  }

  // Clears a section whose history a non-finite value has reached, so the filter recovers.
  void clearNonFiniteHistory();

private:
  static constexpr double kDenormalGuard = 1e-25; // keeps the recursions out of subnormal numbers

  double runPassSection(float x) {
    PassSection& s = passSection;
    const double y = double(s.c1) * s.x1 + double(s.c2) * s.x2 + double(s.c0) * x - double(s.d1) * s.y1 -
                     double(s.d2) * s.y2 + kDenormalGuard;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = float(y);
    return y;
  }

  // The notch output limited to -1..+1; the history keeps the full value.
  double runNotchSection(float x) {
    NotchSection& s = notchSection;
    const double y = double(s.b0) * (double(x) + s.x2) + double(s.b1) * s.x1 - double(s.a1) * s.y1 -
                     double(s.a2) * s.y2 + kDenormalGuard;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = float(y);
    return y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
  }
};
