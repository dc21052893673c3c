// Input samples and rates a host may hand over that would fault or poison the detector for good.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/unit/engine/engine_rig.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(EnteringSamples, NonNumbersCountAsSilenceAndHugeValuesAreLimited) {
  EngineRig rig;
  rig.parameters.setValue(kMonitorTrigger, 1.0f); // the raw input on the monitor
  const std::vector<float> input = {
      kNaN, kInf, -kInf, 1e30f, -1e30f, 0.5f, -std::numeric_limits<float>::denorm_min()};
  const std::vector<float> output = rig.run(input);
  const std::vector<float> expected = {
      0.0f, 0.0f, 0.0f, 1e6f, -1e6f, 0.5f, -std::numeric_limits<float>::denorm_min()};
  EXPECT_EQ(output, expected);
}

// A burst of non-numbers or of samples near the float limit through the band-pass, then an
// ordinary stroke: nothing overflows into the filter or the envelope for good, so the stroke still
// becomes a note and the monitor stays finite. The huge burst is a stroke of its own.
TEST(EnteringSamples, ABurstOfBadSamplesDoesNotStopDetection) {
  struct Case {
    float bad;
    std::size_t notes;
  };
  for (const Case& c : {Case{kNaN, 1}, Case{kInf, 1}, Case{-kInf, 1}, Case{3e38f, 2}}) {
    const float bad = c.bad;
    SCOPED_TRACE(bad);
    EngineRig rig;
    rig.parameters.setValue(kFilterType, 2.0f);
    rig.parameters.setValue(kInputGain, 3.0f);
    rig.engine->designFilter(6492.0f, 680.0f, 924.0f, 2.0f, true);
    std::vector<float> signal = signalWith(6000, {{4000, 0.9f, 0.9f, 4}});
    for (std::size_t i = 500; i < 600; ++i) {
      signal[i] = bad;
    }
    const std::vector<float> output = rig.run(signal);
    for (float sample : output) {
      ASSERT_TRUE(std::isfinite(sample));
    }
    EXPECT_EQ(rig.noteOns().size(), c.notes);
    EXPECT_TRUE(std::isfinite(rig.engine->envelope));
  }
}

TEST(EnteringSamples, AFilterHistoryPoisonedFromOutsideIsClearedAtTheNextBlock) {
  EngineRig rig;
  rig.parameters.setValue(kFilterType, 3.0f);
  rig.engine->designFilter(6492.0f, 680.0f, 924.0f, 3.0f, true);
  rig.engine->filter.notchSection.y1 = kNaN;
  const std::vector<float> output = rig.run(std::vector<float>(64, 0.25f));
  for (float sample : output) {
    EXPECT_TRUE(std::isfinite(sample));
  }
}

TEST(SampleRate, RatesThatAreNoRatesCountAs44100) {
  for (float rate : {0.0f, -44100.0f, kNaN, kInf, -kInf, 0.5f, 1e-30f}) {
    TriggerEngine engine;
    EXPECT_EQ(engine.setSampleRate(rate), 44100.0f) << rate;
    EXPECT_EQ(engine.clockIncrement(), 1.0f);
    EXPECT_EQ(engine.display.rateRatio.get(), 1.0f);
  }
  TriggerEngine engine;
  EXPECT_EQ(engine.setSampleRate(88200.0f), 88200.0f);
  EXPECT_EQ(engine.clockIncrement(), 0.5f);
  EXPECT_EQ(engine.display.rateRatio.get(), 2.0f);
  EXPECT_EQ(engine.setSampleRate(1.0f), 1.0f);
  EXPECT_EQ(engine.clockIncrement(), 44100.0f);
}

// At 1 Hz the clock jumps by 44100 units a sample, straight past the cap every time.
TEST(SampleRate, TheLowestRateKeepsTheClockInRange) {
  EngineRig rig(1.0f);
  rig.run(signalWith(3000, {{1000}, {2000}}));
  EXPECT_LE(rig.engine->sampleClock, 32000.0f + 44100.0f);
  EXPECT_EQ(rig.processedCount, float(3000 % 64)); // every sample of the last block
}

TEST(Envelope, StaysFiniteWhateverTheSlope) {
  for (float slope : {3e38f, -3e38f}) {
    EngineRig rig;
    rig.parameters.setValue(kSlope, slope);
    rig.parameters.setValue(kHeadroom, 512.0f);
    std::vector<float> noise(20000);
    std::uint32_t seed = 7;
    for (float& sample : noise) {
      seed = seed * 1664525u + 1013904223u;
      sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    rig.run(noise);
    EXPECT_TRUE(std::isfinite(rig.engine->envelope)) << slope;
    EXPECT_TRUE(std::isfinite(rig.engine->display.triggerMargin.get())) << slope;
  }
}

// The length is cut to 2^30 samples: the note-off waits that long, then goes out where it belongs.
TEST(NoteOff, AHugeLengthIsCutTo2To30Samples) {
  EngineRig rig;
  rig.parameters.setValue(kLength, 1e30f);
  rig.run(signalWith(3000, {{1000}}), 4096);
  ASSERT_EQ(rig.noteOns().size(), 1u);
  const std::int64_t due = rig.noteOns()[0].position() + (1 << 30);
  rig.engine->passFrames(std::int32_t(due - rig.position - 100));
  rig.position = due - 100;
  rig.run(std::vector<float>(200, 0.0f), 200);
  ASSERT_EQ(rig.noteOffs().size(), 1u);
  EXPECT_EQ(rig.noteOffs()[0].position(), due);
  EXPECT_EQ(rig.noteOffs()[0].message.deltaFrames, 100);
}

} // namespace
