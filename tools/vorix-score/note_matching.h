// Notes against the strokes they should stand for: each note matched to at most one stroke and each
// stroke to at most one note, within a window around the stroke, and what is left over sorted into
// misses, doubles, notes on another drum's bleed and other false notes. vorix-score measures the
// module against a recording's exact strokes with it; vorix-fit measures settings against the
// strokes its analysis found.
#pragma once

#include <cstdint>
#include <vector>

struct MatchStroke {
  std::int64_t sample = 0; // where the stroke begins
  double level = 0.0;      // how hard it was played, in any unit that rises with it
};

struct MatchNote {
  std::int64_t sample = 0; // where the module sent the note-on
  int velocity = 0;
};

struct MatchWindow {
  // A note stands for a stroke when, less the latency, it lies from `early` samples before the
  // stroke to `late` samples after it.
  std::int64_t latency = 0;
  std::int64_t early = 0;
  std::int64_t late = 0;
  // An unmatched note this close after a stroke that has its note is a double of it.
  std::int64_t doubles = 0;
};

// Windows in samples for a sample rate: 5 ms before to 25 ms after the stroke, doubles within
// 120 ms, and the latency of a peak-scan time in clock units (samples at 44100 Hz).
MatchWindow matchWindow(int sampleRate, double peakScan);

struct MatchResult {
  std::vector<int> strokeOfNote; // per note, the index of its stroke, or -1
  int matched = 0;
  int missed = 0;     // strokes without a note
  int doubles = 0;    // second notes for a stroke
  int onBleed = 0;    // other unmatched notes that fall on a bleed stroke
  int falseNotes = 0; // all unmatched notes, doubles and bleed included
  double precision = 0.0;
  double recall = 0.0;
  double f = 0.0;
  // Spearman's rank correlation of the matched notes' velocities with their strokes' levels; 0 when
  // fewer than three pairs.
  double rankCorrelation = 0.0;
};

// `strokes`, `bleed` and `notes` in time order.
MatchResult matchNotes(const std::vector<MatchStroke>& strokes, const std::vector<MatchNote>& notes,
                       const std::vector<MatchStroke>& bleed, const MatchWindow& window);

// Whether a note (its sample less the latency at `at`) lies in the window of any of `strokes`, which
// are in time order.
bool inStrokeWindow(const std::vector<MatchStroke>& strokes, std::int64_t at, const MatchWindow& window);

// Spearman's rank correlation, ties given their mean rank; 0 when either side is constant.
double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b);
