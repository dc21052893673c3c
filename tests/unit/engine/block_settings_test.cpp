// What a block reads from the parameter table: the start values in the form the sample steps use,
// and host values that are not numbers or lie where they would fault, made safe.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/block_settings.h"

namespace {

// The table as an effect has it right after construction.
struct StartTable : ParameterTable {
  // Start values are loaded after the defaults, so they win where both set a parameter. The two
  // can differ: the note starts at 36, but a non-number there falls back to the default of 38.
  StartTable() {
    loadDefaults();
    loadStartValues();
  }
};

// EXPECT_EQ compares exactly, so the expected numbers are written as formulas in double;
// double(1.9f) keeps the float's rounding, which a plain 1.9 would not. Headroom 277 gives the
// divisor 2.235, and channel 10 becomes the low digit 9 of both status bytes.
TEST(BlockSettings, StartValues) {
  const BlockSettings s = readBlockSettings(StartTable(), 1.0f);
  EXPECT_EQ(s.filterType, 2);
  EXPECT_EQ(s.inputGain, 1.0 + double(1.9f) * 3.0);
  EXPECT_EQ(s.peakScan, 120);
  EXPECT_EQ(s.maskTime, 400);
  EXPECT_EQ(s.thresholdLevel, 22 * 0.0003);
  EXPECT_EQ(s.slopeTerm, 23 * 0.003);
  EXPECT_EQ(s.envelopeDivisor, (512.0 - 277.0) * 0.001 + 2.0);
  EXPECT_EQ(s.velocityScale, 143.0);
  EXPECT_FALSE(s.mute);
  EXPECT_EQ(s.curve, 96);
  EXPECT_EQ(s.noteOnStatus, 0x99);
  EXPECT_EQ(s.noteOffStatus, 0x89);
  EXPECT_EQ(s.note, 36);
  EXPECT_EQ(s.noteOffDelay, 6000);
  EXPECT_EQ(s.scopeZoom, 10.0);
  EXPECT_EQ(s.monitor, MonitorSource::kSilent);
}

TEST(BlockSettings, NoteOffDelayFollowsTheRate) {
  struct Case {
    float rateRatio;
    float length;
    std::int32_t delay;
  };
  for (const Case& c : {Case{48000.0f / 44100.0f, 24, 6530}, Case{2.0f, 24, 12000}, Case{0.5f, 24, 3000},
                        Case{1.0f, 1, 250}, Case{1.0f, 100, 25000}}) {
    StartTable table;
    table.setValue(kLength, c.length);
    EXPECT_EQ(readBlockSettings(table, c.rateRatio).noteOffDelay, c.delay) << c.rateRatio << " " << c.length;
  }
}

// Mute wins over the trigger switch, and a fraction such as 0.25 already counts as on. With both
// at 0 the monitor carries the conditioned signal.
TEST(BlockSettings, MonitorSwitches) {
  struct Case {
    float mute, trigger;
    MonitorSource source;
  };
  for (const Case& c : {Case{1, 0, MonitorSource::kSilent}, Case{1, 1, MonitorSource::kSilent},
                        Case{0.5f, 0, MonitorSource::kSilent}, Case{0, 1, MonitorSource::kRawInput},
                        Case{0, 0.25f, MonitorSource::kRawInput}, Case{0, 0, MonitorSource::kConditioned}}) {
    StartTable table;
    table.setValue(kMonitorMute, c.mute);
    table.setValue(kMonitorTrigger, c.trigger);
    EXPECT_EQ(readBlockSettings(table, 1.0f).monitor, c.source) << c.mute << " " << c.trigger;
  }
}

// Whatever a host stores: non-numbers read as the default, and values that would reach outside a
// table or the MIDI byte range, or make the envelope divisor 0, are limited.
TEST(BlockSettings, HostValuesThatWouldFaultAreMadeSafe) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    int index;
    float value;
    // One pointer type reads fields of different types: the lambdas below capture nothing, so they
    // convert to it, and they cast where the field is not an int.
    int (*read)(const BlockSettings&);
    int expected;
  };
  auto filterType = [](const BlockSettings& s) { return s.filterType; };
  auto curve = [](const BlockSettings& s) { return s.curve; };
  auto noteOn = [](const BlockSettings& s) { return int(s.noteOnStatus); };
  auto noteOff = [](const BlockSettings& s) { return int(s.noteOffStatus); };
  auto note = [](const BlockSettings& s) { return int(s.note); };
  auto delay = [](const BlockSettings& s) { return int(s.noteOffDelay); };
  auto peakScan = [](const BlockSettings& s) { return s.peakScan; };
  auto maskTime = [](const BlockSettings& s) { return s.maskTime; };
  auto mute = [](const BlockSettings& s) { return int(s.mute); };
  // Filter type differs from the rest: -1 becomes 4, just as 7 does, instead of going to the
  // nearest limit. Fractions are cut, so channel 1.9 is channel 1. Channels count from 1, and 0
  // gives the same status byte as 1. Peak scan is held to the int range, since converting a larger
  // float to int would be undefined.
  const Case cases[] = {
      {kFilterType, kNaN, filterType, 2},
      {kFilterType, 7, filterType, 4},
      {kFilterType, -1, filterType, 4},
      {kFilterType, 1e20f, filterType, 4},
      {kFilterType, 3.9f, filterType, 3},
      {kFilterType, -kInf, filterType, 2},
      {kCurve, 191.7f, curve, 191},
      {kCurve, 193, curve, 192},
      {kCurve, -0.5f, curve, 0},
      {kCurve, -7, curve, 0},
      {kCurve, kNaN, curve, 96},
      {kCurve, 1e30f, curve, 192},
      {kChannel, 0, noteOn, 0x90},
      {kChannel, 0, noteOff, 0x80},
      {kChannel, 16, noteOn, 0x9F},
      {kChannel, 300, noteOn, 0x9F},
      {kChannel, kNaN, noteOn, 0x99},
      {kChannel, 1.9f, noteOn, 0x90},
      {kNote, -5, note, 0},
      {kNote, 300, note, 127},
      {kNote, 36.9f, note, 36},
      {kNote, kInf, note, 38},
      {kLength, -3, delay, 0},
      {kLength, 1e30f, delay, 1 << 30},
      {kLength, kNaN, delay, 6000},
      {kPeakScan, kInf, peakScan, 120},
      {kPeakScan, 1e20f, peakScan, 2147483647},
      {kPeakScan, -1e20f, peakScan, -2147483647 - 1},
      {kMaskTime, kNaN, maskTime, 400},
      {kMute, kNaN, mute, 0},
      {kMute, -1, mute, 1},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps an earlier bad value from affecting the next one.
    StartTable table;
    table.setValue(c.index, c.value);
    EXPECT_EQ(c.read(readBlockSettings(table, 1.0f)), c.expected)
        << "index " << c.index << " value " << c.value;
  }
}

// The divisor is (512 - headroom) * 0.001 + 2. Without the limit, headroom 2512 would make it 0
// and larger values would make it negative. Below 512 the formula applies as it stands: -488 gives
// 1000 * 0.001 + 2, which is 3.
TEST(BlockSettings, HeadroomAboveItsMaximumCountsAsTheMaximum) {
  for (float headroom : {512.0f, 2512.0f, 5000.0f, 1e38f}) {
    StartTable table;
    table.setValue(kHeadroom, headroom);
    EXPECT_EQ(readBlockSettings(table, 1.0f).envelopeDivisor, 2.0) << headroom;
  }
  StartTable table;
  table.setValue(kHeadroom, -488.0f);
  EXPECT_EQ(readBlockSettings(table, 1.0f).envelopeDivisor, 3.0);
}

// Infinity counts as a non-number, but 1e30 is finite and comes back unchanged, so a caller still
// has to limit the range itself.
TEST(UsableValue, NonNumbersReadAsTheDefault) {
  StartTable table;
  table.setValue(kFilterFreq, std::numeric_limits<float>::quiet_NaN());
  table.setValue(kResonance, -std::numeric_limits<float>::infinity());
  table.setValue(kThreshold, 1e30f);
  EXPECT_EQ(usableValue(table, kFilterFreq), 6492.0f);
  EXPECT_EQ(usableValue(table, kResonance), 680.0f);
  EXPECT_EQ(usableValue(table, kThreshold), 1e30f);
  EXPECT_EQ(usableValue(table, kNote), 36.0f);
}

} // namespace
