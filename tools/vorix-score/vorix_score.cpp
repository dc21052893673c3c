// vorix-score: measures the notes of a run against the exact strokes of a recording (as vorix-pattern
// writes them): F with its precision and recall, doubles, notes on bleed, and how well the
// velocities follow the strokes' strengths.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/vorix-score/note_matching.h"
#include "tools/vorix-score/stroke_tables.h"

namespace {

// Control runs in one line: the options are checked, the tables read, the notes matched and the
// result printed. Each step before the matching reports through a string that is empty on success,
// and main stops at the first one that is not. The exit code is 2 for an unusable command line, 1
// for a table that cannot be used and 0 after a score or the help text. The matching hands back
// stroke indices, which are then used on the onsets too, so strokes, onsets and notes must keep
// their order until the offsets are computed.
constexpr const char* kUsage =
    R"(usage: vorix-score --strokes TRUTH.csv --notes NOTES.csv --rate HZ --pscan P [options]

Matches the notes of NOTES.csv (a vorix-render table) one to one with the strokes of TRUTH.csv
(vorix-pattern's --strokes table: sample,strength). A note stands for a stroke when, less the
latency of the peak-scan time P (clock units, samples at 44100 Hz), it lies from 5 ms before the
stroke to 25 ms after it. Prints F (precision and recall), the strokes without a note, the
doubles (an unmatched note within 120 ms after a stroke that has its note), the false notes on
bleed, and the rank correlation (Spearman) of the matched notes' velocities with the strokes'
strengths. With the strokes' onset column (where each begins to be heard), also how far the
matched notes lie from their strokes' onsets: the median offset and the offset 95 % of them lie
within, in milliseconds.

  --strokes FILE   the recording's strokes
  --notes FILE     the notes the module sent
  --rate HZ        the recording's sample rate
  --pscan P        the peak-scan time the notes were sent with
  --bleed FILE     the strokes of another drum's bleed (vorix-pattern --bleed-strokes)
  --drum NAME      a kit's tables (with a drum column, from vorix-pattern --track and vorix-render
                   --drum): the strokes and notes of the drum NAME; without --bleed, the other
                   drums' strokes are its bleed
  --json           one line of JSON instead of text
  -h, --help       print this text
)";

// The defaults double as "not given": the paths are empty, the rate is 0 and the peak-scan time is
// -1. Since 0 is a valid peak-scan time, its mark has to be negative.
struct ScoreOptions {
  std::string strokesPath;
  std::string notesPath;
  std::string bleedPath;
  // Empty selects every row of the tables.
  std::string drum;
  int sampleRate = 0;
  double peakScan = -1.0;
  bool json = false;
};

// Returns an empty string when the options are complete, the bare word "help" when the help text
// is wanted, and otherwise a message for the user. The caller has to test for "help" before it
// treats the string as an error.
std::string parseOptions(int argc, char** argv, ScoreOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      return "help";
    }
    if (argument == "--json") {
      options.json = true;
      continue;
    }
    if (i + 1 >= argc) {
      return argument + " needs a value";
    }
    const char* value = argv[++i];
    char* end = nullptr;
    double number = std::strtod(value, &end);
    // The first test refuses text that does not start with a number, the second refuses anything
    // after it: "44100" passes, "44100Hz" does not.
    bool numeric = end != value && *end == 0;
    if (argument == "--strokes") {
      options.strokesPath = value;
    } else if (argument == "--notes") {
      options.notesPath = value;
    } else if (argument == "--bleed") {
      options.bleedPath = value;
    } else if (argument == "--drum" && *value != 0) {
      options.drum = value;
    } else if (argument == "--rate" && numeric && number >= 1000 && number <= 1e6) {
      options.sampleRate = static_cast<int>(number);
    } else if (argument == "--pscan" && numeric && number >= 0 && number <= 512) {
      options.peakScan = number;
    } else {
      return "cannot use " + argument + " " + value + " (see --help)";
    }
  }
  // Checked after the loop, so that the options may come in any order.
  if (options.strokesPath.empty() || options.notesPath.empty() || options.sampleRate == 0 ||
      options.peakScan < 0) {
    return "--strokes, --notes, --rate and --pscan are all needed (see --help)";
  }
  return {};
}

// How far the matched notes lie from their strokes' onsets, in milliseconds.
struct OnsetOffsets {
  std::size_t count = 0;
  // Signed: positive when the notes come after the onsets.
  double median = 0.0;
  double within95 = 0.0; // 95 % of the notes lie at most this far from their onsets
};

// The nearest-rank quantile, so the result is one of the values and not a mean of two. It sorts
// its own copy. `values` must not be empty and `share` must be above 0, or the index wraps round
// below zero.
double quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  // Five values at share 0.5 give ceil(2.5) - 1 = 2, the middle one; four give index 1, the lower
  // of the middle two.
  auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// `onsets` must run parallel to the strokes that were matched, as readDrumStrokes fills them. The
// latency is not taken off here, so the offsets contain it.
OnsetOffsets onsetOffsets(const MatchResult& score, const std::vector<MatchNote>& notes,
                          const std::vector<std::int64_t>& onsets, int sampleRate) {
  std::vector<double> offsets;
  std::vector<double> distances;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (int stroke = score.strokeOfNote[n]; stroke >= 0) {
      // A note at sample 1441 for an onset at 1000 lies 441 samples late, which is 10 ms at 44100
      // Hz.
      double offset = 1000.0 *
                      static_cast<double>(notes[n].sample - onsets[static_cast<std::size_t>(stroke)]) /
                      sampleRate;
      offsets.push_back(offset);
      // Without the sign, early and late notes count alike in the 95 % figure and cannot cancel
      // out.
      distances.push_back(std::abs(offset));
    }
  }
  // quantile needs at least one value; with no matched note the offsets stay 0.
  if (offsets.empty()) {
    return {};
  }
  return {offsets.size(), quantile(offsets, 0.5), quantile(distances, 0.95)};
}

void printScore(const MatchResult& score, std::size_t strokes, std::size_t notes, const OnsetOffsets& offsets,
                bool json) {
  if (json) {
    std::printf("{\"strokes\": %zu, \"notes\": %zu, \"matched\": %d, \"missed\": %d, \"doubles\": %d, "
                "\"on_bleed\": %d, \"false_notes\": %d, \"precision\": %.4f, \"recall\": %.4f, \"f\": %.4f, "
                "\"rank_correlation\": %.4f, \"offset_median_ms\": %.4f, \"offset_95_ms\": %.4f}\n",
                strokes, notes, score.matched, score.missed, score.doubles, score.onBleed, score.falseNotes,
                score.precision, score.recall, score.f, score.rankCorrelation, offsets.median,
                offsets.within95);
    return;
  }
  std::printf("strokes %zu, notes %zu: F %.3f (precision %.3f, recall %.3f)\n", strokes, notes, score.f,
              score.precision, score.recall);
  std::printf("missed %d, doubles %d, on bleed %d, false notes in all %d; velocity rank correlation %.3f\n",
              score.missed, score.doubles, score.onBleed, score.falseNotes, score.rankCorrelation);
  std::printf("onset offset of the matched notes: median %.3f ms, 95 %% within %.3f ms\n", offsets.median,
              offsets.within95);
}

} // namespace

int main(int argc, char** argv) {
  ScoreOptions options;
  std::string problem = parseOptions(argc, argv, options);
  // Tested first, since "help" would pass for an error message below.
  if (problem == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vorix-score: %s\n", problem.c_str());
    return 2;
  }
  DrumStrokes truth;
  std::vector<MatchStroke> bleed;
  std::vector<MatchNote> notes;
  problem = readDrumStrokes(options.strokesPath, options.drum, truth);
  // A bleed file takes the place of the other drums' strokes; the two are not merged.
  if (problem.empty() && !options.bleedPath.empty()) {
    problem = readStrokeTable(options.bleedPath, bleed);
  } else if (problem.empty()) {
    // Without --drum every row counts as the drum's own, so this list is empty and no note can
    // fall on bleed.
    bleed = truth.others;
  }
  if (problem.empty()) {
    problem = readDrumNotes(options.notesPath, options.drum, notes);
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vorix-score: %s\n", problem.c_str());
    return 1;
  }
  // Strokes and notes arrive in the order of their table rows, so those rows have to be in time
  // order already; the reader sorts only the other drums' strokes.
  MatchResult score =
      matchNotes(truth.strokes, notes, bleed, matchWindow(options.sampleRate, options.peakScan));
  printScore(score, truth.strokes.size(), notes.size(),
             onsetOffsets(score, notes, truth.onsets, options.sampleRate), options.json);
  return 0;
}
