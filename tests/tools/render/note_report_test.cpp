/*
 * Checks how sent MIDI events become report rows: the raw velocities that could have given a
 * note's velocity, the pairing of note-ons with note-offs, and the CSV text. The first two share
 * one table of velocity curves. Throughout, -1 stands for a value that does not exist.
 */
#include "tools/vorix-render/note_report.h"

#include <gtest/gtest.h>

namespace {

// Built on first use and then shared, so the tests must leave its contents alone.
VelocityCurveTable& curves() {
  static VelocityCurveTable table;
  static bool built = false;
  if (!built) {
    buildVelocityCurves(table);
    built = true;
  }
  return table;
}

// Whatever the curve, the range given for a note's velocity holds the raw velocity it came from and
// nothing that maps elsewhere.
TEST(RawVelocity, TheRangeHoldsExactlyTheRawVelocitiesOfThatVelocity) {
  // Takes in both end curves, 0 and 192, and some between.
  for (int curve : {0, 1, 48, 96, 150, 191, 192}) {
    for (int raw = 0; raw < kCurveLength; ++raw) {
      int velocity = curves()[curve][raw];
      RawVelocityRange range = rawVelocitiesFor(curves(), curve, velocity);
      ASSERT_LE(range.minimum, raw) << curve;
      ASSERT_GE(range.maximum, raw) << curve;
      // Only the ends are looked up; on a curve that never falls, whatever lies between them then
      // gives the same velocity.
      EXPECT_EQ(curves()[curve][range.minimum], velocity);
      EXPECT_EQ(curves()[curve][range.maximum], velocity);
    }
  }
  EXPECT_EQ(rawVelocitiesFor(curves(), 96, 0).minimum, -1); // no curve gives velocity 0
  // Curve indices end at kCurveCount - 1, so this one is just past the table and must be refused,
  // not read.
  EXPECT_EQ(rawVelocitiesFor(curves(), kCurveCount, 64).minimum, -1);
}

TEST(PairNotes, EachNoteOnTakesTheNoteOffSentRightAfterIt) {
  // Two overlapping strokes on channel 10, then a note-on whose note-off never came.
  const std::vector<SentMidiEvent> sent = {
      {100, 0x99, 36, 90}, {6100, 0x89, 36, 0},  {3000, 0x99, 36, 60},
      {9000, 0x89, 36, 0}, {9500, 0x90, 38, 20},
  };
  // Pairing goes by order sent, not by time: the note-off at 6100 belongs to the note-on at 100,
  // although another stroke of the same note starts at 3000.
  std::vector<RenderedNote> notes = pairNotes(sent, curves(), 96);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].sample, 100);
  EXPECT_EQ(notes[0].offSample, 6100);
  // The low four bits of the status count from 0, so 0x99 is channel 10 and 0x90 is channel 1.
  EXPECT_EQ(notes[0].channel, 10);
  EXPECT_EQ(notes[0].note, 36);
  EXPECT_EQ(notes[0].velocity, 90);
  EXPECT_EQ(notes[1].sample, 3000);
  EXPECT_EQ(notes[1].offSample, 9000);
  EXPECT_EQ(notes[2].channel, 1);
  EXPECT_EQ(notes[2].offSample, -1);
}

std::string csvOf(const RenderReport& report) {
  std::FILE* file = std::tmpfile();
  EXPECT_TRUE(writeNoteCsv(file, report));
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

TEST(NoteTables, TimesInSecondsAreTheSampleOverTheRate) {
  RenderReport report;
  report.sampleRate = 48000;
  // An hour of samples at 48000 Hz, 172800000 / 48000 = 3600 s, which must still print with all
  // six decimals and no exponent.
  report.notes = {RenderedNote{.sample = 172800000,
                               .offSample = 172806530,
                               .note = 36,
                               .channel = 10,
                               .velocity = 99,
                               .rawMinimum = 98,
                               .rawMaximum = 99}};
  EXPECT_EQ(csvOf(report), "time_s,sample,note,channel,velocity,off_sample,raw_min,raw_max\n"
                           "3600.000000,172800000,36,10,99,172806530,98,99\n");
}

} // namespace
