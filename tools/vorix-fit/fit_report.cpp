/*
 * Prints the result of a fit as text and builds the vorix-render command line for its settings.
 * printFitReport writes from top to bottom: the recording, its strokes, a table comparing the
 * start values with the fitted settings, the velocities, and the settings with their meanings.
 * printRunRow makes each table row. The settings list and the command line both walk
 * kFittedParameters, so they show the same parameters in the same order.
 */
#include "tools/vorix-fit/fit_report.h"

#include <cmath>

#include "tools/system/shell_word.h"
#include "tools/vorix-render/render_parameters.h"

namespace {

// Indexed by the filter type's value, so the order matters; meaning() clamps the index to 0 to 4.
constexpr const char* kFilterTypes[] = {"high-pass", "low-pass", "band-pass", "notch", "no filter"};

// The floor turns silence into -180 dB instead of minus infinity.
double decibels(double level) {
  return 20.0 * std::log10(std::max(level, 1e-9));
}

// Looks the parameter up in vorix-render's own table, so the printed options are spelt as that
// table has them. Each fitted parameter needs an entry there, since the empty result would leave a
// bare "--" in the command line.
std::string optionName(ParameterId id) {
  int count = 0;
  const RenderParameter* parameters = renderParameters(count);
  for (int i = 0; i < count; ++i) {
    if (parameters[i].id == id) {
      return parameters[i].name;
    }
  }
  return {};
}

// What a fitted value means, in words a drummer reads on the panel.
std::string meaning(ParameterId id, double value) {
  char text[96];
  switch (id) {
  case kFilterType:
    return kFilterTypes[std::clamp(static_cast<int>(value), 0, 4)];
  case kFilterFreq:
    return "Hz";
  case kThreshold:
    std::snprintf(text, sizeof text, "a stroke must reach %.4f after the filter and gain", value * 0.0003);
    return text;
  case kPeakScan:
    // The control counts samples at 44.1 kHz whatever the recording's rate, and 44.1 of them make
    // a millisecond: 441 prints as 10.00 ms.
    std::snprintf(text, sizeof text, "samples at 44.1 kHz: %.2f ms from a stroke to its note", value / 44.1);
    return text;
  case kMaskTime:
    std::snprintf(text, sizeof text, "samples at 44.1 kHz: %.1f ms without a new stroke", value / 44.1);
    return text;
  case kSlope:
    std::snprintf(text, sizeof text, "the envelope's slope term, %.3f while a stroke is masked",
                  value * 0.003);
    return text;
  case kHeadroom:
    // The divisor grows as the control goes down: 2.000 at its maximum, 2.100 at 100 below it.
    std::snprintf(text, sizeof text, "the envelope's headroom: its recent peaks divided by %.3f",
                  (static_cast<double>(kParameterInfo[kHeadroom].maximum) - value) * 0.001 + 2.0);
    return text;
  case kInputGain:
    std::snprintf(text, sizeof text, "the filtered input times %.1f", 1.0 + 1.9 * value);
    return text;
  case kVelocityGain:
    // At 0 a peak of 1.0 gives a raw velocity of 127; at 10 the factor is 167, so a peak of about
    // 0.76 already gets there.
    std::snprintf(text, sizeof text, "raw velocity = %.0f x peak", value * 4.0 + 127.0);
    return text;
  case kCurve:
    return value < 96   ? "velocity curve (below 96: soft strokes softer)"
           : value > 96 ? "velocity curve (above 96: soft strokes louder)"
                        : "velocity curve (about straight)";
  default:
    // A parameter without a case of its own is printed with its number alone.
    return {};
  }
}

// The notes column counts the whole run, including notes the scorer left out because they fall on
// unsure onsets, so the other columns need not add up to it.
void printRunRow(std::FILE* out, const char* name, const FittedRun& run) {
  const MatchResult& match = run.score.match;
  // The limits start the wrong way round so that the first matched note sets both. Notes have a
  // velocity of at least 1, so a highest of 0 means that nothing matched and the range stays "-".
  int lowest = 127;
  int highest = 0;
  for (std::size_t n = 0; n < run.notes.size(); ++n) {
    if (run.score.strokeOfNote[n] >= 0) {
      lowest = std::min(lowest, run.notes[n].velocity);
      highest = std::max(highest, run.notes[n].velocity);
    }
  }
  char range[16] = "-";
  if (highest > 0) {
    std::snprintf(range, sizeof range, "%d..%d", lowest, highest);
  }
  // Doubles and notes on bleed are taken out of falseNotes, so no note shows in two of these
  // columns: 12 false notes with 3 doubles and 4 on bleed print as 3, 4 and 5.
  std::fprintf(out, "  %-16s %6zu %8d %7d %8d %9d %6d %7.3f %11s %10.3f\n", name, run.notes.size(),
               match.matched, match.missed, match.doubles, match.onBleed,
               match.falseNotes - match.doubles - match.onBleed, match.f, range,
               run.score.velocities.rankCorrelation);
}

} // namespace

// The path goes through shellWord because the line is meant to be pasted into a shell. Every
// fitted parameter is written, even one the chosen filter type does not use.
std::string renderCommandLine(const Recording& recording, const PlainSettings& settings) {
  std::string line = "vorix-render " + shellWord(recording.path) + " -o notes.mid";
  if (recording.channel != 1) {
    line += " --channel " + std::to_string(recording.channel);
  }
  for (ParameterId id : kFittedParameters) {
    char value[32];
    // %g drops trailing zeros and keeps six significant digits, so 12.0 is written as 12.
    std::snprintf(value, sizeof value, "%g", settings[id]);
    line += " --" + optionName(id) + " " + value;
  }
  return line;
}

void printFitReport(std::FILE* out, const FitSummary& summary) {
  const Recording& recording = summary.recording;
  const StrokeAnalysis& analysis = summary.analysis;
  const FitOutcome& outcome = summary.outcome;
  std::fprintf(out, "vorix-fit: '%s' (%s, %d Hz, channel %d of %d): %.1f s", recording.path.c_str(),
               recording.format.c_str(), recording.sampleRate, recording.channel, recording.channels,
               recording.seconds());
  // Mentions the file's full length only when the analysis stopped before its end.
  if (recording.fileFrames > static_cast<std::int64_t>(recording.samples.size())) {
    std::fprintf(out, " analysed, the first of %.1f s", recording.fileSeconds());
  }
  std::fprintf(out, "\n\n");
  // The limits start at the opposite ends of the scale, so with no strokes the line would read
  // from 0.0 to -180.0 dBFS.
  float softest = 1.0f;
  float hardest = 0.0f;
  int clipped = 0;
  for (const AnalysedStroke& stroke : analysis.strokes) {
    softest = std::min(softest, stroke.peak);
    hardest = std::max(hardest, stroke.peak);
    clipped += stroke.clipped ? 1 : 0;
  }
  std::fprintf(out, "Strokes %s: %zu, peaks from %.1f to %.1f dBFS", summary.givenStrokes ? "given" : "found",
               analysis.strokes.size(), decibels(softest), decibels(hardest));
  if (!summary.givenStrokes) {
    std::fprintf(out, "; %zu onsets put aside as another drum's bleed, %zu too close to call",
                 analysis.bleed.size(), analysis.unsure.size());
  }
  if (!summary.givenStrokes) {
    std::fprintf(out, "; the quiet between strokes lies about %.1f dBFS", decibels(analysis.noiseLevel));
  }
  std::fprintf(out, "\n");
  if (clipped > 0) {
    std::fprintf(
        out,
        "Warning: %d strokes reach full scale (clipped): how hard they were played is lost, and they all get "
        "the top velocity. Record with less gain.\n",
        clipped);
  }
  std::fprintf(out, "The module ran %d times.\n\n", outcome.runs);
  // The column widths repeat those in printRunRow's format and must change together with them. The
  // second heading line puts "matched" under "strokes".
  std::fprintf(out, "  %-16s %6s %8s %7s %8s %9s %6s %7s %11s %10s\n", "", "notes", "strokes", "missed",
               "doubles", "on bleed", "false", "F", "velocities", "rank corr.");
  std::fprintf(out, "  %-16s %6s %8s\n", "", "", "matched");
  printRunRow(out, "start values", outcome.start);
  printRunRow(out, "fitted settings", outcome.fitted);
  std::fprintf(out, "  (of all the programs tried, the best reached F %.3f, doubles and velocities aside)\n",
               outcome.bestF);
  // These are percentiles, so they can lie inside the range in the table, which shows the
  // extremes. The share at 127 leaves out strokes clipped in the recording.
  const VelocityQuality& velocities = outcome.fitted.score.velocities;
  std::fprintf(
      out,
      "\nWith the fitted settings the hardest strokes get velocity %d and the softest %d (95th and 5th "
      "percentiles), %.0f %% of the notes 127;\nthe velocities follow the strokes' levels with a rank "
      "correlation of %.3f (1 is perfect order).\n",
      velocities.highest, velocities.lowest, 100.0 * velocities.atTop, velocities.rankCorrelation);
  std::fprintf(out, "\nSettings (the preset '%s', program '%s'):\n", summary.presetPath.c_str(),
               summary.programName.c_str());
  for (ParameterId id : kFittedParameters) {
    bool used = filterUses(outcome.fitted.settings, id);
    // The string from meaning() is a temporary that lives until the end of this statement, long
    // enough for fprintf to read it.
    std::fprintf(out, "  %-10s %7g  %s\n", kParameterInfo[id].label, outcome.fitted.settings[id],
                 used ? meaning(id, outcome.fitted.settings[id]).c_str()
                      : "(this filter type does not use it)");
  }
  std::fprintf(out, "\nThe same settings in vorix-render:\n  %s\n",
               renderCommandLine(recording, outcome.fitted.settings).c_str());
}
