// The search of the plug-in's settings: many programs run through the module and scored against
// the analysis, from a wide spread of settings to the best of them, then moved to the middle of the
// range where they stay good, the peak-scan time lowered as far as the velocities allow, and the
// velocity gain and curve chosen for the velocities' range.
#pragma once

#include <array>
#include <functional>

#include "parameters/parameter_table.h"
#include "tools/vorix-fit/fit_scoring.h"
#include "tools/vorix-fit/module_runs.h"

// Plain values, as the panel shows them, for every parameter.
using PlainSettings = std::array<double, kParameterCount>;

struct FittedRun {
  PlainSettings settings{};
  PresetProgram program;
  std::vector<FitNote> notes;
  RunScore score;
};

struct FitOutcome {
  FittedRun start;            // the module's start values
  FittedRun fitted;           // the settings chosen
  double bestDetection = 0.0; // the best detection score any program tried reached
  double bestF = 0.0;         // and the best F
  int runs = 0;
};

// The parameters the search sets, in the order the results list them.
extern const ParameterId kFittedParameters[11];

struct SearchBounds {
  double longestPeakScan = 512.0; // clock units
};

// The number of module runs a search makes at most, for a progress bar.
int plannedRuns();

FitOutcome searchSettings(const ModuleRuns& runs, const RunScorer& scorer, const Recording& recording,
                          const SearchBounds& bounds, const std::function<void(int done)>& progress);

// Whether the filter type of `settings` reads the parameter: the frequency means nothing without a
// filter, the resonance only to the band-pass and the notch. Every other parameter is read.
bool filterUses(const PlainSettings& settings, ParameterId id);

// The program that carries `settings`: the start program with every fitted parameter replaced.
PresetProgram programFor(const PresetProgram& start, const PlainSettings& settings);
PlainSettings plainSettingsOf(const PresetProgram& program);
