// The --plot picture: the recording with the notes the fitted settings send, and below it, on the
// same time axis, the strokes the analysis found, each marked by whether it got its note.
#pragma once

#include <cstdio>

#include "tools/vorix-fit/recording.h"
#include "tools/vorix-fit/settings_search.h"
#include "tools/vorix-fit/stroke_analysis.h"

// Writes the picture as a PNG; false when the stream reports an error.
bool writeFitPlot(std::FILE* out, const Recording& recording, const StrokeAnalysis& analysis,
                  const FitOutcome& outcome);
