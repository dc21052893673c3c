// What vorix-fit tells the user: the analysis, the notes at the start values and with the fitted
// settings, the settings in the panel's units and the vorix-render command line that plays them.
#pragma once

#include <cstdio>
#include <string>

#include "tools/vorix-fit/recording.h"
#include "tools/vorix-fit/settings_search.h"
#include "tools/vorix-fit/stroke_analysis.h"

struct FitSummary {
  const Recording& recording;
  const StrokeAnalysis& analysis;
  const FitOutcome& outcome;
  std::string presetPath;
  std::string programName;
  bool givenStrokes = false; // the strokes came from a file, not from the analysis
};

void printFitReport(std::FILE* out, const FitSummary& summary);

// The vorix-render command line that runs the recording with the fitted settings.
std::string renderCommandLine(const Recording& recording, const PlainSettings& settings);
