/*
 * Compares the deterministic tan, cos, log2 and exp2 with the long double functions of the
 * standard library. A table pairs each function under test with its reference and a range; the
 * sweep walks the table and keeps the worst error it meets, in units of the last place, with the
 * argument that gave it. Two further tests use no tolerance: one demands exact equality where the
 * result is known, the other the limits or NaN at the edges of the domain. The tests share
 * constants but no state, so their order does not matter.
 */
#include "engine/deterministic_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Error in units of the last place of the double nearest the reference; the long double reference
// carries 11 more bits, so a correctly rounded result shows at most a little over 0.5.
double ulpError(double value, long double reference) {
  const double nearest = double(reference);
  // A double with exponent e has neighbours 2^(e - 52) apart: for a reference of 1.5, e is 0 and
  // the unit 2^-52. This holds for normal numbers; subnormals are spaced 2^-1074 throughout.
  const double ulp = std::ldexp(1.0, std::ilogb(nearest) - 52);
  return double(std::fabs((long double)value - reference) / ulp);
}

struct AccuracyCase {
  const char* what;
  double (*function)(double);
  long double (*reference)(long double);
  double from;
  double to;
};

// std::tan is an overload set; a wrapper with one signature fixes the long double version and
// gives the table a plain function pointer.
long double referenceTan(long double x) {
  return std::tan(x);
}
long double referenceCos(long double x) {
  return std::cos(x);
}
long double referenceLog2(long double x) {
  return std::log2(x);
}
long double referenceExp2(long double x) {
  return std::exp2(x);
}

// The ranges the filter design and the velocity curves use, and some way beyond.
const AccuracyCase kAccuracyCases[] = {
    {"tan, pass-section angles", deterministicTan, referenceTan, 0.0014, 1.5707},
    {"tan, negative and beyond", deterministicTan, referenceTan, -40.0, 40.0},
    {"cos, notch angles", deterministicCos, referenceCos, 0.0028, 2.85},
    {"cos, negative and beyond", deterministicCos, referenceCos, -1000.0, 1000.0},
    {"log2, curve arguments", deterministicLog2, referenceLog2, 1.0 / 127, 128.0 / 127},
    {"log2, wide", deterministicLog2, referenceLog2, 1e-300, 1e300},
    {"exp2, curve arguments", deterministicExp2, referenceExp2, -108.0, 0.12},
    {"exp2, wide", deterministicExp2, referenceExp2, -1000.0, 1000.0},
};

TEST(DeterministicMath, ResultsAreCorrectlyRoundedOverTheUsedRanges) {
  constexpr int kSteps = 200000;
  for (const AccuracyCase& c : kAccuracyCases) {
    const bool geometric = c.from > 0 && c.to / c.from > 1e6;
    double worst = 0.0;
    double worstAt = c.from;
    for (int i = 0; i <= kSteps; ++i) {
      const double t = double(i) / kSteps;
      const double x = geometric ? c.from * std::pow(c.to / c.from, t) : c.from + (c.to - c.from) * t;
      const long double reference = c.reference(x);
      // Zero has no exponent to measure an error in. The sweep meets it at tan(0), halfway from
      // -40 to 40; the exact cases check that point by equality.
      if (reference == 0) {
        continue;
      }
      const double error = ulpError(c.function(x), reference);
      if (error > worst) {
        worst = error;
        worstAt = x;
      }
    }
    EXPECT_LE(worst, 0.501) << c.what << " at " << worstAt;
  }
}

TEST(DeterministicMath, ExactCasesAreExact) {
  // From the smallest subnormal, 2^-1074, to the largest finite power of two.
  for (int k = -1074; k <= 1023; ++k) {
    const double power = std::ldexp(1.0, k);
    ASSERT_EQ(deterministicExp2(k), power) << k;
    ASSERT_EQ(deterministicLog2(power), k) << k;
  }
  EXPECT_EQ(deterministicTan(0.0), 0.0);
  EXPECT_EQ(deterministicCos(0.0), 1.0);
  // The next term of the series, x^3 / 3, is far below half a place here, so the nearest double is
  // the argument itself.
  EXPECT_EQ(deterministicTan(1e-300), 1e-300);
  EXPECT_EQ(deterministicCos(std::numbers::pi / 3), std::cos(std::numbers::pi / 3));
}

TEST(DeterministicMath, ValuesOutsideTheDomainGiveTheLimitsOrNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(deterministicTan(nan)));
  EXPECT_TRUE(std::isnan(deterministicTan(kInfinity)));
  EXPECT_TRUE(std::isnan(deterministicTan(1e7))); // too far to reduce exactly
  EXPECT_TRUE(std::isnan(deterministicCos(-kInfinity)));
  EXPECT_TRUE(std::isnan(deterministicCos(-1e7)));
  // Still within reach of the reduction, so the limit lies somewhere between 8e5 and 1e7.
  EXPECT_FALSE(std::isnan(deterministicCos(8e5)));
  EXPECT_TRUE(std::isnan(deterministicLog2(nan)));
  EXPECT_TRUE(std::isnan(deterministicLog2(-1.0)));
  EXPECT_EQ(deterministicLog2(0.0), -kInfinity);
  EXPECT_EQ(deterministicLog2(kInfinity), kInfinity);
  EXPECT_TRUE(std::isnan(deterministicExp2(nan)));
  EXPECT_EQ(deterministicExp2(-1100.0), 0.0);
  EXPECT_EQ(deterministicExp2(1024.0), kInfinity);
  EXPECT_EQ(deterministicExp2(kInfinity), kInfinity);
  EXPECT_EQ(deterministicExp2(-kInfinity), 0.0);
  EXPECT_EQ(deterministicExp2(-1074.5), std::exp2(-1074.5)); // rounds once into the subnormals
}

} // namespace
