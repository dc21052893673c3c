/*
 * Scores one run's notes against the analysed strokes, first by which strokes got a note and then
 * by how the velocities follow their peaks. RunScorer converts the strokes, bleed and unsure
 * onsets once; score() matches a run against them and passes the matched pairs to velocityQuality.
 * Scoring changes nothing in the scorer, so one scorer serves many runs. It keeps a reference to
 * the analysis, which must outlive it.
 */
#include "tools/vorix-fit/fit_scoring.h"

#include <algorithm>
#include <cmath>

#include "tools/vorix-fit/quantile.h"
#include "tools/vorix-fit/search_tuning.h"

namespace {

// Keeps the order, because score() uses a matched stroke's index to find the same stroke in the
// analysis.
std::vector<MatchStroke> matchStrokes(const std::vector<AnalysedStroke>& strokes) {
  std::vector<MatchStroke> result;
  for (const AnalysedStroke& stroke : strokes) {
    result.push_back({stroke.sample, stroke.peak});
  }
  return result;
}

// Gives 0 for fewer than three points, as two always lie on a line and would look perfect, and 0
// when either series is constant, which would divide by zero.
double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  auto n = static_cast<double>(a.size());
  if (a.size() < 3) {
    return 0.0;
  }
  double meanA = 0.0, meanB = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    meanA += a[i] / n;
    meanB += b[i] / n;
  }
  double covariance = 0.0, varianceA = 0.0, varianceB = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    covariance += (a[i] - meanA) * (b[i] - meanB);
    varianceA += (a[i] - meanA) * (a[i] - meanA);
    varianceB += (b[i] - meanB) * (b[i] - meanB);
  }
  return varianceA > 0.0 && varianceB > 0.0 ? covariance / std::sqrt(varianceA * varianceB) : 0.0;
}

} // namespace

VelocityQuality velocityQuality(const std::vector<VelocityPoint>& points) {
  VelocityQuality quality;
  std::vector<int> velocities;
  std::vector<double> values;
  std::vector<double> peaks;
  std::vector<double> decibels;
  int atTop = 0;
  int unclipped = 0;
  for (const VelocityPoint& point : points) {
    velocities.push_back(point.velocity);
    values.push_back(point.velocity);
    peaks.push_back(point.peak);
    decibels.push_back(20.0 * std::log10(std::max(point.peak, 1e-6f)));
    // A clipped stroke may rightly get 127, so it is left out of the share at the top. It still
    // counts in the correlations and the percentiles.
    if (!point.clipped) {
      ++unclipped;
      atTop += point.velocity == 127 ? 1 : 0;
    }
  }
  quality.rankCorrelation = points.size() >= 3 ? rankCorrelation(values, peaks) : 0.0;
  quality.decibelCorrelation = pearson(values, decibels);
  quality.lowest = quantile(velocities, kSpreadShare);
  quality.highest = quantile(velocities, 1.0 - kSpreadShare);
  quality.atTop = unclipped > 0 ? static_cast<double>(atTop) / unclipped : 0.0;
  // 126 is the distance from 1 to 127, so the full range gives 1 and 20 to 127 gives about 0.85.
  double range = static_cast<double>(quality.highest - quality.lowest) / 126.0;
  // Notes at 127 cost nothing until their share passes kTopAllowance, and then only the excess
  // counts.
  quality.score = quality.rankCorrelation + kEvennessWeight * quality.decibelCorrelation +
                  kRangeWeight * range - kTopPenalty * std::max(0.0, quality.atTop - kTopAllowance);
  return quality;
}

RunScorer::RunScorer(const StrokeAnalysis& analysis, int sampleRate)
    : strokes(analysis), rate(sampleRate), drum(matchStrokes(analysis.strokes)),
      bleed(matchStrokes(analysis.bleed)), unsure(matchStrokes(analysis.unsure)) {}

RunScore RunScorer::score(const std::vector<FitNote>& notes, double peakScan) const {
  MatchWindow window = matchWindow(rate, peakScan);
  std::vector<MatchNote> counted;
  std::vector<std::size_t> countedNote;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    // A note comes later than its stroke, so the window's latency is taken off before the note is
    // compared with the onsets.
    std::int64_t at = notes[n].sample - window.latency;
    // A note is left out only if it falls on an unsure onset and on no certain stroke; it then
    // counts neither for nor against the settings.
    if (!inStrokeWindow(unsure, at, window) || inStrokeWindow(drum, at, window)) {
      counted.push_back({notes[n].sample, notes[n].velocity});
      countedNote.push_back(n);
    }
  }
  RunScore result;
  result.match = matchNotes(drum, counted, bleed, window);
  result.strokeOfNote.assign(notes.size(), -1);
  for (std::size_t c = 0; c < counted.size(); ++c) {
    // The match numbers the counted notes, so its results are carried back to the run's numbering.
    // If note 1 of three was left out, countedNote is {0, 2} and the second result goes to note 2,
    // while note 1 keeps -1 just like a false note.
    result.strokeOfNote[countedNote[c]] = result.match.strokeOfNote[c];
  }
  result.notes = static_cast<int>(counted.size());
  result.doubleRate =
      drum.empty() ? 0.0 : static_cast<double>(result.match.doubles) / static_cast<double>(drum.size());
  result.detection = result.match.f - kDoublePenalty * result.doubleRate;

  std::vector<VelocityPoint> points;
  for (std::size_t n = 0; n < counted.size(); ++n) {
    if (int stroke = result.match.strokeOfNote[n]; stroke >= 0) {
      const AnalysedStroke& analysed = strokes.strokes[static_cast<std::size_t>(stroke)];
      points.push_back({counted[n].velocity, analysed.peak, analysed.clipped});
    }
  }
  result.velocities = velocityQuality(points);
  return result;
}
