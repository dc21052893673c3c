/*
 * Finds settings by trial: each candidate becomes a program, is played by ModuleRuns and scored by
 * RunScorer, and each later stage builds on the runs of the one before. Detection is settled
 * first, with the velocity gain and curve held fixed; then those two are chosen from the peaks of
 * the notes found. The stages share a seeded generator, the run count and the best scores seen,
 * and reach the module through evaluate alone, so that counts and bests stay complete. The module
 * must be opened beforehand, as the start program comes from it.
 */
#include "tools/vorix-fit/settings_search.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/velocity_curves.h"
#include "tools/vorix-fit/search_tuning.h"
#include "tools/vorix-render/render_parameters.h"

// programFor carries just these into a program, so a parameter that a stage changes but this list
// lacks would not reach the module.
const ParameterId kFittedParameters[11] = {kFilterType, kFilterFreq,   kResonance, kThreshold,
                                           kPeakScan,   kSlope,        kHeadroom,  kInputGain,
                                           kMaskTime,   kVelocityGain, kCurve};

namespace {

// kLogOnePlus is for ranges that begin at 0, where the ratio of high to low does not exist; it
// takes low as 0.
enum class Scale { kLinear, kLogarithmic, kLogOnePlus };

// One setting the detection search moves, mapped to 0..1 so that equal steps mean about equal
// changes: the frequency in octaves, the gain and the threshold in ratios.
struct Axis {
  ParameterId id;
  double low;
  double high;
  Scale scale;

  // Rounds to a whole number, so a small step may land where it started. Halfway along the
  // frequency axis, 30 * (16000 / 30)^0.5 gives 693; halfway along the threshold, expm1(0.5 * ln
  // 257) gives 15.
  double plain(double unit) const {
    unit = std::clamp(unit, 0.0, 1.0);
    double value = scale == Scale::kLinear        ? low + unit * (high - low)
                   : scale == Scale::kLogarithmic ? low * std::pow(high / low, unit)
                                                  : std::expm1(unit * std::log1p(high));
    return std::round(value);
  }
  double unit(double plainValue) const {
    double value = scale == Scale::kLinear        ? (plainValue - low) / (high - low)
                   : scale == Scale::kLogarithmic ? std::log(plainValue / low) / std::log(high / low)
                                                  : std::log1p(plainValue) / std::log1p(high);
    return std::clamp(value, 0.0, 1.0);
  }
};

std::vector<Axis> detectionAxes(double longestPeakScan) {
  return {{kFilterFreq, 30, 16000, Scale::kLogarithmic},
          {kResonance, 1, 924, Scale::kLinear},
          {kInputGain, 0, 100, Scale::kLogOnePlus},
          {kThreshold, 0, 256, Scale::kLogOnePlus},
          {kSlope, 0, 100, Scale::kLinear},
          {kHeadroom, 0, 512, Scale::kLinear},
          {kMaskTime, 0, 1000, Scale::kLinear},
          {kPeakScan, 0, longestPeakScan, Scale::kLinear}};
}

// Solves (4 * gain + 127) * peak = kUnclippedRaw for the gain, rounded down. A peak of 0.5 gives
// (250 - 127) / 4 = 30.75, so 30 and a raw velocity of 123.5. A peak of 1 gives -0.5, which is
// raised to the lowest gain, 1.
double velocityGainFor(double loudestPeak) {
  return std::clamp(std::floor((kUnclippedRaw / std::max(loudestPeak, 1e-6) - 127.0) / 4.0), 1.0, 100.0);
}

class Search {
public:
  Search(const ModuleRuns& moduleRuns, const RunScorer& runScorer, const Recording& source,
         const SearchBounds& searchBounds, const std::function<void(int)>& report)
      : runs(moduleRuns), scorer(runScorer), recording(source), bounds(searchBounds), progress(report),
        axes(detectionAxes(searchBounds.longestPeakScan)), start(plainSettingsOf(moduleRuns.startProgram())) {
    buildVelocityCurves(curves);
    float loudest = 0.0f;
    // A clipped stroke's peak shows the recording's ceiling, not the stroke's strength, so it is
    // passed over. With no unclipped stroke the peak is taken as 1, which gives the lowest gain.
    for (const AnalysedStroke& stroke : scorer.analysis().strokes) {
      loudest = stroke.clipped ? loudest : std::max(loudest, stroke.peak);
    }
    detectionVelocityGain = velocityGainFor(loudest > 0.0f ? loudest : 1.0f);
  }

  FitOutcome run() {
    FitOutcome outcome;
    outcome.start = evaluate({start}).front();
    std::vector<FittedRun> spread = evaluate(spreadOfSettings());
    FittedRun best = refine(spread);
    best = centre(best);
    best = lowestPeakScan(best);
    outcome.fitted = chooseVelocities(best);
    outcome.bestDetection = bestDetection;
    outcome.bestF = bestF;
    outcome.runs = done;
    return outcome;
  }

private:
  // Results keep the order of the candidates, by which refine and centre match each run to its
  // leader or axis. `progress` must hold a callable, as calling an empty std::function throws.
  std::vector<FittedRun> evaluate(const std::vector<PlainSettings>& candidates) {
    std::vector<PresetProgram> programs;
    for (const PlainSettings& settings : candidates) {
      programs.push_back(programFor(runs.startProgram(), settings));
    }
    std::vector<std::vector<FitNote>> notes = runs.runAll(programs, [&] { progress(++done); });
    std::vector<FittedRun> results;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      RunScore score = scorer.score(notes[i], candidates[i][kPeakScan]);
      bestDetection = std::max(bestDetection, score.detection);
      bestF = std::max(bestF, score.match.f);
      results.push_back({candidates[i], std::move(programs[i]), std::move(notes[i]), score});
    }
    return results;
  }

  PlainSettings withDetectionDefaults(PlainSettings settings) const {
    settings[kVelocityGain] = detectionVelocityGain;
    settings[kCurve] = kLinearCurve;
    return settings;
  }

  // The start values and a neutral program of each filter type, then settings drawn at random over
  // every axis for every type.
  std::vector<PlainSettings> spreadOfSettings() {
    std::vector<PlainSettings> candidates;
    for (int type = 0; type <= 4; ++type) {
      PlainSettings neutral = withDetectionDefaults(start);
      neutral[kFilterType] = type;
      neutral[kFilterFreq] = type == 1 ? kNeutralLowPass : kNeutralFrequency;
      neutral[kPeakScan] = std::min(neutral[kPeakScan], bounds.longestPeakScan);
      candidates.push_back(neutral);
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < kSpreadPerType * 5; ++i) {
      PlainSettings settings = withDetectionDefaults(start);
      settings[kFilterType] = i % 5;
      for (const Axis& axis : axes) {
        // Drawn even for an axis the filter type does not read, so each setting takes the same
        // number of draws. Adding or reordering axes changes the settings drawn from the same
        // seed.
        double u = unit(random);
        if (axis.id == kPeakScan) {
          double lowest = std::min(kLowestSpreadPeakScan, bounds.longestPeakScan);
          settings[axis.id] = std::round(lowest + u * (bounds.longestPeakScan - lowest));
        } else {
          settings[axis.id] = axis.plain(u);
        }
      }
      candidates.push_back(settings);
    }
    return candidates;
  }

  // A coordinate search from the best of each of the leading filter types: every axis a step up
  // and down, the best move taken, the step halved where none helps.
  FittedRun refine(const std::vector<FittedRun>& spread) {
    std::vector<FittedRun> leaders;
    std::vector<FittedRun> sorted = spread;
    // Stable, so that among equal scores the spread's order holds and a neutral program comes
    // before a random one.
    std::stable_sort(sorted.begin(), sorted.end(), [](const FittedRun& a, const FittedRun& b) {
      return a.score.detection > b.score.detection;
    });
    for (const FittedRun& run : sorted) {
      bool typeTaken = std::any_of(leaders.begin(), leaders.end(), [&](const FittedRun& leader) {
        return leader.settings[kFilterType] == run.settings[kFilterType];
      });
      // One leader for each filter type, since the rounds below do not change the type: a type
      // left out here is not refined at all.
      if (!typeTaken && static_cast<int>(leaders.size()) < kLeaders) {
        leaders.push_back(run);
      }
    }
    std::vector<double> steps(leaders.size(), kFirstStep);
    for (int round = 0; round < kRefineRounds; ++round) {
      std::vector<PlainSettings> neighbours;
      std::vector<std::size_t> owner;
      for (std::size_t l = 0; l < leaders.size(); ++l) {
        for (const Axis& axis : axes) {
          if (!filterUses(leaders[l].settings, axis.id)) {
            continue;
          }
          for (double direction : {-1.0, 1.0}) {
            PlainSettings moved = leaders[l].settings;
            moved[axis.id] = axis.plain(axis.unit(moved[axis.id]) + direction * steps[l]);
            // Rounding or the end of an axis can lead back to the same value, and the run would be
            // wasted: a threshold of 1 moved up by 0.00375 gives 1.04, rounded to 1.
            if (moved != leaders[l].settings) {
              neighbours.push_back(moved);
              owner.push_back(l);
            }
          }
        }
      }
      std::vector<FittedRun> tried = evaluate(neighbours);
      std::vector<bool> moved(leaders.size(), false);
      for (std::size_t i = 0; i < tried.size(); ++i) {
        FittedRun& leader = leaders[owner[i]];
        // The leader may already be an earlier move of this round, so the round ends with the best
        // of its moves, along one axis only. The margin keeps rounding noise from passing as
        // progress and holding the step wide.
        if (tried[i].score.detection > leader.score.detection + kImprovement) {
          leader = std::move(tried[i]);
          moved[owner[i]] = true;
        }
      }
      for (std::size_t l = 0; l < leaders.size(); ++l) {
        steps[l] = moved[l] ? steps[l] : steps[l] / 2.0;
      }
    }
    return *std::max_element(leaders.begin(), leaders.end(), [](const FittedRun& a, const FittedRun& b) {
      return a.score.detection < b.score.detection;
    });
  }

  // Along each axis (the peak-scan time aside, which is chosen next), the stretch around the best
  // value over which the detection stays within a tolerance of it; the value moves to its middle.
  FittedRun centre(const FittedRun& best) {
    std::vector<PlainSettings> sweeps;
    std::vector<std::pair<std::size_t, double>> positions; // axis, unit position
    for (std::size_t a = 0; a < axes.size(); ++a) {
      const Axis& axis = axes[a];
      if (axis.id == kPeakScan || !filterUses(best.settings, axis.id)) {
        continue;
      }
      double here = axis.unit(best.settings[axis.id]);
      // Up to ten positions, reaching 0.2 of the axis each way; the middle one is the run already
      // in hand.
      for (int k = -kCentreSteps; k <= kCentreSteps; ++k) {
        double u = here + k * kCentreStep;
        if (k == 0 || u < 0.0 || u > 1.0) {
          continue;
        }
        PlainSettings moved = best.settings;
        moved[axis.id] = axis.plain(u);
        sweeps.push_back(moved);
        positions.emplace_back(a, u);
      }
    }
    std::vector<FittedRun> tried = evaluate(sweeps);
    double floor = best.score.detection - kPlateauTolerance;
    PlainSettings centred = best.settings;
    for (std::size_t a = 0; a < axes.size(); ++a) {
      double here = axes[a].unit(best.settings[axes[a].id]);
      double lowest = here;
      double highest = here;
      // Walk out from the best value each way while the detection holds.
      std::vector<std::pair<double, bool>> points{{here, true}};
      for (std::size_t i = 0; i < tried.size(); ++i) {
        if (positions[i].first == a) {
          points.emplace_back(positions[i].second, tried[i].score.detection >= floor);
        }
      }
      if (points.size() == 1) {
        continue;
      }
      std::sort(points.begin(), points.end());
      auto at = std::find(points.begin(), points.end(), std::pair{here, true});
      // The walk ends at the first failure, so a good value beyond a bad one does not widen the
      // stretch. From 0.50, with 0.42 to 0.62 good and 0.38 and 0.66 bad, the value moves to 0.52.
      for (auto p = at; p != points.end() && p->second; ++p) {
        highest = p->first;
      }
      for (auto p = at; p->second; --p) {
        lowest = p->first;
        if (p == points.begin()) {
          break;
        }
      }
      centred[axes[a].id] = axes[a].plain((lowest + highest) / 2.0);
    }
    // Each axis was swept with the others at their best values, so the moves together are unproven
    // until they have a run of their own.
    FittedRun result = evaluate({centred}).front();
    if (result.score.detection >= floor) {
      return result;
    }
    // Together the moves went too far: take them one at a time, each only if it holds.
    result = best;
    for (const Axis& axis : axes) {
      if (centred[axis.id] == best.settings[axis.id]) {
        continue;
      }
      // Built on the moves already kept but held to the same floor, so small losses cannot add up
      // past the tolerance.
      PlainSettings moved = result.settings;
      moved[axis.id] = centred[axis.id];
      FittedRun tried1 = evaluate({moved}).front();
      if (tried1.score.detection >= floor) {
        result = std::move(tried1);
      }
    }
    return result;
  }

  // The shortest peak-scan time whose detection and velocity order stay within a tolerance of the
  // best any peak-scan time gives with these settings.
  FittedRun lowestPeakScan(const FittedRun& best) {
    std::vector<PlainSettings> candidates;
    for (double peakScan : kPeakScanSteps) {
      if (peakScan <= bounds.longestPeakScan && peakScan != best.settings[kPeakScan]) {
        PlainSettings moved = best.settings;
        moved[kPeakScan] = peakScan;
        candidates.push_back(moved);
      }
    }
    std::vector<FittedRun> tried = evaluate(candidates);
    tried.push_back(best);
    double topDetection = 0.0;
    for (const FittedRun& run : tried) {
      topDetection = std::max(topDetection, run.score.detection);
    }
    double topOrder = -1.0;
    for (const FittedRun& run : tried) {
      // Only runs that detect about as well as the top one set the bar for order. If 64 scores
      // 0.95 with order 0.98, 40 scores 0.945 with 0.975 and 16 scores 0.945 with 0.90, the bar is
      // 0.97 and 40 is chosen.
      if (run.score.detection >= topDetection - kPlateauTolerance) {
        topOrder = std::max(topOrder, run.score.velocities.rankCorrelation);
      }
    }
    const FittedRun* chosen = nullptr;
    for (const FittedRun& run : tried) {
      bool good = run.score.detection >= topDetection - kPlateauTolerance &&
                  run.score.velocities.rankCorrelation >= topOrder - kOrderTolerance;
      if (good && (chosen == nullptr || run.settings[kPeakScan] < chosen->settings[kPeakScan])) {
        chosen = &run;
      }
    }
    return *chosen;
  }

  // Each matched note's peak as the module measures it: the largest magnitude of the input over the
  // peak-scan window before the note.
  std::vector<std::pair<float, VelocityPoint>> notePeaks(const FittedRun& run) const {
    std::vector<std::pair<float, VelocityPoint>> peaks; // (the note's peak, its stroke)
    // The peak-scan time counts in steps of 1/44100 s, so 64 units are 70 samples at 48000.
    auto window =
        static_cast<std::int64_t>(std::lround(run.settings[kPeakScan] * recording.sampleRate / 44100.0));
    const std::vector<float>& samples = recording.samples;
    for (std::size_t n = 0; n < run.notes.size(); ++n) {
      const FitNote& note = run.notes[n];
      std::int64_t end = std::min<std::int64_t>(note.sample, static_cast<std::int64_t>(samples.size()));
      float peak = 0.0f;
      for (std::int64_t i = std::max<std::int64_t>(0, end - window + 1); i < end; ++i) {
        peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(i)]));
      }
      // A note that matches no stroke has no peak to be judged against and is left out. The
      // velocity stays 0 here; chooseVelocities fills it in for each gain and curve.
      if (int stroke = run.score.strokeOfNote[n]; stroke >= 0) {
        const AnalysedStroke& analysed = scorer.analysis().strokes[static_cast<std::size_t>(stroke)];
        peaks.push_back({peak, {0, analysed.peak, analysed.clipped}});
      }
    }
    return peaks;
  }

  // The velocity gain and curve: every pair predicted from the notes' peaks, the most promising
  // few run through the module, the best of those kept.
  FittedRun chooseVelocities(const FittedRun& best) {
    std::vector<std::pair<float, VelocityPoint>> peaks = notePeaks(best);
    std::vector<std::pair<double, PlainSettings>> predicted;
    std::vector<VelocityPoint> points;
    // Every pair is predicted from the peaks of one run, as if gain and curve left the notes where
    // they are; the trials below check that in the module.
    for (int gain = 1; gain <= 100; ++gain) {
      double scale = gain * 4.0 + 127.0;
      for (int curve = 0; curve < kCurveCount; ++curve) {
        points.clear();
        for (const auto& [peak, point] : peaks) {
          // With a gain of 10 and a peak of 0.5, 167 * 0.5 = 83.5 is cut to 83, the index into the
          // curve; louder peaks stop at index 127.
          int raw = std::min(127, static_cast<int>(scale * peak));
          points.push_back({curves[curve][raw], point.peak, point.clipped});
        }
        PlainSettings settings = best.settings;
        settings[kVelocityGain] = gain;
        settings[kCurve] = curve;
        predicted.emplace_back(velocityQuality(points).score, settings);
      }
    }
    std::stable_sort(predicted.begin(), predicted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PlainSettings> candidates;
    for (std::size_t i = 0; i < predicted.size() && static_cast<int>(candidates.size()) < kVelocityTrials;
         ++i) {
      candidates.push_back(predicted[i].second);
    }
    std::vector<FittedRun> tried = evaluate(candidates);
    tried.push_back(best);
    // `best` stays unless a trial has a higher velocity score and loses at most 0.005 of
    // detection. It is appended before a pointer is taken, since growing the vector could leave
    // the pointer dangling.
    const FittedRun* chosen = &tried.back();
    for (const FittedRun& run : tried) {
      if (run.score.detection >= best.score.detection - kPlateauTolerance / 2 &&
          run.score.velocities.score > chosen->score.velocities.score) {
        chosen = &run;
      }
    }
    return *chosen;
  }

  const ModuleRuns& runs;
  const RunScorer& scorer;
  const Recording& recording;
  SearchBounds bounds;
  std::function<void(int)> progress;
  std::vector<Axis> axes;
  PlainSettings start;
  VelocityCurveTable curves{};
  double detectionVelocityGain = 1.0;
  std::mt19937 random{kSearchSeed};
  // Highest over all runs, so it may exceed the fitted run's score: the later stages give up a
  // little detection for their own ends.
  double bestDetection = 0.0;
  double bestF = 0.0;
  int done = 0;
};

} // namespace

// refine and centre skip an axis when this is false, as moving it would spend runs without
// changing the notes.
bool filterUses(const PlainSettings& settings, ParameterId id) {
  auto type = static_cast<int>(settings[kFilterType]);
  if (id == kFilterFreq) {
    return type != 4;
  }
  if (id == kResonance) {
    return type == 2 || type == 3;
  }
  return true;
}

int plannedRuns() {
  int detectionAxisCount = 8;
  return 1 + 5 + kSpreadPerType * 5 + kRefineRounds * kLeaders * 2 * detectionAxisCount +
         (detectionAxisCount - 1) * (2 * kCentreSteps + 1) + static_cast<int>(std::size(kPeakScanSteps)) +
         kVelocityTrials;
}

FitOutcome searchSettings(const ModuleRuns& runs, const RunScorer& scorer, const Recording& recording,
                          const SearchBounds& bounds, const std::function<void(int)>& progress) {
  return Search(runs, scorer, recording, bounds, progress).run();
}

// Parameters outside the list keep the start program's stored values, with no trip through plain
// ones.
PresetProgram programFor(const PresetProgram& start, const PlainSettings& settings) {
  PresetProgram program = start;
  for (ParameterId id : kFittedParameters) {
    program.values[id] = normalisedValue(id, settings[id]);
  }
  return program;
}

// Plain values are taken to run from 0: a stored 0.5 with a maximum of 512 gives 256. Unlike those
// from Axis::plain, they are not rounded.
PlainSettings plainSettingsOf(const PresetProgram& program) {
  PlainSettings settings{};
  for (int id = 0; id < kParameterCount; ++id) {
    settings[static_cast<std::size_t>(id)] =
        static_cast<double>(kParameterInfo[id].maximum * program.values[static_cast<std::size_t>(id)]);
  }
  return settings;
}
