/*
 * Checks a table that maps a raw velocity of 0 to 127 to an output velocity of 1 to 127 for each
 * curve. The table is built once and shared by the tests, which read it without changing it.
 * Selected entries are pinned by number, the shape of every curve is checked, and finally each
 * entry is recomputed from a power function. Curves up to 96 use that function directly, and those
 * from 97 on use its mirror image.
 */
#include "engine/velocity_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BuiltCurves {
  // Building in the constructor lets the static object below be filled during its own
  // initialisation, on first use.
  BuiltCurves() { buildVelocityCurves(table); }
  VelocityCurveTable table;
};

const VelocityCurveTable& curves() {
  static const BuiltCurves built;
  return built.table;
}

TEST(VelocityCurves, TellingEntries) {
  // Column headings for the rows below: velocities[i] belongs to rawVelocities[i].
  const int rawVelocities[] = {0, 16, 32, 48, 64, 80, 96, 112, 126, 127};
  struct Row {
    int curve;
    int velocities[10];
  };
  const Row rows[] = {
      {0, {1, 1, 1, 1, 1, 1, 2, 21, 127, 127}},
      {32, {1, 1, 1, 1, 1, 2, 12, 45, 127, 127}},
      {64, {1, 1, 1, 2, 8, 21, 43, 79, 127, 127}},
      {96, {1, 15, 30, 46, 62, 79, 95, 112, 127, 127}},
      {97, {1, 17, 34, 50, 67, 83, 99, 114, 127, 127}},
      {128, {1, 50, 85, 107, 119, 125, 127, 127, 127, 127}},
      {160, {1, 85, 117, 126, 127, 127, 127, 127, 127, 127}},
      {192, {1, 110, 127, 127, 127, 127, 127, 127, 127, 127}},
  };
  for (const Row& row : rows) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(curves()[row.curve][rawVelocities[i]], row.velocities[i])
          << "curve " << row.curve << " raw velocity " << rawVelocities[i];
    }
  }
}

TEST(VelocityCurves, SingleEntriesAroundTheMiddleAndTheEnds) {
  struct Entry {
    int curve;
    int rawVelocity;
    int velocity;
  };
  // Curves 96 and 97 mirror each other: curve 97 at raw 63 is 128 minus curve 96 at raw 64, or 128
  // - 62 = 66.
  const Entry entries[] = {{96, 63, 61}, {96, 64, 62}, {97, 63, 66}, {97, 64, 67}, {0, 95, 1}, {0, 96, 2}};
  for (const Entry& e : entries) {
    EXPECT_EQ(curves()[e.curve][e.rawVelocity], e.velocity)
        << "curve " << e.curve << " raw " << e.rawVelocity;
  }
  for (int v = 0; v <= 95; ++v) {
    EXPECT_EQ(curves()[0][v], 1) << "curve 0 raw " << v;
  }
  // Raw 32 is where curve 192 first reaches 127; by the reference formula raw 31 still gives 126.
  for (int v = 32; v < kCurveLength; ++v) {
    EXPECT_EQ(curves()[192][v], 127) << "curve 192 raw " << v;
  }
}

TEST(VelocityCurves, EveryCurveStartsAtOneEndsAt127AndNeverFalls) {
  for (int curve = 0; curve < kCurveCount; ++curve) {
    const auto& c = curves()[curve];
    EXPECT_EQ(c[0], 1) << "curve " << curve;
    EXPECT_EQ(c[126], 127) << "curve " << curve;
    EXPECT_EQ(c[127], 127) << "curve " << curve;
    if (curve >= 97) {
      // Mirrored curves evaluate raw 0 and raw 1 at d = 128 and d = 127. Both give 127, so both
      // entries become 128 - 127 = 1.
      EXPECT_EQ(c[1], 1) << "curve " << curve;
    }
    for (int v = 1; v < kCurveLength; ++v) {
      ASSERT_LE(c[v - 1], c[v]) << "curve " << curve << " raw " << v;
      ASSERT_GE(c[v], 1);
      ASSERT_LE(c[v], 127);
    }
  }
}

// The base function evaluated with the C runtime's own functions, in double and in long double.
int referenceVelocity(int c, int d, bool longDouble) {
  // The exponent grows with c: 34 * 34 / 1100 is about 1.05 for c = 32, and 130 * 130 / 1100 about
  // 15.4 for c = 128.
  const double p = double((c + 2) * (c + 2)) * (1.0 / 1100.0);
  // Callers pass d from 1 to 128, so the logarithm below stays finite; d = 128 puts x just above 1
  // and relies on the upper clamp.
  const double x = double(d) * (1.0 / 127.0);
  const long double y = longDouble ? 127.0L * std::exp2((long double)p * std::log2((long double)x))
                                   : (long double)(127.0 * std::exp2(p * std::log2(x)));
  // The fraction is cut off, not rounded: c = 32 and d = 64 give about 61.8, hence 61. Results
  // near a whole number are therefore sensitive to precision, which is why two precisions are
  // compared.
  const auto velocity = static_cast<int>(y);
  return velocity < 1 ? 1 : (velocity > 127 ? 127 : velocity);
}

TEST(VelocityCurves, EveryEntryAgreesWithTheRuntimesPowerInDoubleAndLongDouble) {
  for (bool longDouble : {false, true}) {
    int differences = 0;
    for (int curve = 0; curve < kCurveCount; ++curve) {
      for (int v = 0; v < kCurveLength; ++v) {
        const int expected = curve <= 96 ? referenceVelocity(128 - curve, v + 1, longDouble)
                                         : 128 - referenceVelocity(curve - 65, 128 - v, longDouble);
        if (curves()[curve][v] != expected) {
          ++differences;
          ADD_FAILURE() << "curve " << curve << " raw " << v << ": " << curves()[curve][v] << " against "
                        << expected << (longDouble ? " (long double)" : " (double)");
        }
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

} // namespace
