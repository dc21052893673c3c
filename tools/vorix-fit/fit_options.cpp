/*
 * Turns the command line into a FitOptions and makes a program name from the input's path.
 * parseFitCommandLine walks the words once: an input word fills the input path, and an option with
 * a value goes to applyOption, which looks it up in a table of text options and then in one of
 * number options. Problems come back as strings, an empty one meaning success, and the first one
 * ends the parse with the options partly filled. What depends on the whole command line is checked
 * after the loop.
 */
#include "tools/vorix-fit/fit_options.h"

#include "tools/command-line/command_words.h"

#include <cerrno>
#include <cstdlib>

// The defaults and ranges in this text are typed by hand. They repeat kNumberOptions,
// kProgramNameLength and the initial values in FitOptions, so a change there has to be made here
// too.
const char* const kFitUsageText = R"(usage: vorix-fit IN -o OUT.fxp [options]

Works out Vorix Trigger settings for a recording of one drum: a trigger pickup or a close
microphone, bleed from the rest of the kit allowed. Record about a minute of playing that goes from
the softest ghost notes to the hardest strokes, with rolls and flams if you play them. IN is
anything libsndfile reads (WAV, FLAC, AIFF; any rate and sample format).

First an analysis of the whole recording, which may look ahead and back as the plug-in working
live cannot, decides where the strokes are and how hard each was played. Then the plug-in itself
(the same module a host loads) runs over the recording under many settings at once, on every core:
filter type, frequency and resonance, threshold, peak-scan time, slope, headroom, input gain, mask
time, velocity gain and curve. The settings chosen send one note per stroke and none for bleed or
noise, with velocities that rise with the strokes from 1 to 127; among equally good settings they
lie in the middle of the good range rather than at its edge, and the peak-scan time (the delay
between a stroke and its note) is the shortest that keeps the velocities right.

The result is OUT.fxp, a VST 2 preset file that any VST 2 host loads into the plug-in, and on
standard output the settings in the panel's units, the vorix-render command line that plays them,
and a report: strokes found, the notes at the start values and with the fitted settings, doubles,
strokes without a note, the velocity range and how well the velocities follow the strokes.

  -o, --output OUT.fxp   the preset file to write
  --name TEXT            the program's name in the preset, at most 23 characters (default: the
                         input's file name)
  --channel N            the channel carrying the drum, counted from 1 (default 1)
  --max-latency MS       the longest peak-scan time allowed, in milliseconds (default: the control's
                         whole range, 512 samples at 44.1 kHz, 11.6 ms)
  --plot OUT.png         the recording with the strokes the analysis found and the notes the fitted
                         settings send
  --strokes FILE         take the strokes from FILE (CSV with the columns sample and strength, as
                         vorix-pattern writes them) instead of the analysis
  --seconds S            analyse the first S seconds at most (default 180; 10 to 3600)
  --threads N            settings tried at once (default: one per core)
  --module PATH          the module to run (default: the plug-in beside this program or in the
                         build's plugin folder, vorixtrigger.dll on Windows and on Linux
                         vorixtrigger-shared-layer.so, as vorix-render loads it)
  --no-progress          no progress bar (it is drawn on standard error only when that is a terminal)
  -h, --help             print this text

Exit status: 0 on success, 1 when no settings can be fitted (no strokes found, an unreadable file),
2 when the command line is not usable. Nothing is written unless the fit succeeds.
)";

namespace {

// Accepts the text only if strtod uses up all of it: "10ms" stops at the m and is refused, and an
// empty text leaves end at its start. On failure result keeps its old value.
bool parseNumber(const char* text, double minimum, double maximum, double& result) {
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  double value = std::strtod(text, &end);
  // The range test is written as a negation so that "nan", which strtod accepts, fails it:
  // comparisons with NaN are false.
  if (errno != 0 || end == text || *end != 0 || !(value >= minimum && value <= maximum)) {
    return false;
  }
  result = value;
  return true;
}

// Ties an option's spelling to the field it fills. Two spellings of one option are two rows with
// the same field.
struct TextOption {
  const char* name;
  std::string FitOptions::*field;
};

constexpr TextOption kTextOptions[] = {
    {"-o", &FitOptions::outputPath},       {"--output", &FitOptions::outputPath},
    {"--plot", &FitOptions::plotPath},     {"--strokes", &FitOptions::strokesPath},
    {"--module", &FitOptions::modulePath}, {"--name", &FitOptions::name}};

// The options that take a number: where it goes (a whole number or not) and what it may be.
struct NumberOption {
  const char* name;
  // Each row sets one of these two member pointers and leaves the other null. applyOption writes
  // through whole if it is set and through number otherwise.
  double FitOptions::*number;
  int FitOptions::*whole;
  double minimum;
  double maximum;
  // Completes the error message "NAME needs ...", so it has to be kept in step with minimum and
  // maximum.
  const char* range;
};

// The maximum of a whole-number row must fit an int, because applyOption casts the value to int; 1
// << 20 is 1048576.
constexpr NumberOption kNumberOptions[] = {
    {"--channel", nullptr, &FitOptions::channel, 1, 1 << 20, "a whole number from 1"},
    {"--threads", nullptr, &FitOptions::threads, 1, 1024, "a whole number from 1 to 1024"},
    {"--max-latency", &FitOptions::maxLatencyMs, nullptr, 0.05, 1000, "milliseconds from 0.05 to 1000"},
    {"--seconds", &FitOptions::seconds, nullptr, 10, 3600, "seconds from 10 to 3600"},
};

// Stores one value and returns an empty string, or returns the reason it cannot. It reads value
// without a null check, so it may be called only once takeOptionValue has succeeded. An option
// given twice keeps the later value.
std::string applyOption(const std::string& name, const char* value, FitOptions& options) {
  for (const TextOption& option : kTextOptions) {
    if (name == option.name) {
      // An empty field means "not given" in FitOptions, so an empty value is refused here rather
      // than quietly taken for the default.
      if (*value == 0) {
        return name + " needs a value";
      }
      options.*option.field = value;
      return {};
    }
  }
  for (const NumberOption& option : kNumberOptions) {
    if (name != option.name) {
      continue;
    }
    double number = 0.0;
    // parseNumber runs first, so the cast sees only a number within the row's range. For a
    // whole-number option 2.5 casts to 2, differs and is refused, while "2.0" passes.
    bool usable = parseNumber(value, option.minimum, option.maximum, number) &&
                  (option.whole == nullptr || number == static_cast<int>(number));
    if (!usable) {
      return name + " needs " + option.range + ", not '" + value + "'";
    }
    if (option.whole != nullptr) {
      options.*option.whole = static_cast<int>(number);
    } else {
      options.*option.number = number;
    }
    return {};
  }
  return "unknown option " + name + " (see --help)";
}

} // namespace

std::string parseFitCommandLine(int argc, const char* const* argv, FitOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      // Help ends the parse at once: later words are not looked at and the input and output may be
      // empty, so the caller has to test options.help before using the paths. A bad word before it
      // is still reported first.
      options.help = true;
      return {};
    }
    if (argument == "--no-progress") {
      options.progress = false;
      continue;
    }
    if (isInputWord(argument)) {
      if (std::string problem = takeInputWord(argument, options.inputPath); !problem.empty()) {
        return problem;
      }
      continue;
    }
    OptionWord word = splitOption(argv[i]);
    if (!takeOptionValue(argc, argv, i, word)) {
      return word.name + " needs a value";
    }
    if (std::string problem = applyOption(word.name, word.value, options); !problem.empty()) {
      return problem;
    }
  }
  // These checks wait until the loop is done because the options and the input may come in any
  // order.
  if (options.inputPath.empty()) {
    return "no input file given";
  }
  if (options.outputPath.empty()) {
    return "no preset file to write: give -o OUT.fxp";
  }
  // The size is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice. A name
  // the user typed is refused when too long, whereas programNameFor cuts the one it makes.
  if (options.name.size() > kProgramNameLength) {
    return "--name holds " + std::to_string(options.name.size()) + " characters; the plug-in keeps at most " +
           std::to_string(kProgramNameLength);
  }
  return {};
}

// Splits at the last slash of either kind and then at the last dot: "takes/snare.v2.wav" gives
// "snare.v2.wav" and then "snare.v2".
std::string programNameFor(const std::string& inputPath) {
  std::size_t slash = inputPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  // A dot in first place does not start an extension: ".wav" stays whole instead of becoming an
  // empty name.
  if (dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  // The cut comes after the extension is gone, so the extension uses up none of the length.
  return name.substr(0, kProgramNameLength);
}
