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

  // One sample through the section the type selects; the result is not rounded to float.
  double run(float x, int type);

  // Clears a section whose history a non-finite value has reached, so the filter recovers.
  void clearNonFiniteHistory();
};
