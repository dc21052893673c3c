// vorix-score: measures the notes of a run against the exact strokes of a recording (as vorix-pattern
// writes them): F with its precision and recall, doubles, notes on bleed, and how well the
// velocities follow the strokes' strengths.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/vorix-score/note_matching.h"
#include "tools/vorix-score/stroke_tables.h"

namespace {

constexpr const char* kUsage =
    R"(usage: vorix-score --strokes TRUTH.csv --notes NOTES.csv --rate HZ --pscan P [options]

Matches the notes of NOTES.csv (a vorix-render table) one to one with the strokes of TRUTH.csv
(vorix-pattern's --strokes table: sample,strength). A note stands for a stroke when, less the
latency of the peak-scan time P (clock units, samples at 44100 Hz), it lies from 5 ms before the
stroke to 25 ms after it. Prints F (precision and recall), the strokes without a note, the
doubles (an unmatched note within 120 ms after a stroke that has its note), the false notes on
bleed, and the rank correlation (Spearman) of the matched notes' velocities with the strokes'
strengths.

  --strokes FILE   the recording's strokes
  --notes FILE     the notes the module sent
  --rate HZ        the recording's sample rate
  --pscan P        the peak-scan time the notes were sent with
  --bleed FILE     the strokes of another drum's bleed (vorix-pattern --bleed-strokes)
  --json           one line of JSON instead of text
  -h, --help       print this text
)";

struct ScoreOptions {
  std::string strokesPath;
  std::string notesPath;
  std::string bleedPath;
  int sampleRate = 0;
  double peakScan = -1.0;
  bool json = false;
};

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
    bool numeric = end != value && *end == 0;
    if (argument == "--strokes") {
      options.strokesPath = value;
    } else if (argument == "--notes") {
      options.notesPath = value;
    } else if (argument == "--bleed") {
      options.bleedPath = value;
    } else if (argument == "--rate" && numeric && number >= 1000 && number <= 1e6) {
      options.sampleRate = static_cast<int>(number);
    } else if (argument == "--pscan" && numeric && number >= 0 && number <= 512) {
      options.peakScan = number;
    } else {
      return "cannot use " + argument + " " + value + " (see --help)";
    }
  }
  if (options.strokesPath.empty() || options.notesPath.empty() || options.sampleRate == 0 ||
      options.peakScan < 0) {
    return "--strokes, --notes, --rate and --pscan are all needed (see --help)";
  }
  return {};
}

void printScore(const MatchResult& score, std::size_t strokes, std::size_t notes, bool json) {
  if (json) {
    std::printf("{\"strokes\": %zu, \"notes\": %zu, \"matched\": %d, \"missed\": %d, \"doubles\": %d, "
                "\"on_bleed\": %d, \"false_notes\": %d, \"precision\": %.4f, \"recall\": %.4f, \"f\": %.4f, "
                "\"rank_correlation\": %.4f}\n",
                strokes, notes, score.matched, score.missed, score.doubles, score.onBleed, score.falseNotes,
                score.precision, score.recall, score.f, score.rankCorrelation);
    return;
  }
  std::printf("strokes %zu, notes %zu: F %.3f (precision %.3f, recall %.3f)\n", strokes, notes, score.f,
              score.precision, score.recall);
  std::printf("missed %d, doubles %d, on bleed %d, false notes in all %d; velocity rank correlation %.3f\n",
              score.missed, score.doubles, score.onBleed, score.falseNotes, score.rankCorrelation);
}

} // namespace

int main(int argc, char** argv) {
  ScoreOptions options;
  std::string problem = parseOptions(argc, argv, options);
  if (problem == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vorix-score: %s\n", problem.c_str());
    return 2;
  }
  std::vector<MatchStroke> strokes;
  std::vector<MatchStroke> bleed;
  std::vector<MatchNote> notes;
  problem = readStrokeTable(options.strokesPath, strokes);
  if (problem.empty() && !options.bleedPath.empty()) {
    problem = readStrokeTable(options.bleedPath, bleed);
  }
  if (problem.empty()) {
    problem = readNoteTable(options.notesPath, notes);
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vorix-score: %s\n", problem.c_str());
    return 1;
  }
  MatchResult score = matchNotes(strokes, notes, bleed, matchWindow(options.sampleRate, options.peakScan));
  printScore(score, strokes.size(), notes.size(), options.json);
  return 0;
}
