// The trigger filter: a 2-pole Butterworth high-pass or low-pass (the pass section) and a
// second-order notch (the notch section), chosen per sample by the filter type.
#pragma once

#include <atomic>
#include <cstdint>

#include "parameters/shared_word.h"

// The values of the filter type parameter, as whole numbers.
using FilterType = int;
inline constexpr FilterType kFilterHighPass = 0;
inline constexpr FilterType kFilterLowPass = 1;
inline constexpr FilterType kFilterBandPass = 2;
inline constexpr FilterType kFilterNotch = 3;
inline constexpr FilterType kFilterOff = 4;

// Keeps the recursions out of subnormal numbers.
inline constexpr double kDenormalGuard = 1e-25;

// The history holds float values. The filter keeps them as floats; a block's copy keeps them as
// doubles, so that the sample loop does not convert them again at every use.
template <typename History> struct PassSectionOf {
  float c0 = 0, c1 = 0, c2 = 0, d1 = 0, d2 = 0;
  History x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  double run(float x) {
    const double y = double(c1) * x1 + double(c2) * x2 + double(c0) * x - double(d1) * y1 - double(d2) * y2 +
                     kDenormalGuard;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = History(float(y));
    return y;
  }

  template <typename Other> PassSectionOf<Other> withHistoryAs() const {
    return {c0, c1, c2, d1, d2, Other(x1), Other(x2), Other(y1), Other(y2)};
  }
};
using PassSection = PassSectionOf<float>;

template <typename History> struct NotchSectionOf {
  float b0 = 0, b1 = 0, a1 = 0, a2 = 0;
  History x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // The notch output limited to -1..+1; the history keeps the full value.
  double run(float x) {
    const double y =
        double(b0) * (double(x) + x2) + double(b1) * x1 - double(a1) * y1 - double(a2) * y2 + kDenormalGuard;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = History(float(y));
    return y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
  }

  template <typename Other> NotchSectionOf<Other> withHistoryAs() const {
    return {b0, b1, a1, a2, Other(x1), Other(x2), Other(y1), Other(y2)};
  }
};
using NotchSection = NotchSectionOf<float>;

// One sample through the section the type selects; the result is not rounded to float. Any type
// outside 0..3 returns x and leaves both histories alone. Defined here so that the block loop can
// inline it: as a call, with the state's trip through memory, it costs about twice as much.
template <typename Pass, typename Notch> double runSection(int type, Pass& pass, Notch& notch, float x) {
  switch (type) {
  case kFilterHighPass:
  case kFilterLowPass:
    return pass.run(x);
  case kFilterBandPass:
    return x - notch.run(x) + kDenormalGuard;
  case kFilterNotch:
    return notch.run(x);
  default:
    return x;
  }
}

template <typename Section> void copyHistory(Section& to, const Section& from) {
  to.x1 = from.x1;
  to.x2 = from.x2;
  to.y1 = from.y1;
  to.y2 = from.y2;
}

struct TriggerFilter {
  PassSection passSection;
  NotchSection notchSection;

  // New coefficients for the section the type selects. typeChanged clears the pass section's
  // history when the band-pass or notch is chosen; returns whether it did. resonanceMaximum is the
  // resonance range's top.
  bool design(float frequency, float resonance, float resonanceMaximum, float type, bool typeChanged);
  // The section a design of the given type changes, if any.
  static bool designsPassSection(float type) { return type == 0.0f || type == 1.0f; }
  static bool designsNotchSection(float type) { return type >= 2.0f && type <= 3.0f; }

  double run(float x, int type) { return runSection(type, passSection, notchSection, x); }

  // Clears a section whose history a non-finite value has reached, so the filter recovers.
  void clearNonFiniteHistory();

  // A block runs the filter on a copy of the sections, its state in registers, and gives the
  // history of the section it ran back at its end. Defined here, so that the copy's address does
  // not leave the block loop and the copy can stay in registers.
  void takeHistory(const PassSection& pass, const NotchSection& notch, int type) {
    switch (type) {
    case kFilterHighPass:
    case kFilterLowPass:
      copyHistory(passSection, pass);
      return;
    case kFilterBandPass:
    case kFilterNotch:
      copyHistory(notchSection, notch);
      return;
    default:
      return;
    }
  }
  void clearPassHistory();
};

// The coefficients of both sections as the last design left them, shared between the threads that
// design (the host's and the editor's) and the audio thread, which takes them at the start of the
// next block. Each coefficient is a word of its own, and each design is counted once its words are
// stored: a block takes the coefficients when the count has moved, so it may start with some of a
// second design in progress, whose count makes the next block take them all.
class SharedFilterDesign {
public:
  // Designs into the shared coefficients as TriggerFilter::design does into its own.
  bool design(float frequency, float resonance, float resonanceMaximum, float type, bool typeChanged);
  std::uint32_t designCount() const { return designs.load(std::memory_order_acquire); }
  // The coefficients into the filter's sections, whose histories stay as they are.
  void copyTo(TriggerFilter& filter) const;

private:
  void storePass(const PassSection& pass);
  void storeNotch(const NotchSection& notch);

  SharedWord<float> c0, c1, c2, d1, d2; // the pass section
  SharedWord<float> b0, b1, a1, a2;     // the notch section
  std::atomic<std::uint32_t> designs{0};
};
