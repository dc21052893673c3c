#include "engine/deterministic_math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// pi/2 in three parts. The first two have 33 significant bits, so that k times them is exact for
// every quadrant count k below 2^20.
constexpr double kHalfPiHigh = 0x1.921fb544p+0;
constexpr double kHalfPiMiddle = 0x1.0b4611a6p-34;
constexpr double kHalfPiLow = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kReductionLimit = 0x1p19 * kHalfPiHigh;

constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;
constexpr std::uint64_t kMantissaBits = (std::uint64_t{1} << 52) - 1;
constexpr int kExponentBias = 1023;

// The series are summed in double-double arithmetic (an unevaluated sum high + low carrying about
// 106 bits), so that the one rounding to double at the end is the only error that shows.
struct DoubleDouble {
  double high;
  double low;
};

constexpr DoubleDouble kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr DoubleDouble kLog2E{0x1.71547652b82fep+0, 0x1.777d0ffda0d24p-56};

// a + b exactly, when |a| >= |b|.
DoubleDouble quickTwoSum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// a + b exactly, in any order of magnitude.
DoubleDouble twoSum(double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// a * b exactly, by splitting both factors into halves of 26 bits (no fused multiply-add).
DoubleDouble twoProduct(double a, double b) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double aScaled = kSplitter * a;
  const double aHigh = aScaled - (aScaled - a);
  const double aLow = a - aHigh;
  const double bScaled = kSplitter * b;
  const double bHigh = bScaled - (bScaled - b);
  const double bLow = b - bHigh;
  const double product = a * b;
  return {product, ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble sum = twoSum(a.high, b.high);
  const DoubleDouble lows = twoSum(a.low, b.low);
  sum = quickTwoSum(sum.high, sum.low + lows.high);
  return quickTwoSum(sum.high, sum.low + lows.low);
}

DoubleDouble negate(DoubleDouble a) {
  return {-a.high, -a.low};
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble product = twoProduct(a.high, b.high);
  return quickTwoSum(product.high, product.low + (a.high * b.low + a.low * b.high));
}

DoubleDouble divide(DoubleDouble a, DoubleDouble b) {
  const double quotient = a.high / b.high;
  const DoubleDouble remainder = add(a, negate(multiply({quotient, 0.0}, b)));
  return quickTwoSum(quotient, remainder.high / b.high);
}

DoubleDouble divide(DoubleDouble a, double b) {
  return divide(a, DoubleDouble{b, 0.0});
}

double magnitude(double x) {
  return x < 0 ? -x : x;
}

// Nearest whole number, ties to even, for |x| < 2^51: adding 1.5 * 2^52 leaves no fraction bits.
double nearestWhole(double x) {
  constexpr double kShift = 0x1.8p+52;
  return (x + kShift) - kShift;
}

// 2^n for n in -1022..1023, built from its bits.
double powerOfTwo(int n) {
  return std::bit_cast<double>(std::uint64_t(n + kExponentBias) << 52);
}

// x * 2^n with a single rounding, also when the result is subnormal; |n| up to about 2000.
double scaleByPowerOfTwo(double x, int n) {
  if (n > 1023) {
    return x * powerOfTwo(1023) * powerOfTwo(n - 1023);
  }
  if (n < -1022) {
    return x * powerOfTwo(n + 54) * powerOfTwo(-54);
  }
  return x * powerOfTwo(n);
}

// Taylor series of sin (first = 1) or cos (first = 0) for |r| up to about pi/4: terms to r^24,
// each from the one before, summed in double-double.
DoubleDouble sineOrCosineSeries(DoubleDouble r, int first) {
  const DoubleDouble z = multiply(r, r);
  DoubleDouble term = first == 1 ? r : DoubleDouble{1.0, 0.0};
  DoubleDouble sum = term;
  for (int n = first + 2; n <= 24; n += 2) {
    term = negate(divide(multiply(term, z), double((n - 1) * n)));
    sum = add(sum, term);
  }
  return sum;
}

// x = quadrant * pi/2 + remainder with |remainder| <= about pi/4; |x| at most kReductionLimit.
struct ReducedAngle {
  DoubleDouble remainder;
  int quadrant;
};

ReducedAngle reduceAngle(double x) {
  const double k = nearestWhole(x * kTwoOverPi);
  // Exact: x and k * kHalfPiHigh are close, and the product has no rounding.
  const double firstStep = x - k * kHalfPiHigh;
  const DoubleDouble secondStep = twoSum(firstStep, -(k * kHalfPiMiddle));
  const DoubleDouble remainder = add(secondStep, negate(twoProduct(k, kHalfPiLow)));
  return {remainder, static_cast<int>(k)};
}

} // namespace

double deterministicTan(double x) {
  if (!(magnitude(x) <= kReductionLimit)) {
    return kNaN;
  }
  const ReducedAngle angle = reduceAngle(x);
  const DoubleDouble sine = sineOrCosineSeries(angle.remainder, 1);
  const DoubleDouble cosine = sineOrCosineSeries(angle.remainder, 0);
  return (angle.quadrant & 1) == 0 ? divide(sine, cosine).high : -divide(cosine, sine).high;
}

double deterministicCos(double x) {
  if (!(magnitude(x) <= kReductionLimit)) {
    return kNaN;
  }
  const ReducedAngle angle = reduceAngle(x);
  const int quadrant = angle.quadrant & 3;
  const double value = sineOrCosineSeries(angle.remainder, quadrant & 1).high;
  return quadrant == 1 || quadrant == 2 ? -value : value;
}

double deterministicLog2(double x) {
  if (!(x >= 0)) {
    return kNaN;
  }
  if (x == 0) {
    return -kInfinity;
  }
  if (x == kInfinity) {
    return x;
  }
  int exponent = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p54;
    exponent = -54;
  }
  // x = m * 2^exponent with m in [sqrt(1/2), sqrt(2)], so that log(m) is small.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  exponent += static_cast<int>(bits >> 52) - kExponentBias;
  double m = std::bit_cast<double>((bits & kMantissaBits) | (std::uint64_t(kExponentBias) << 52));
  if (m > kSqrtTwo) {
    m *= 0.5;
    exponent += 1;
  }
  // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172: odd powers of s to s^49.
  const DoubleDouble s = divide(DoubleDouble{m - 1.0, 0.0}, twoSum(m, 1.0));
  const DoubleDouble z = multiply(s, s);
  DoubleDouble power = s;
  DoubleDouble sum = s;
  for (int n = 3; n <= 49; n += 2) {
    power = multiply(power, z);
    sum = add(sum, divide(power, double(n)));
  }
  const DoubleDouble log2M = multiply(add(sum, sum), kLog2E);
  return add(DoubleDouble{double(exponent), 0.0}, log2M).high;
}

double deterministicExp2(double x) {
  if (x != x) {
    return x;
  }
  if (x > 1024) {
    return kInfinity;
  }
  if (x < -1080) {
    return 0.0;
  }
  // 2^x = 2^k e^a with k whole and a = (x - k) log 2, |a| <= 0.347: Taylor terms to a^27.
  const double k = nearestWhole(x);
  const DoubleDouble a = multiply(DoubleDouble{x - k, 0.0}, kLn2);
  DoubleDouble term{1.0, 0.0};
  DoubleDouble sum = term;
  for (int n = 1; n <= 27; ++n) {
    term = divide(multiply(term, a), double(n));
    sum = add(sum, term);
  }
  return scaleByPowerOfTwo(sum.high, static_cast<int>(k));
}
