// The detector on synthetic strokes: when a stroke arms a hit, when its notes go out and with which
// bytes, what holds notes back, and what the detector leaves for the scope.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/unit/engine/engine_rig.h"

namespace {

constexpr std::size_t kStrokeAt = 1000; // well past the windows that open once at start-up

TEST(StartUp, TheClockPassesTheCapOnTheThirdSampleWithoutANote) {
  EngineRig rig;
  rig.run(std::vector<float>(3, 0.0f));
  EXPECT_EQ(rig.engine->sampleClock, 1.0f);
  EXPECT_EQ(rig.engine->clockWrapValue, 0.0f);
  EXPECT_TRUE(rig.notes.messages.empty());
  EXPECT_EQ(rig.capture().scopeRedraw.get(), ScopeRedraw::kRedrawRequested);
}

// At rates up to 44100 Hz every sample is processed, so the note-on comes exactly kPeakScan clock
// units after the arming sample, which is the sample after the stroke's peak.
TEST(NoteTiming, NoteOnAfterThePeakScanAndNoteOffAfterTheLength) {
  struct Case {
    float sampleRate;
    int blockSize;
    std::int64_t scanSamples;  // kPeakScan 120 at this rate
    std::int32_t noteOffDelay; // kLength 24 x 250 at this rate
  };
  for (const Case& c : {Case{44100, 64, 120, 6000}, Case{44100, 1, 120, 6000}, Case{44100, 4096, 120, 6000},
                        Case{44100, 100, 120, 6000}, Case{22050, 64, 60, 3000}, Case{11025, 37, 30, 1500}}) {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize);
    EngineRig rig(c.sampleRate);
    rig.run(signalWith(12000, {{kStrokeAt}}), c.blockSize);
    const auto ons = rig.noteOns();
    const auto offs = rig.noteOffs();
    ASSERT_EQ(ons.size(), 1u);
    ASSERT_EQ(offs.size(), 1u);
    const std::int64_t armedAt = kStrokeAt + 1;
    EXPECT_EQ(ons[0].position(), armedAt + c.scanSamples);
    EXPECT_EQ(ons[0].message.deltaFrames, (armedAt + c.scanSamples) % c.blockSize);
    // The note-off goes out in the block that holds its sample.
    EXPECT_EQ(offs[0].position(), ons[0].position() + c.noteOffDelay);
    EXPECT_EQ(offs[0].message.deltaFrames, offs[0].position() % c.blockSize);
    EXPECT_TRUE(rig.everyMessageInsideItsBlock());
    EXPECT_EQ(ons[0].message.status, 0x99);
    EXPECT_EQ(offs[0].message.status, 0x89);
    EXPECT_EQ(ons[0].message.data1, 36);
    EXPECT_EQ(offs[0].message.data1, 36);
    EXPECT_EQ(offs[0].message.data2, 0);
  }
}

// The raw peak inside the window, times (gain x 4 + 127), limited to 127, through the curve.
TEST(Velocity, RawPeakInTheWindowThroughTheCurve) {
  struct Case {
    float scanPeak;
    float velocityGain;
    float curve;
    int rawVelocity;
    int curveUsed;
  };
  for (const Case& c :
       {Case{0.5f, 4, 96, 71, 96}, Case{1.0f, 4, 96, 127, 96}, Case{-0.25f, 4, 96, 35, 96},
        Case{0.1f, 100, 0, 52, 0}, Case{0.5f, 4, 191.7f, 71, 191}, Case{0.5f, 4, 500, 71, 192},
        Case{0.5f, 4, -3, 71, 0}, Case{0.5f, 4, NAN, 71, 96}, Case{50.0f, 4, 96, 127, 96}}) {
    SCOPED_TRACE(testing::Message() << "scan peak " << c.scanPeak << ", curve " << c.curve);
    EngineRig rig;
    rig.parameters.setValue(kVelocityGain, c.velocityGain);
    rig.parameters.setValue(kCurve, c.curve);
    Stroke stroke{kStrokeAt};
    stroke.scanPeak = c.scanPeak;
    rig.run(signalWith(3000, {stroke}));
    ASSERT_EQ(rig.noteOns().size(), 1u);
    EXPECT_EQ(rig.engine->display.lastRawVelocity.get(), c.rawVelocity);
    const int velocity = rig.engine->velocityCurves[c.curveUsed][c.rawVelocity];
    EXPECT_EQ(rig.engine->display.lastVelocity.get(), velocity);
    EXPECT_EQ(rig.noteOns()[0].message.data2, velocity);
  }
}

TEST(Velocity, APeakScanBelowOneSendsTheNoteInTheArmingSampleWithVelocityOne) {
  EngineRig rig;
  rig.parameters.setValue(kPeakScan, 0.5f);
  rig.run(signalWith(3000, {{kStrokeAt}}));
  ASSERT_EQ(rig.noteOns().size(), 1u);
  EXPECT_EQ(rig.noteOns()[0].position(), static_cast<std::int64_t>(kStrokeAt + 1));
  EXPECT_EQ(rig.engine->display.lastRawVelocity.get(), 0);
  EXPECT_EQ(rig.noteOns()[0].message.data2, 1);
}

// In silence after start-up the envelope rests at kSlope x 0.003 / 2.235 (0.0309): a stroke's
// post-peak level must be above it, above the threshold, after the mask time, and its peak must give
// some velocity.
TEST(Arming, ThresholdEnvelopeMaskVelocityAndDecayDecideWhichStrokesCount) {
  struct Case {
    const char* what;
    std::vector<float> signal;
    float threshold;
    float slope;
    std::size_t notes;
  };
  std::vector<float> decaying(20000, 0.0f);
  for (std::size_t i = 0; i < 12000; ++i) { // each peak a little lower than the one before
    decaying[kStrokeAt + i] =
        static_cast<float>(0.9 * std::exp(-double(i) / 3000.0) * std::sin(double(i) * 0.16));
  }
  const Case cases[] = {
      {"below the threshold", signalWith(3000, {{kStrokeAt, 0.11f}}), 200, 23, 0},
      {"above the threshold", signalWith(3000, {{kStrokeAt, 0.13f}}), 200, 23, 1},
      {"above the threshold, below the envelope", signalWith(3000, {{kStrokeAt, 0.04f}}), 22, 23, 0},
      {"above the envelope", signalWith(3000, {{kStrokeAt, 0.07f}}), 22, 23, 1},
      {"too weak for any velocity", signalWith(3000, {{kStrokeAt, 0.005f}}), 0, 0, 0},
      {"just strong enough for a velocity", signalWith(3000, {{kStrokeAt, 0.01f}}), 0, 0, 1},
      {"second stroke inside the mask time", signalWith(5000, {{kStrokeAt}, {kStrokeAt + 300}}), 22, 23, 1},
      {"second stroke after the mask time", signalWith(5000, {{kStrokeAt}, {kStrokeAt + 450}}), 22, 23, 2},
      {"a decaying stroke", decaying, 22, 23, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRig rig;
    rig.parameters.setValue(kThreshold, c.threshold);
    rig.parameters.setValue(kSlope, c.slope);
    rig.run(c.signal);
    rig.runUntilNoNoteOffIsOwed();
    EXPECT_EQ(rig.noteOns().size(), c.notes);
    EXPECT_EQ(rig.noteOffs().size(), c.notes);
  }
}

TEST(Arming, TwoStrokesWithinTheNoteLengthGiveTwoOverlappingNotes) {
  EngineRig rig;
  rig.run(signalWith(12000, {{kStrokeAt}, {kStrokeAt + 1000}}), 256);
  const auto ons = rig.noteOns();
  const auto offs = rig.noteOffs();
  ASSERT_EQ(ons.size(), 2u);
  ASSERT_EQ(offs.size(), 2u);
  EXPECT_EQ(ons[1].position() - ons[0].position(), 1000);
  EXPECT_GT(offs[0].position(), ons[1].position());
  EXPECT_EQ(ons[0].message.data1, ons[1].message.data1);
}

TEST(Mute, HitsAreArmedButTheNoteWaitsUntilMuteIsCleared) {
  EngineRig rig;
  rig.parameters.setValue(kMute, 1.0f);
  rig.run(signalWith(kStrokeAt + 640, {{kStrokeAt}}));
  EXPECT_TRUE(rig.notes.messages.empty());
  EXPECT_FALSE(rig.engine->noteSent);
  EXPECT_LT(rig.engine->sampleClock, 640.0f); // the clock restarted at the hit
  rig.parameters.setValue(kMute, 0.0f);
  rig.run(std::vector<float>(64, 0.0f));
  ASSERT_EQ(rig.noteOns().size(), 1u);
  EXPECT_EQ(rig.noteOns()[0].message.deltaFrames, 0);
  EXPECT_EQ(rig.noteOns()[0].blockStart, static_cast<std::int64_t>(kStrokeAt + 640));
}

TEST(Polarity, TheLampTellsTheSignOfTheStrongestSampleBeforeTheNote) {
  for (float sign : {1.0f, -1.0f}) {
    EngineRig rig;
    Stroke stroke{kStrokeAt};
    stroke.peak = 0.5f * sign;
    stroke.scanPeak = 0.9f * sign;
    rig.run(signalWith(3000, {stroke}));
    ASSERT_EQ(rig.noteOns().size(), 1u);
    EXPECT_EQ(rig.engine->display.hitIndicators[0].get(), sign > 0 ? 1.0f : 0.0f);
    EXPECT_EQ(rig.capture().scopeMode.get(), ScopeMode::kScopeModeScope);
  }
}

// The hit restarts the clock at the sample after the peak; with zoom 10 clock units 0 to 9 share
// column 0, and what the last of them saw stays there: the raw input at clock 9 and the envelope.
TEST(Capture, EachColumnHoldsTheLastLevelAndEnvelopeOfItsClockSpan) {
  EngineRig rig;
  rig.parameters.setValue(kScopeZoom, 10.0f);
  std::vector<float> signal = signalWith(kStrokeAt + 60, {{kStrokeAt, 0.5f, 0.0f}});
  signal[kStrokeAt + 1 + 4] = -0.7f;
  signal[kStrokeAt + 1 + 9] = -0.3f;
  rig.run(signal);
  EXPECT_EQ(rig.capture().levelTrace[0].get(), 0.3f);
  EXPECT_EQ(rig.capture().levelTrace[1].get(), 0.0f);
  // The post-peak after clock 4 renewed the envelope from the hit's three starting values.
  const double start = float(23 * 0.003);
  EXPECT_EQ(rig.capture().envelopeTrace[0].get(), float((start + start + 23 * 0.003) / 2.235));
  EXPECT_EQ(rig.engine->sampleClock, 59.0f);
}

// A host can set the zoom below its minimum; columns beyond the arrays are left out (the sanitizer
// build checks the bounds) and detection goes on.
TEST(Capture, ColumnsOutsideTheArraysAreNotWritten) {
  for (float zoom : {0.5f, 0.01f, 0.0f, -3.0f, 1e-30f, NAN, INFINITY}) {
    SCOPED_TRACE(zoom);
    EngineRig rig;
    rig.parameters.setValue(kScopeZoom, zoom);
    rig.run(signalWith(40000, {{kStrokeAt}, {30000}}));
    EXPECT_EQ(rig.noteOns().size(), 2u);
  }
  EngineRig rig;
  rig.parameters.setValue(kScopeZoom, 0.5f); // clock 16384 is the last one inside
  rig.run(std::vector<float>(16400, 0.0f));
  EXPECT_EQ(rig.capture().levelTrace[kCaptureColumns - 1].get(), 2e-13f);
}

TEST(Margin, RelaxesBackToOneAndAsksForRedrawsMeanwhile) {
  EngineRig rig;
  rig.run(signalWith(1200, {{kStrokeAt}}));
  EXPECT_LT(rig.engine->display.triggerMargin.get(), 1.0f);
  rig.capture().scopeRedraw.set(ScopeRedraw::kRedrawNone);
  rig.run(std::vector<float>(64, 0.0f));
  EXPECT_EQ(rig.capture().scopeRedraw.get(), ScopeRedraw::kRedrawRequested);
  rig.run(std::vector<float>(600000, 0.0f), 4096);
  EXPECT_EQ(rig.engine->display.triggerMargin.get(), 1.0f);
  rig.capture().scopeRedraw.set(ScopeRedraw::kRedrawNone);
  rig.run(std::vector<float>(100, 0.0f));
  EXPECT_EQ(rig.capture().scopeRedraw.get(), ScopeRedraw::kRedrawNone);
}

// The editor's thread asks; the next block restarts, once, over whatever clock the last block left.
TEST(Restart, AStepRestartTakesEffectAtTheNextBlockOnce) {
  EngineRig rig;
  rig.run(std::vector<float>(500, 0.0f));
  const float clock = rig.engine->sampleClock;
  rig.engine->restartDetection(121.0f);
  EXPECT_EQ(rig.engine->sampleClock, clock);
  rig.engine->envelope = rig.engine->envelopeBack1 = rig.engine->envelopeBack2 = 0.5f;
  rig.run({});
  EXPECT_EQ(rig.engine->sampleClock, 121.0f);
  for (float envelope : {rig.engine->envelope, rig.engine->envelopeBack1, rig.engine->envelopeBack2}) {
    EXPECT_EQ(envelope, 0.0f);
  }
  rig.engine->sampleClock = 777.0f;
  rig.run({});
  EXPECT_EQ(rig.engine->sampleClock, 777.0f); // applied once only
  for (float wild : {NAN, INFINITY, 1e30f}) {
    rig.engine->restartDetection(wild);
    rig.run({});
    EXPECT_EQ(rig.engine->sampleClock, 32001.0f);
  }
  rig.engine->restartDetection(-5.0f);
  rig.run({});
  EXPECT_EQ(rig.engine->sampleClock, 0.0f);
}

TEST(Resume, ResetsClearThePendingNoteAndThePolarityLamp) {
  EngineRig rig;
  rig.parameters.setValue(kMute, 1.0f);
  rig.run(signalWith(1100, {{kStrokeAt}}));
  ASSERT_FALSE(rig.engine->noteSent);
  rig.engine->display.hitIndicators[0].set(1.0f);
  const float clock = rig.engine->sampleClock;
  rig.engine->resumeResets();
  EXPECT_EQ(rig.engine->display.hitIndicators[0].get(), 0.0f); // the lamp at once
  rig.run({});
  EXPECT_TRUE(rig.engine->noteSent);
  EXPECT_EQ(rig.engine->polarityTracker.trackerMax, 0.0f);
  EXPECT_EQ(rig.engine->sampleClock, clock);
}

// A shorter note after a long one ends first: the queue keeps the note-offs in the order of their
// samples, not of their notes.
TEST(NoteOffQueue, AShorterLaterNoteEndsFirst) {
  EngineRig rig;
  rig.parameters.setValue(kLength, 100.0f); // 25000 samples
  rig.run(signalWith(2000, {{kStrokeAt}}), 500);
  rig.parameters.setValue(kLength, 1.0f); // 250 samples
  rig.run(signalWith(2000, {{kStrokeAt}}), 500);
  rig.runUntilNoNoteOffIsOwed();
  const auto ons = rig.noteOns();
  const auto offs = rig.noteOffs();
  ASSERT_EQ(ons.size(), 2u);
  ASSERT_EQ(offs.size(), 2u);
  EXPECT_EQ(offs[0].position(), ons[1].position() + 250);
  EXPECT_EQ(offs[1].position(), ons[0].position() + 25000);
  EXPECT_TRUE(rig.everyMessageInsideItsBlock());
}

} // namespace
