// The 25 parameters as the host sees them: normalised start values, the host's round trip, and
// indices outside the table.
#include <cmath>
#include <limits>

#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"

namespace {

struct StartValue {
  VstInt32 index;
  float plain;
  float maximum;
};

// Plain start value and maximum of every parameter but the spare one (whose range is the module's
// own), by the index hosts know it by: the numbering is part of the interface.
constexpr StartValue kStartValues[] = {
    {1, 36, 127}, {2, 10, 16},   {3, 24, 100},  {4, 1, 1},         {5, 0, 1},       {6, 0, 1},
    {7, 4, 100},  {8, 22, 256},  {9, 120, 512}, {10, 23, 100},     {11, 277, 512},  {12, 3, 100},
    {13, 1, 1},   {14, 0, 1},    {15, 0, 1},    {16, 6492, 20000}, {17, 680, 924},  {18, 2, 4},
    {19, 0, 1},   {20, 10, 100}, {21, 61, 191}, {22, 40, 191},     {23, 400, 1000}, {24, 96, 192},
};

using Parameters = HostedEffect;

TEST_F(Parameters, StartAtTheirStartValuesOverTheirMaxima) {
  for (const StartValue& start : kStartValues) {
    EXPECT_FLOAT_EQ(host.getParameter(start.index), start.plain / start.maximum)
        << "parameter " << start.index;
  }
  float spare = host.getParameter(kSpare);
  EXPECT_TRUE(std::isfinite(spare));
}

TEST_F(Parameters, GiveBackWhatTheHostSet) {
  for (float normalised : {0.0f, 0.125f, 0.5f, 0.9f, 1.0f}) {
    for (VstInt32 index = 0; index < kParameterCount; ++index) {
      host.setParameter(index, normalised);
      EXPECT_FLOAT_EQ(host.getParameter(index), normalised) << "parameter " << index;
    }
  }
}

// setParameter stores its own value and nothing else: no dependent parameter follows it.
TEST_F(Parameters, EachSetsOnlyItself) {
  for (VstInt32 index = 0; index < kParameterCount; ++index) {
    float before[kParameterCount];
    for (VstInt32 i = 0; i < kParameterCount; ++i) {
      before[i] = host.getParameter(i);
    }
    const float value = before[index] == 0.3f ? 0.6f : 0.3f;
    host.setParameter(index, value);
    for (VstInt32 i = 0; i < kParameterCount; ++i) {
      EXPECT_FLOAT_EQ(host.getParameter(i), i == index ? value : before[i])
          << "parameter " << i << " after setting " << index;
    }
  }
}

// The host's value is not limited to the parameter's range: 0 for the channel stays 0.
TEST_F(Parameters, AreNotClampedToTheirMinimum) {
  host.setParameter(kChannel, 0.0f);
  EXPECT_EQ(host.getParameter(kChannel), 0.0f);
}

TEST_F(Parameters, OutsideTheTableAreIgnoredAndReadAsZero) {
  for (VstInt32 index = 0; index < kParameterCount; ++index) {
    host.setParameter(index, 0.25f);
  }
  host.clearCalls();
  for (VstInt32 outside : {-1, 25, 26, 199, 200, 1000, std::numeric_limits<VstInt32>::min(),
                           std::numeric_limits<VstInt32>::max()}) {
    host.setParameter(outside, 0.75f);
    EXPECT_EQ(host.getParameter(outside), 0.0f) << "index " << outside;
  }
  for (VstInt32 index = 0; index < kParameterCount; ++index) {
    EXPECT_FLOAT_EQ(host.getParameter(index), 0.25f) << "parameter " << index;
  }
  EXPECT_TRUE(host.calls().empty());
}

} // namespace
