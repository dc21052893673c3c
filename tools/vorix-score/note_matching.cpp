/*
 * Scores the notes of a trigger against a list of known strokes. matchNotes takes the latency off
 * each note, pairs notes and strokes in one forward pass, and then uses the finished pairing to
 * sort the notes left over into bleed and doubles. The pairs also give the counts and ratios and,
 * through rankCorrelation, how well the velocities follow the strokes' levels. Strokes, bleed and
 * notes must each be in time order, since the searches are binary or only move forward.
 */
#include "tools/vorix-score/note_matching.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

std::int64_t samplesOf(double seconds, int sampleRate) {
  return std::llround(seconds * sampleRate);
}

// Mean ranks from 1, ties sharing the mean of the ranks they span.
std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> result(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) {
      ++j;
    }
    // i and j count from 0 and ranks from 1, hence the 2. For the values 5, 3, 5 the two fives sit
    // at places 1 and 2 and both get (1 + 2 + 2) / 2 = 2.5, while the 3 gets rank 1.
    double mean = (static_cast<double>(i + j) + 2.0) / 2.0;
    for (std::size_t k = i; k <= j; ++k) {
      result[order[k]] = mean;
    }
    i = j + 1;
  }
  return result;
}

// The first stroke from `from` on whose window does not end before `at`.
std::size_t firstOpen(const std::vector<MatchStroke>& strokes, std::size_t from, std::int64_t at,
                      const MatchWindow& window) {
  while (from < strokes.size() && strokes[from].sample + window.late < at) {
    ++from;
  }
  return from;
}

// An unmatched note is a double when the stroke it follows has its note and lies close before it.
bool isDouble(const std::vector<MatchStroke>& strokes, const std::vector<int>& noteOfStroke, std::int64_t at,
              const MatchWindow& window) {
  // Finds the last stroke that starts no later than `early` after the note; the stroke before the
  // result is the one the note follows.
  auto after =
      std::upper_bound(strokes.begin(), strokes.end(), at + window.early,
                       [](std::int64_t time, const MatchStroke& stroke) { return time < stroke.sample; });
  if (after == strokes.begin()) {
    return false;
  }
  auto index = static_cast<std::size_t>(after - strokes.begin() - 1);
  return noteOfStroke[index] >= 0 && at - strokes[index].sample <= window.doubles;
}

} // namespace

bool inStrokeWindow(const std::vector<MatchStroke>& strokes, std::int64_t at, const MatchWindow& window) {
  // Finds the first stroke not yet too old for this moment. If even that one starts too far ahead,
  // all later ones do too, so one test is enough. Both ends of the window count as inside.
  auto after =
      std::lower_bound(strokes.begin(), strokes.end(), at - window.late,
                       [](const MatchStroke& stroke, std::int64_t time) { return stroke.sample < time; });
  return after != strokes.end() && after->sample - window.early <= at;
}

// The peak scan is a number of samples at 44100 Hz and is scaled to the real rate: 100 becomes 200
// at 88200 Hz. The other lengths are times, 240, 1200 and 5760 samples at 48000 Hz.
MatchWindow matchWindow(int sampleRate, double peakScan) {
  return {std::llround(peakScan * sampleRate / 44100.0), samplesOf(0.005, sampleRate),
          samplesOf(0.025, sampleRate), samplesOf(0.120, sampleRate)};
}

MatchResult matchNotes(const std::vector<MatchStroke>& strokes, const std::vector<MatchNote>& notes,
                       const std::vector<MatchStroke>& bleed, const MatchWindow& window) {
  MatchResult result;
  result.strokeOfNote.assign(notes.size(), -1);
  std::vector<int> noteOfStroke(strokes.size(), -1);
  // In time order, each note takes the earliest stroke still free whose window holds it: with
  // windows all of one length this matches as many pairs as any assignment can.
  std::size_t open = 0;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    std::int64_t at = notes[n].sample - window.latency;
    // Note times never go back, so a stroke whose window has closed for this note is closed for
    // all later ones, and the search can go on from here.
    open = firstOpen(strokes, open, at, window);
    for (std::size_t s = open; s < strokes.size() && strokes[s].sample - window.early <= at; ++s) {
      // Strokes already taken are stepped over, so a second note in an overlapping window can
      // still get the next stroke.
      if (noteOfStroke[s] < 0) {
        noteOfStroke[s] = static_cast<int>(n);
        result.strokeOfNote[n] = static_cast<int>(s);
        ++result.matched;
        break;
      }
    }
  }
  // A second pass, because isDouble has to know which strokes got a note in the end.
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (result.strokeOfNote[n] >= 0) {
      continue;
    }
    std::int64_t at = notes[n].sample - window.latency;
    ++result.falseNotes;
    // Bleed is tested first, so a note that fits both counts as bleed only. One that fits neither
    // shows up in falseNotes alone.
    if (inStrokeWindow(bleed, at, window)) {
      ++result.onBleed;
    } else if (isDouble(strokes, noteOfStroke, at, window)) {
      ++result.doubles;
    }
  }
  result.missed = static_cast<int>(strokes.size()) - result.matched;
  result.precision =
      notes.empty() ? 0.0 : static_cast<double>(result.matched) / static_cast<double>(notes.size());
  result.recall =
      strokes.empty() ? 0.0 : static_cast<double>(result.matched) / static_cast<double>(strokes.size());
  double sum = result.precision + result.recall;
  // The harmonic mean: precision 0.8 and recall 0.5 give 0.8 / 1.3, about 0.615. Without a match
  // both are 0, and the test avoids dividing by zero.
  result.f = sum > 0.0 ? 2.0 * result.precision * result.recall / sum : 0.0;
  std::vector<double> velocities;
  std::vector<double> levels;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (result.strokeOfNote[n] >= 0) {
      velocities.push_back(notes[n].velocity);
      levels.push_back(strokes[static_cast<std::size_t>(result.strokeOfNote[n])].level);
    }
  }
  // Two pairs with distinct values would always correlate at exactly 1 or -1, so fewer than three
  // count as 0.
  result.rankCorrelation = velocities.size() >= 3 ? rankCorrelation(velocities, levels) : 0.0;
  return result;
}

// The ordinary correlation taken over ranks, so only the order of the values counts, not their
// spacing. Both lists must be equally long, with entry i of each belonging to the same pair.
double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ra = ranks(a);
  std::vector<double> rb = ranks(b);
  auto count = static_cast<double>(ra.size());
  // Holds with ties too, because tied values share the mean of their ranks and the sum stays the
  // same.
  double meanRank = (count + 1.0) / 2.0;
  double covariance = 0.0;
  double varianceA = 0.0;
  double varianceB = 0.0;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    covariance += (ra[i] - meanRank) * (rb[i] - meanRank);
    varianceA += (ra[i] - meanRank) * (ra[i] - meanRank);
    varianceB += (rb[i] - meanRank) * (rb[i] - meanRank);
  }
  // If all values in one list are equal, its variance is 0 and the result is 0 instead of a
  // division by zero.
  return varianceA > 0.0 && varianceB > 0.0 ? covariance / std::sqrt(varianceA * varianceB) : 0.0;
}
