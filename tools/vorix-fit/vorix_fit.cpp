// vorix-fit: works out Vorix Trigger settings for a recording of one drum and writes them as a VST 2
// preset file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/system/tool_entry.h"
#include "tools/vorix-fit/fit_options.h"
#include "tools/vorix-fit/fit_plot.h"
#include "tools/vorix-fit/fit_report.h"
#include "tools/vorix-fit/module_runs.h"
#include "tools/vorix-fit/recording.h"
#include "tools/vorix-fit/settings_search.h"
#include "tools/vorix-fit/stroke_analysis.h"
#include "tools/vorix-render/output_file.h"
#include "tools/vorix-render/progress_bar.h"
#include "tools/vorix-render/trigger_host.h"
#include "tools/vorix-score/stroke_tables.h"

namespace {

// Exit statuses: 2 for a command line that cannot be parsed, 1 for a failure after that.
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
// Fewer strokes tell nothing about the drum's range from soft to loud.
constexpr std::size_t kLeastStrokes = 10;
// A recording whose loudest sample stays below this holds nothing but noise.
constexpr float kSilence = 1e-4f;

int fail(const std::string& reason) {
  std::fprintf(stderr, "vorix-fit: %s\n", reason.c_str());
  return kStatusFailed;
}

// Fills the analysis from a stroke table instead of detecting onsets. The result is empty on
// success, else the reason. The table may be in any order, since the starts are sorted before
// measureStrokes, which needs them in time order.
std::string strokesFromFile(const FitOptions& options, const Recording& recording, StrokeAnalysis& analysis) {
  std::vector<MatchStroke> given;
  if (std::string problem = readStrokeTable(options.strokesPath, given); !problem.empty()) {
    return problem;
  }
  std::vector<std::int64_t> starts;
  for (const MatchStroke& stroke : given) {
    // Strokes outside the samples read are dropped without a message, so they do not count towards
    // kLeastStrokes: a table of 12 with 3 past the end leaves 9, and findStrokes then refuses it.
    if (stroke.sample >= 0 && stroke.sample < static_cast<std::int64_t>(recording.samples.size())) {
      starts.push_back(stroke.sample);
    }
  }
  std::sort(starts.begin(), starts.end());
  analysis = measureStrokes(recording.samples, recording.sampleRate, starts);
  return {};
}

// Gets the strokes from the table or from the analysis and makes sure there are enough to fit. The
// silence check comes first, so it holds for both sources.
std::string findStrokes(const FitOptions& options, const Recording& recording, StrokeAnalysis& analysis) {
  float loudest = 0.0f;
  for (float sample : recording.samples) {
    loudest = std::max(loudest, std::abs(sample));
  }
  // A recording without samples leaves the loudest at 0 and ends here too. The limit of 1e-4 is 80
  // dB below a magnitude of 1.
  if (loudest < kSilence) {
    return "'" + recording.path + "' is silent: no strokes to fit settings to";
  }
  if (!options.strokesPath.empty()) {
    if (std::string problem = strokesFromFile(options, recording, analysis); !problem.empty()) {
      return problem;
    }
  } else {
    analysis = analyseStrokes(recording.samples, recording.sampleRate);
  }
  // Bleed and unsure onsets do not count here, so a recording can be full of onsets and still be
  // refused.
  if (analysis.strokes.size() < kLeastStrokes) {
    return "only " + std::to_string(analysis.strokes.size()) +
           (analysis.strokes.size() == 1 ? " stroke" : " strokes") + " found in '" + recording.path +
           "'; fitting needs at least " + std::to_string(kLeastStrokes) +
           ": record a minute of playing from soft to loud";
  }
  return {};
}

// The upper limit the search gets for the peak scan, in samples at 44.1 to the millisecond. A
// latency limit of 2 ms gives 88.2, rounded down to 88 to stay within it; 0.01 ms gives 0 and is
// raised to 1. Zero or less means no limit was set, so the parameter's own maximum applies.
double longestPeakScan(const FitOptions& options) {
  if (options.maxLatencyMs <= 0.0) {
    return kParameterInfo[kPeakScan].maximum;
  }
  return std::clamp(std::floor(options.maxLatencyMs * 44.1), 1.0,
                    static_cast<double>(kParameterInfo[kPeakScan].maximum));
}

// Runs the whole job in order: read, find strokes, open the module and the outputs, search, write,
// commit, report. A failing step returns at once with the failure status, so no later step sees
// incomplete data.
int fit(const FitOptions& options, const std::string& modulePath) {
  Recording recording;
  if (std::string problem = readRecording(options.inputPath, options.channel, options.seconds, recording);
      !problem.empty()) {
    return fail(problem);
  }
  StrokeAnalysis analysis;
  if (std::string problem = findStrokes(options, recording, analysis); !problem.empty()) {
    return fail(problem);
  }
  ModuleRuns runs(modulePath, recording, options.threads);
  if (std::string problem = runs.open(); !problem.empty()) {
    return fail(problem);
  }
  // The outputs are opened before the search, so that a folder that cannot be written to is known
  // before the work is done.
  OutputFile preset(options.outputPath);
  if (std::string problem = preset.open(); !problem.empty()) {
    return fail(problem);
  }
  // Stays null when no plot was asked for; the later steps test for that.
  std::unique_ptr<OutputFile> plot;
  if (!options.plotPath.empty()) {
    plot = std::make_unique<OutputFile>(options.plotPath);
    if (std::string problem = plot->open(); !problem.empty()) {
      return fail(problem);
    }
  }
  RunScorer scorer(analysis, recording.sampleRate);
  ProgressBar progress(plannedRuns(), options.progress);
  FitOutcome outcome = searchSettings(runs, scorer, recording, {longestPeakScan(options)},
                                      [&](int done) { progress.update(done); });
  progress.finish();

  std::string name = options.name.empty() ? programNameFor(options.inputPath) : options.name;
  outcome.fitted.program.name = name;
  std::vector<std::uint8_t> bytes = encodeProgramFile(outcome.fitted.program, runs.identity());
  // A short write returns before any commit, as does a failed plot below.
  if (std::fwrite(bytes.data(), 1, bytes.size(), preset.stream()) != bytes.size()) {
    return fail("cannot write '" + options.outputPath + "'");
  }
  if (plot != nullptr && !writeFitPlot(plot->stream(), recording, analysis, outcome)) {
    return fail("cannot write '" + options.plotPath + "'");
  }
  // Committing starts once both files are written in full, so a failed write leaves neither
  // committed. The preset goes first.
  for (OutputFile* output : {&preset, plot.get()}) {
    if (output != nullptr) {
      if (std::string problem = output->commit(); !problem.empty()) {
        return fail(problem);
      }
    }
  }
  // Printed last, so the report never describes outputs that failed to commit. The last value
  // tells it whether the strokes came from a table.
  printFitReport(stdout,
                 {recording, analysis, outcome, options.outputPath, name, !options.strokesPath.empty()});
  return 0;
}

} // namespace

int runTool(int argc, char** argv) {
  FitOptions options;
  if (std::string problem = parseFitCommandLine(argc, argv, options); !problem.empty()) {
    std::fprintf(stderr, "vorix-fit: %s\n", problem.c_str());
    return kStatusUsage;
  }
  if (options.help) {
    std::fputs(kFitUsageText, stdout);
    return 0;
  }
  // Called before fit opens an output, so that it is already in place if a signal arrives during
  // the search.
  removeTemporaryFilesOnSignals();
  return fit(options, options.modulePath.empty() ? defaultModulePath(argv[0]) : options.modulePath);
}
