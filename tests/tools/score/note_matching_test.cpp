#include "tools/vorix-score/note_matching.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tools/vorix-score/stroke_tables.h"

namespace {

// Windows in samples: a latency of 100, from 5 before to 25 after, doubles within 120.
constexpr MatchWindow kWindow{100, 5, 25, 120};

TEST(NoteMatching, TheWindowFollowsTheRateAndThePeakScanTime) {
  MatchWindow window = matchWindow(48000, 120);
  EXPECT_EQ(window.latency, 131); // 120 clock units at 44100 Hz, at 48000 Hz
  EXPECT_EQ(window.early, 240);
  EXPECT_EQ(window.late, 1200);
  EXPECT_EQ(window.doubles, 5760);
}

TEST(NoteMatching, EachNoteStandsForOneStrokeAndWhatIsLeftIsSorted) {
  const std::vector<MatchStroke> strokes = {{1000, 0.2}, {2000, 0.5}, {2030, 0.9}, {5000, 0.4}, {9000, 1.0}};
  const std::vector<MatchStroke> bleed = {{7000, 0.3}};
  const std::vector<MatchNote> notes = {
      {1096, 10},  // stroke 0, 4 early of it after the latency
      {1160, 12},  // 60 after stroke 0, which has its note: a double
      {2120, 50},  // stroke 1
      {2140, 90},  // stroke 2: the first free stroke whose window holds it
      {5126, 40},  // 26 after stroke 3: outside its window, nothing near has a note: false
      {7110, 30},  // on the bleed stroke
      {9200, 100}, // 100 after stroke 4, beyond its window; stroke 4 has no note: false
  };
  MatchResult result = matchNotes(strokes, notes, bleed, kWindow);
  EXPECT_EQ(result.strokeOfNote, (std::vector<int>{0, -1, 1, 2, -1, -1, -1}));
  EXPECT_EQ(result.matched, 3);
  EXPECT_EQ(result.missed, 2);
  EXPECT_EQ(result.doubles, 1);
  EXPECT_EQ(result.onBleed, 1);
  EXPECT_EQ(result.falseNotes, 4);
  EXPECT_DOUBLE_EQ(result.precision, 3.0 / 7.0);
  EXPECT_DOUBLE_EQ(result.recall, 3.0 / 5.0);
  EXPECT_DOUBLE_EQ(result.f, 2 * (3.0 / 7.0) * (3.0 / 5.0) / (3.0 / 7.0 + 3.0 / 5.0));
  EXPECT_DOUBLE_EQ(result.rankCorrelation, 1.0); // velocities 10, 50, 90 for levels 0.2, 0.5, 0.9
}

TEST(NoteMatching, NothingToMatch) {
  MatchResult none = matchNotes({}, {}, {}, kWindow);
  EXPECT_EQ(none.f, 0.0);
  MatchResult silent = matchNotes({{1000, 1.0}}, {}, {}, kWindow);
  EXPECT_EQ(silent.missed, 1);
  EXPECT_EQ(silent.precision, 0.0);
}

TEST(NoteMatching, RankCorrelationGivesTiesTheirMeanRank) {
  EXPECT_DOUBLE_EQ(rankCorrelation({1, 2, 3, 4}, {10, 20, 30, 40}), 1.0);
  EXPECT_DOUBLE_EQ(rankCorrelation({4, 3, 2, 1}, {10, 20, 30, 40}), -1.0);
  EXPECT_DOUBLE_EQ(rankCorrelation({1, 1, 1, 1}, {10, 20, 30, 40}), 0.0);
  // Ranks 1.5, 1.5, 3, 4 against 1, 2, 3, 4.
  EXPECT_NEAR(rankCorrelation({5, 5, 7, 9}, {1, 2, 3, 4}), 0.9486833, 1e-6);
}

TEST(StrokeTables, ReadTheirColumnsByName) {
  std::string path = testing::TempDir() + "stroke_tables_test.csv";
  std::ofstream(path) << "time_s,sample,note,channel,velocity\n0.5,22050,38,10,64\n1.0,44100,38,10,127\n";
  std::vector<MatchNote> notes;
  ASSERT_EQ(readNoteTable(path, notes), "");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].sample, 44100);
  EXPECT_EQ(notes[1].velocity, 127);
  std::vector<MatchStroke> strokes;
  EXPECT_EQ(readStrokeTable(path, strokes), "'" + path + "' has no columns sample and strength");
  std::ofstream(path) << "sample,strength\n100,0.5\n200\n";
  EXPECT_EQ(readStrokeTable(path, strokes), "'" + path + "' line 3 is short");
  std::remove(path.c_str());
  EXPECT_EQ(readStrokeTable(path, strokes).rfind("cannot read '" + path + "'", 0), 0u);
}

TEST(StrokeTables, OneDrumOfAKitAndTheOthersAsItsBleed) {
  std::string path = testing::TempDir() + "kit_strokes_test.csv";
  std::ofstream(path) << "drum,sample,strength,onset\nkick,300,0.9,310\nkick,900,0.5,905\nsnare,100,0.4,104\n"
                         "snare,600,1.0,602\n";
  DrumStrokes kick;
  ASSERT_EQ(readDrumStrokes(path, "kick", kick), "");
  ASSERT_EQ(kick.strokes.size(), 2u);
  EXPECT_EQ(kick.strokes[1].sample, 900);
  EXPECT_EQ(kick.onsets, (std::vector<std::int64_t>{310, 905}));
  ASSERT_EQ(kick.others.size(), 2u);
  EXPECT_EQ(kick.others[0].sample, 100);
  DrumStrokes none;
  EXPECT_EQ(readDrumStrokes(path, "tom", none), "'" + path + "' holds no rows of the drum 'tom'");
  // A notes table without a drum column is one drum's; a strokes table must have the column.
  std::ofstream(path) << "sample,strength,velocity\n100,0.5,64\n";
  std::vector<MatchNote> notes;
  EXPECT_EQ(readDrumNotes(path, "kick", notes), "");
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_EQ(readDrumStrokes(path, "kick", none),
            "'" + path + "' has no drum column, so it holds no drum 'kick'");
  DrumStrokes plain;
  ASSERT_EQ(readDrumStrokes(path, "", plain), "");
  EXPECT_EQ(plain.onsets, (std::vector<std::int64_t>{100})); // no onset column: the stroke's sample
  std::remove(path.c_str());
}

} // namespace
