/*
 * Scores hand-made notes against hand-made strokes with RunScorer, and lists of velocities with
 * velocityQuality. analysis() supplies the strokes and noteFor puts each note 44 samples after its
 * onset, the same latency that the tests pass to score. Apart from a few exact values the tests
 * compare scores with each other, so they fix the order of better and worse runs, not the weights
 * behind it.
 */
#include "tools/vorix-fit/fit_scoring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;

AnalysedStroke stroke(std::int64_t sample, float peak) {
  AnalysedStroke result;
  result.sample = sample;
  result.peak = peak;
  return result;
}

// Ten strokes a second apart, rising by 3 dB each; one onset of bleed and one the analysis was
// unsure of between them.
StrokeAnalysis analysis() {
  StrokeAnalysis result;
  for (int i = 0; i < 10; ++i) {
    // The peaks run from 0.03 to about 0.66, below full scale.
    result.strokes.push_back(stroke(kRate * (i + 1), 0.03f * std::pow(1.41f, static_cast<float>(i))));
  }
  result.bleed.push_back(stroke(kRate * 3 / 2, 0.1f));
  result.unsure.push_back(stroke(kRate * 5 / 2, 0.0f));
  return result;
}

// A note for stroke `i` with the latency of a peak-scan time of 44 clock units (1 ms).
FitNote noteFor(std::int64_t sample, int velocity) {
  return {sample + 44, velocity};
}

TEST(FitScoring, NotesOnBleedCountAgainstARunAndOnUnsureOnsetsNeither) {
  StrokeAnalysis strokes = analysis();
  RunScorer scorer(strokes, kRate);
  std::vector<FitNote> notes;
  for (int i = 0; i < 10; ++i) {
    notes.push_back(noteFor(strokes.strokes[static_cast<std::size_t>(i)].sample, 10 + 12 * i));
  }
  RunScore clean = scorer.score(notes, 44);
  EXPECT_DOUBLE_EQ(clean.match.f, 1.0);
  EXPECT_EQ(clean.detection, 1.0);

  std::vector<FitNote> withUnsure = notes;
  // Index 2 keeps the notes in time order: the unsure onset is at 2.5 s, after the strokes at 1 s
  // and 2 s.
  withUnsure.insert(withUnsure.begin() + 2, noteFor(strokes.unsure[0].sample, 30));
  RunScore unsure = scorer.score(withUnsure, 44);
  EXPECT_EQ(unsure.notes, 10);
  EXPECT_DOUBLE_EQ(unsure.match.f, 1.0);
  // strokeOfNote has an entry for the unsure note although the count of notes leaves it out, so
  // the note after it, at index 3, belongs to stroke 2.
  EXPECT_EQ(unsure.strokeOfNote[2], -1);
  EXPECT_EQ(unsure.strokeOfNote[3], 2);

  std::vector<FitNote> withBleed = notes;
  withBleed.insert(withBleed.begin() + 1, noteFor(strokes.bleed[0].sample, 30));
  RunScore bleed = scorer.score(withBleed, 44);
  EXPECT_EQ(bleed.match.onBleed, 1);
  EXPECT_LT(bleed.match.f, 1.0);
}

TEST(FitScoring, ADoubleCostsMoreThanAMissedStroke) {
  StrokeAnalysis strokes = analysis();
  RunScorer scorer(strokes, kRate);
  std::vector<FitNote> missing;
  std::vector<FitNote> doubled;
  for (int i = 0; i < 10; ++i) {
    std::int64_t at = strokes.strokes[static_cast<std::size_t>(i)].sample;
    if (i != 4) {
      missing.push_back(noteFor(at, 64));
    }
    doubled.push_back(noteFor(at, 64));
    if (i == 4) {
      doubled.push_back(noteFor(at + kRate / 20, 64)); // 50 ms later
    }
  }
  RunScore missed = scorer.score(missing, 44);
  RunScore twice = scorer.score(doubled, 44);
  EXPECT_EQ(twice.match.doubles, 1);
  // One double over ten strokes; over the eleven notes it would be 0.09.
  EXPECT_DOUBLE_EQ(twice.doubleRate, 0.1);
  EXPECT_LT(twice.detection, missed.detection);
}

TEST(FitScoring, VelocitiesAreScoredForOrderRangeAndPileUp) {
  auto quality = [](std::vector<int> velocities) {
    std::vector<VelocityPoint> points;
    for (std::size_t i = 0; i < velocities.size(); ++i) {
      // Each peak is 3 dB above the one before, so velocities in rising order rank perfectly.
      points.push_back({velocities[i], 0.01f * std::pow(1.41f, static_cast<float>(i)), false});
    }
    return velocityQuality(points);
  };
  VelocityQuality even = quality({8, 20, 33, 46, 59, 72, 85, 98, 111, 124});
  VelocityQuality narrow = quality({60, 62, 64, 66, 68, 70, 72, 74, 76, 78});
  VelocityQuality piled = quality({20, 40, 60, 80, 100, 127, 127, 127, 127, 127});
  VelocityQuality shuffled = quality({20, 8, 46, 33, 72, 59, 98, 85, 124, 111});
  EXPECT_DOUBLE_EQ(even.rankCorrelation, 1.0);
  EXPECT_GT(even.decibelCorrelation, 0.99);
  EXPECT_EQ(even.lowest, 8);
  // Not the plain maximum, which is 124, but the next velocity below it; lowest is the smallest
  // itself.
  EXPECT_EQ(even.highest, 111);
  EXPECT_DOUBLE_EQ(piled.atTop, 0.5);
  // Each list spoils one thing: narrow spans only 18 steps, piled has half its notes at 127, and
  // shuffled swaps neighbours.
  for (const VelocityQuality& worse : {narrow, piled, shuffled}) {
    EXPECT_LT(worse.score, even.score);
  }
}

} // namespace
