/*
 * Checks a filter built from two second-order sections, where design() writes coefficients, run()
 * advances the section chosen by the type, and each section keeps its last two inputs and outputs.
 * Behaviour is measured in two ways: steady sine gains are compared with limits, and whole filter
 * objects are compared byte for byte before and after a call. Since design() fills one section per
 * call, tests that need both sections design low-pass or high-pass first and notch second.
 * Histories are then primed with a few samples, so that an unwanted clear or advance shows up in
 * the comparison.
 */
#include "engine/trigger_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr float kResonanceMaximum = 924.0f;
// design() is not given a sample rate, so this value has to match the rate the filter assumes;
// otherwise the test sines would miss the designed frequencies.
constexpr double kSampleRate = 44100.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Starts from a default filter, so the section that the type does not belong to stays undesigned.
// The final false says that the type has not changed, which leaves histories alone.
TriggerFilter designedFilter(float frequency, float resonance, float type) {
  TriggerFilter filter;
  filter.design(frequency, resonance, kResonanceMaximum, type, false);
  return filter;
}

// Comparing bytes instead of values lets a NaN match an identical NaN and tells -0 from +0, so
// "unchanged" is meant literally.
template <typename T> bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename Section> bool historyIsClear(const Section& s) {
  return s.x1 == 0 && s.x2 == 0 && s.y1 == 0 && s.y2 == 0;
}

template <typename Section> void clearHistory(Section& s) {
  s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
}

// Ratio of output to input level for a steady sine, measured over one second after one second of
// settling; a whole number of hertz gives a whole number of periods.
double steadyGain(TriggerFilter& filter, int type, double sineHertz) {
  // The filter's history carries over from earlier runs; the callers pass a freshly designed
  // filter.
  double inputEnergy = 0.0;
  double outputEnergy = 0.0;
  for (int n = 0; n < 2 * int(kSampleRate); ++n) {
    // The amplitude of 0.5 keeps the notch output inside its -1..+1 limit: even at the largest
    // allowed gain of 1.02 the peak is about 0.51, so limiting cannot distort the measurement.
    const float x = float(0.5 * std::sin(2.0 * std::numbers::pi * sineHertz * n / kSampleRate));
    const double y = filter.run(x, type);
    // The first 44100 samples let the start-up transient die away and are left out of both sums.
    if (n >= int(kSampleRate)) {
      inputEnergy += double(x) * x;
      outputEnergy += y * y;
    }
  }
  // Both sums cover the same samples, so the count cancels and the root of the energy ratio is the
  // ratio of the RMS levels.
  return std::sqrt(outputEnergy / inputEnergy);
}

struct ResponseCase {
  const char* what;
  float type;
  float filterHertz;
  float resonance;
  double sineHertz;
  double minimumGain;
  double maximumGain;
};

// About 0.7071, the gain at the corner of a second-order Butterworth filter.
const double kCornerGain = 1.0 / std::numbers::sqrt2;

// The stop-band limit follows from the second-order slope: a tenth of the corner frequency gives
// about 0.1 * 0.1 = 0.01 in the high-pass, just under 0.011. The "no filter" row demands exactly
// 1.0, which holds because the output equals the input sample for sample.
const ResponseCase kResponseCases[] = {
    {"high-pass corner", kFilterHighPass, 1000, 462, 1000, kCornerGain - 0.001, kCornerGain + 0.001},
    {"high-pass corner at the bottom", kFilterHighPass, 20, 462, 20, kCornerGain - 0.001,
     kCornerGain + 0.001},
    {"high-pass pass band", kFilterHighPass, 1000, 462, 10000, 0.99, 1.01},
    {"high-pass stop band", kFilterHighPass, 1000, 462, 100, 0.0, 0.011},
    {"low-pass corner", kFilterLowPass, 1000, 462, 1000, kCornerGain - 0.001, kCornerGain + 0.001},
    {"low-pass corner near the top", kFilterLowPass, 15000, 462, 15000, kCornerGain - 0.001,
     kCornerGain + 0.001},
    {"low-pass pass band", kFilterLowPass, 1000, 462, 100, 0.99, 1.01},
    {"low-pass stop band", kFilterLowPass, 1000, 462, 10000, 0.0, 0.011},
    {"band-pass at its frequency", kFilterBandPass, 1000, 924, 1000, 0.99, 1.01},
    {"band-pass narrow, at its frequency", kFilterBandPass, 3000, 1, 3000, 0.99, 1.01},
    {"band-pass far below", kFilterBandPass, 5000, 924, 200, 0.0, 0.05},
    {"band-pass far above", kFilterBandPass, 500, 924, 12000, 0.0, 0.05},
    {"notch at its frequency", kFilterNotch, 1000, 924, 1000, 0.0, 0.001},
    {"notch narrow, at its frequency", kFilterNotch, 3000, 1, 3000, 0.0, 0.001},
    {"notch far away", kFilterNotch, 5000, 924, 200, 0.98, 1.02},
    {"no filter", kFilterOff, 1000, 462, 1000, 1.0, 1.0},
};

TEST(TriggerFilter, SteadySinesPassOrStopAsTheTypeAndFrequencyDemand) {
  for (const ResponseCase& c : kResponseCases) {
    TriggerFilter filter = designedFilter(c.filterHertz, c.resonance, c.type);
    // design() takes the type as a float and run() as an int, so the same value is passed in both
    // forms.
    const double gain = steadyGain(filter, int(c.type), c.sineHertz);
    EXPECT_GE(gain, c.minimumGain) << c.what;
    EXPECT_LE(gain, c.maximumGain) << c.what;
  }
}

TEST(TriggerFilter, ALargerResonanceWidensTheBand) {
  // One sine a little off the filter frequency: the wide band passes more of it than the narrow one.
  TriggerFilter narrow = designedFilter(2000, 1, kFilterBandPass);
  // 924 equals the maximum given to design(), so this is the widest band and the resonance of 1
  // above is close to the other end.
  TriggerFilter wide = designedFilter(2000, 924, kFilterBandPass);
  EXPECT_LT(steadyGain(narrow, kFilterBandPass, 2100), 0.5);
  EXPECT_GT(steadyGain(wide, kFilterBandPass, 2100), 0.8);
}

TEST(TriggerFilter, LowPassAtAQuarterOfTheSampleRateHasUnitTangent) {
  // 11025 / 44100 is a quarter, and tan(pi / 4) = 1. With t = 1 the common factor 1 / (1 + sqrt2 *
  // t + t * t) becomes 1 / (2 + sqrt2), about 0.2929, which is a below.
  const TriggerFilter filter = designedFilter(11025, 462, kFilterLowPass);
  const double a = 1.0 / (2.0 + std::numbers::sqrt2);
  const PassSection& s = filter.passSection;
  EXPECT_FLOAT_EQ(s.c0, float(a));
  EXPECT_FLOAT_EQ(s.c1, float(2.0 * a));
  EXPECT_FLOAT_EQ(s.c2, float(a));
  // d1 is proportional to t * t - 1 and so vanishes here. A computed tangent may miss 1 by a
  // rounding error, and a comparison in units of the last place is far too strict around zero,
  // hence the absolute tolerance.
  EXPECT_NEAR(s.d1, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(s.d2, float((2.0 - std::numbers::sqrt2) * a));
}

// The notch's output is limited to -1..+1 while its history keeps the full value; a NaN (from
// coefficients that made the filter unstable) goes through, for the conditioning to clear.
TEST(TriggerFilter, NotchOutputIsLimitedButItsHistoryIsNot) {
  struct Case {
    float x;
    double expected;
  };
  const Case cases[] = {{3.0f, 1.0}, {-3.0f, -1.0}, {1.0f, 1.0}, {-1.0f, -1.0}, {0.5f, 0.5}, {-0.25f, -0.25}};
  for (const Case& c : cases) {
    // A new section for each case means x2 is still zero, so the unlimited result is x itself: 3
    // is returned as 1 while y1 holds 3.
    NotchSection notch;
    notch.b0 = 1.0f; // y = x + x2
    EXPECT_EQ(notch.run(c.x), c.expected) << c.x;
    EXPECT_EQ(notch.y1, c.x) << c.x;
  }
  NotchSection poisoned;
  poisoned.b0 = 1.0f;
  // The NaN enters through the history rather than the input, so the finite sample 0.5 must still
  // yield NaN.
  poisoned.x2 = kNaN;
  EXPECT_TRUE(std::isnan(poisoned.run(0.5f)));
}

// An advance is detected through x1, which takes the newest input. Type values outside the known
// set must behave like the "off" type: the sample passes through and no byte of the filter
// changes.
TEST(TriggerFilter, OnlyTheSelectedSectionAdvances) {
  struct Case {
    int type;
    bool passMoves;
    bool notchMoves;
  };
  const Case cases[] = {{kFilterHighPass, true, false},
                        {kFilterLowPass, true, false},
                        {kFilterBandPass, false, true},
                        {kFilterNotch, false, true},
                        {kFilterOff, false, false},
                        {-1, false, false},
                        {5, false, false},
                        {1000, false, false}};
  for (const Case& c : cases) {
    TriggerFilter filter = designedFilter(3000, 300, kFilterLowPass);
    // The second design adds notch coefficients beside the low-pass ones, so both sections are
    // live whichever type is run.
    filter.design(3000, 300, kResonanceMaximum, kFilterNotch, false);
    // Both sections end with x1 = 0.75, which differs from the 0.125 fed next; an advancing
    // section therefore has to change x1.
    for (float x : {0.25f, -0.5f, 0.75f}) {
      filter.run(x, kFilterLowPass);
      filter.run(x, kFilterNotch);
    }
    const TriggerFilter before = filter;
    const double y = filter.run(0.125f, c.type);
    EXPECT_EQ(filter.passSection.x1 != before.passSection.x1, c.passMoves) << "type " << c.type;
    EXPECT_EQ(filter.notchSection.x1 != before.notchSection.x1, c.notchMoves) << "type " << c.type;
    if (!c.passMoves && !c.notchMoves) {
      // 0.125 is exact in float and double, so plain equality is justified.
      EXPECT_EQ(y, 0.125) << "type " << c.type;
      EXPECT_TRUE(sameBits(filter, before)) << "type " << c.type;
    }
  }
}

TEST(TriggerFilter, NotchOutputIsLimitedWhileItsHistoryKeepsTheFullValue) {
  for (float x : {5.0f, -5.0f}) {
    TriggerFilter notch = designedFilter(1000, 462, kFilterNotch);
    const float b0 = notch.notchSection.b0;
    EXPECT_EQ(notch.run(x, kFilterNotch), x > 0 ? 1.0 : -1.0);
    // On the first sample the history is empty, so the full output is just b0 * x, rounded to
    // float when stored.
    EXPECT_EQ(notch.notchSection.y1, float(double(b0) * x));

    TriggerFilter band = designedFilter(1000, 462, kFilterBandPass);
    // The band-pass result is the input minus the limited notch output: 5 - 1 = 4. Subtracting the
    // unlimited value would give 5 - 5 * b0 instead.
    EXPECT_EQ(band.run(x, kFilterBandPass), x > 0 ? 4.0 : -4.0);
    EXPECT_EQ(band.notchSection.y1, float(double(b0) * x));
  }
}

// A constant input of 4 lies outside -1..+1 and a low-pass passes it with gain 1, so the output
// must settle at 4 if nothing limits it.
TEST(TriggerFilter, PassOutputIsNeitherLimitedNorRounded) {
  TriggerFilter filter = designedFilter(1000, 462, kFilterLowPass);
  double y = 0.0;
  bool roundedOnlyInTheHistory = false;
  for (int n = 0; n < 2000; ++n) {
    y = filter.run(4.0f, kFilterLowPass);
    EXPECT_EQ(filter.passSection.y1, float(y));
    // One sample whose double result has no exact float form is enough to prove that the returned
    // value keeps its double precision.
    roundedOnlyInTheHistory = roundedOnlyInTheHistory || y != double(float(y));
  }
  EXPECT_NEAR(y, 4.0, 1e-3);
  EXPECT_TRUE(roundedOnlyInTheHistory);
}

TEST(TriggerFilter, AnUndesignedSectionOutputsSilence) {
  TriggerFilter filter;
  // With zero coefficients what remains is a tiny constant added to the output. The band-pass
  // returns 0.5 because 0.5 - 1e-25 rounds to 0.5 in double.
  EXPECT_EQ(filter.run(0.5f, kFilterHighPass), 1e-25);
  EXPECT_EQ(filter.run(0.5f, kFilterNotch), 1e-25);
  EXPECT_EQ(filter.run(0.5f, kFilterBandPass), 0.5);
}

TEST(TriggerFilter, ResonanceDoesNotChangeThePassSection) {
  for (float type : {float(kFilterHighPass), float(kFilterLowPass)}) {
    TriggerFilter filter = designedFilter(2500, 1, type);
    const TriggerFilter reference = filter;
    // Zero and negative resonances are included because the pass design must ignore the value
    // altogether, not merely tolerate its valid range.
    for (float resonance : {100.0f, 924.0f, 0.0f, -50.0f}) {
      filter.design(2500, resonance, kResonanceMaximum, type, false);
      EXPECT_TRUE(sameBits(filter, reference)) << "type " << type << " resonance " << resonance;
    }
  }
}

TEST(TriggerFilter, OnlyTypesBetweenTwoAndThreeDesignTheNotch) {
  const TriggerFilter whole = designedFilter(1500, 200, kFilterBandPass);
  const TriggerFilter between = designedFilter(1500, 200, 2.5f);
  EXPECT_TRUE(sameBits(whole, between));
  EXPECT_TRUE(sameBits(whole, designedFilter(1500, 200, kFilterNotch)));
  // Guards against an empty success: three filters that were never designed would also be
  // identical.
  EXPECT_NE(whole.notchSection.b1, 0.0f);
}

TEST(TriggerFilter, OtherTypeValuesChangeNoCoefficient) {
  for (float type : {-1.0f, 0.5f, 1.5f, 3.5f, 4.0f, 192.0f, kNaN, kInfinity, -kInfinity}) {
    TriggerFilter filter = designedFilter(1500, 200, kFilterLowPass);
    filter.design(1500, 200, kResonanceMaximum, kFilterNotch, false);
    filter.run(0.5f, kFilterLowPass);
    filter.run(0.5f, kFilterNotch);
    const TriggerFilter before = filter;
    // Frequency, resonance and the changed flag all differ from the earlier calls, so any write or
    // history clear would alter the bytes. Fractions next to the pass types, such as 0.5 and 1.5,
    // must not be rounded to a neighbour.
    filter.design(8000, 900, kResonanceMaximum, type, true);
    EXPECT_TRUE(sameBits(filter, before)) << "type " << type;
  }
}

TEST(TriggerFilter, ChoosingBandPassOrNotchClearsOnlyThePassHistory) {
  struct Case {
    float type;
    bool typeChanged;
    bool passCleared;
  };
  const Case cases[] = {{kFilterBandPass, true, true}, {kFilterNotch, true, true},
                        {kFilterNotch, false, false},  {kFilterHighPass, true, false},
                        {kFilterLowPass, true, false}, {kFilterOff, true, false}};
  for (const Case& c : cases) {
    TriggerFilter filter = designedFilter(1500, 200, kFilterHighPass);
    filter.design(1500, 200, kResonanceMaximum, kFilterNotch, false);
    for (float x : {0.25f, -0.5f}) {
      filter.run(x, kFilterHighPass);
      filter.run(x, kFilterNotch);
    }
    // The expected state is built by the same design call without the changed flag, followed by a
    // manual clear where one is due. Comparing whole objects then also proves that the notch
    // history survives.
    TriggerFilter expected = filter;
    expected.design(1500, 200, kResonanceMaximum, c.type, false); // the same coefficients
    if (c.passCleared) {
      clearHistory(expected.passSection);
    }
    filter.design(1500, 200, kResonanceMaximum, c.type, c.typeChanged);
    EXPECT_TRUE(sameBits(filter, expected)) << "type " << c.type;
    EXPECT_EQ(historyIsClear(filter.passSection), c.passCleared) << "type " << c.type;
  }
}

// A bad value must leave the previous coefficients in place, not replace them with a fallback.
// Checking the arguments for finiteness alone would not reject the rows with zero or 3e38, which
// are finite floats.
TEST(TriggerFilter, BadDesignValuesKeepTheCoefficientsFinite) {
  struct Case {
    const char* what;
    float frequency;
    float resonance;
    float resonanceMaximum;
    float type;
  };
  const Case cases[] = {
      {"NaN frequency, low-pass", kNaN, 462, 924, kFilterLowPass},
      {"NaN frequency, high-pass", kNaN, 462, 924, kFilterHighPass},
      {"NaN frequency, notch", kNaN, 462, 924, kFilterNotch},
      {"infinite frequency, low-pass", kInfinity, 462, 924, kFilterLowPass},
      {"infinite frequency, band-pass", -kInfinity, 462, 924, kFilterBandPass},
      {"zero frequency, low-pass", 0, 462, 924, kFilterLowPass},
      {"huge frequency, high-pass", 3e38f, 462, 924, kFilterHighPass},
      {"huge frequency, notch", 3e38f, 462, 924, kFilterNotch},
      {"NaN resonance", 1000, kNaN, 924, kFilterNotch},
      {"infinite resonance", 1000, kInfinity, 924, kFilterBandPass},
      {"NaN resonance maximum", 1000, 462, kNaN, kFilterNotch},
      {"huge resonance", 1000, -3e38f, 924, kFilterNotch},
  };
  for (const Case& c : cases) {
    TriggerFilter filter = designedFilter(1000, 462, kFilterLowPass);
    // Both sections hold valid coefficients beforehand, so every row has something to lose.
    filter.design(1000, 462, kResonanceMaximum, kFilterNotch, false);
    const TriggerFilter before = filter;
    filter.design(c.frequency, c.resonance, c.resonanceMaximum, c.type, false);
    EXPECT_TRUE(sameBits(filter, before)) << c.what;
  }
}

TEST(TriggerFilter, ANonFiniteHistoryIsClearedAndTheFilterRecovers) {
  struct Case {
    float input;
    int type;
  };
  const Case cases[] = {{kNaN, kFilterHighPass},
                        {kInfinity, kFilterLowPass},
                        {kNaN, kFilterBandPass},
                        {-kInfinity, kFilterNotch}};
  for (const Case& c : cases) {
    TriggerFilter filter = designedFilter(1000, 462, kFilterLowPass);
    filter.design(1000, 462, kResonanceMaximum, kFilterNotch, false);
    // Picks a type served by the other section, giving it a finite, non-zero history that must
    // outlive the clearing.
    const int otherType = c.type <= kFilterLowPass ? kFilterNotch : kFilterLowPass;
    filter.run(0.5f, otherType);
    filter.run(c.input, c.type);
    // The input is finite again, yet the stored values keep feeding the bad one back, so the
    // section does not recover unaided.
    EXPECT_FALSE(std::isfinite(filter.run(0.5f, c.type))) << "type " << c.type;
    // Only the poisoned section's history is cleared; coefficients and the other section stay.
    TriggerFilter expected = filter;
    if (c.type <= kFilterLowPass) {
      clearHistory(expected.passSection);
    } else {
      clearHistory(expected.notchSection);
    }
    filter.clearNonFiniteHistory();
    EXPECT_TRUE(sameBits(filter, expected)) << "type " << c.type;
    EXPECT_TRUE(std::isfinite(filter.run(0.5f, c.type))) << "type " << c.type;
  }
}

TEST(TriggerFilter, FiniteHistoriesSurviveTheCheck) {
  TriggerFilter filter = designedFilter(1000, 462, kFilterLowPass);
  filter.design(1000, 462, kResonanceMaximum, kFilterNotch, false);
  // 3e38 is close to the largest float, about 3.4e38, but still finite: the check must go by
  // finiteness and not by size.
  filter.run(3e38f, kFilterLowPass);
  filter.run(-0.5f, kFilterNotch);
  const TriggerFilter before = filter;
  filter.clearNonFiniteHistory();
  EXPECT_TRUE(sameBits(filter, before));
}

} // namespace
