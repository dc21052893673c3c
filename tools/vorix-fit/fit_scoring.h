// How good the notes of one run are, measured against the analysis: one note per stroke, none for
// bleed or noise, and velocities that rise with the strokes over the range 1 to 127.
#pragma once

#include <vector>

#include "tools/vorix-fit/module_runs.h"
#include "tools/vorix-fit/stroke_analysis.h"
#include "tools/vorix-score/note_matching.h"

// How the velocities of the notes matched with strokes follow the strokes' peaks.
struct VelocityQuality {
  double rankCorrelation = 0.0; // Spearman's, with the peaks
  // How evenly they follow the peaks in decibels (Pearson's correlation).
  double decibelCorrelation = 0.0;
  int lowest = 0;     // the velocity of the softest few strokes (5th percentile)
  int highest = 0;    // and of the hardest few (95th percentile)
  double atTop = 0.0; // the share of notes at 127, strokes clipped in the recording left out
  double score = 0.0;
};

struct VelocityPoint {
  int velocity = 0;
  float peak = 0.0f; // the stroke's, as the analysis measured it
  bool clipped = false;
};

VelocityQuality velocityQuality(const std::vector<VelocityPoint>& points);

struct RunScore {
  MatchResult match;             // of the counted notes
  std::vector<int> strokeOfNote; // per note of the run, its stroke, or -1
  int notes = 0;                 // the notes counted: those on onsets the analysis was unsure of are left out
  double doubleRate = 0.0;       // doubles per stroke
  double detection = 0.0;        // F less the doubles
  VelocityQuality velocities;
};

class RunScorer {
public:
  RunScorer(const StrokeAnalysis& analysis, int sampleRate);
  RunScore score(const std::vector<FitNote>& notes, double peakScan) const;
  const StrokeAnalysis& analysis() const { return strokes; }

private:
  const StrokeAnalysis& strokes;
  int rate;
  std::vector<MatchStroke> drum;
  std::vector<MatchStroke> bleed;
  std::vector<MatchStroke> unsure;
};
