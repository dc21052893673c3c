/*
 * Turns the words of the command line into a RenderOptions, or into one line saying why they
 * cannot be used. parseCommandLine goes through the words from left to right: flags and input
 * files are stored at once, while any other word is split into a name and a value and goes to the
 * table of value options, the module's parameters or the kit options, in that order. Every handler
 * returns an empty string on success, and the first reason returned ends the parse. Rules that
 * involve several options are checked after the last word, so the options may come in any order.
 */
#include "tools/vorix-render/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plugin/trigger_program.h"
#include "tools/command-line/command_words.h"
#include "tools/vorix-render/render_parameters.h"

// The raw string ends at the first closing parenthesis followed by a double quote, so the text
// must not contain that pair. Its ranges are written by hand: those of --program, --block and
// --plot-width are repeated in kValueOptions and the bleed guard's window is described here too,
// so a change there needs one here. The extern declaration in the header is what makes this const
// pointer visible to other files.
const char* const kUsageText = R"(usage: vorix-render IN -o OUT.mid [options]
       vorix-render IN... -o OUT.mid --drum NAME=SOURCE[,...] [--drum ...] [options]
       vorix-render --list-params [--module PATH]

Runs the audio file IN through the Vorix Trigger module, the same binary a host loads, and writes
the notes it hands its host. The file is streamed through at its own sample rate in blocks, so its
length is not limited by memory. IN is anything libsndfile reads (WAV, FLAC, AIFF, Ogg; 8 to 32-bit
integer or float samples; any number of channels).

Outputs (at least one):
  -o, --output OUT.mid   Standard MIDI File, format 0, one track
  --csv FILE             the notes as CSV ("-": standard output)
  --json FILE            the notes as JSON ("-": standard output)
  --monitor OUT.wav      the module's monitor output, 32-bit float WAV at the input's rate; the
                         monitor is muted by default (monmute 1), so --monitor sets monmute to 0
                         unless --monmute is given. Above 44100 Hz the module passes over
                         some samples (about 1 in 12 at 48000 Hz); the file has 0 there
  --plot OUT.png         the waveform with every note and its velocity marked, and below it the
                         module's editor as a host shows it at the end of the run, with its scope
                         enlarged: the trace, envelope and markers of the last stroke
  --save-preset FILE     the settings the run used, as a VST 2 program file (.fxp) that a host
                         loads into the plug-in: its 25 parameters as the host reads them before
                         the first block, and the program's name
  Each output is written to a temporary file beside it and renamed when the run is complete; after
  an error or an interrupt nothing is left behind.

Input and module:
  --channel N            the channel carrying the trigger, counted from 1 (default 1)
  --module PATH          the module to load (default: the plug-in beside this program or in the
                         build's plugin folder: vorixtrigger.dll on Windows; on Linux
                         vorixtrigger-shared-layer.so, the module over the shared Win32 layer that
                         shows the plot its editor)
  --program P            select program P (1 to 8) before the parameters below apply; without it
                         the module's start values apply (note 36; the programs hold note 38)
  --preset FILE          load a VST 2 preset file into the plug-in as a host does (the program's
                         name, then every parameter through setParameter), after --program and
                         before the parameters below: a program file (.fxp), or a bank (.fxb) of
                         which --program P picks program P (default: the bank's current program).
                         The file must carry the module's unique id and 25 parameters
  --block N              frames per block call, 1 to 65536 (default 512)
  --plot-width W         width of the plot in pixels, 480 to 16384 (default 1600)
  --no-progress          no progress bar (it is drawn on standard error only when that is a
                         terminal)
  --list-params          print the parameters with their ranges, start values and the programs'
                         defaults, then exit
  -h, --help             print this text

Parameters, in plain units as the panel shows them (--NAME VALUE or --NAME=VALUE):
  note chan length mute gain thresh pscan slope headroom ingain monmute montrig filterhz res type
  zoom masktime curve
  Each value must lie within its range (--list-params); the host hands the module value / maximum
  through setParameter before resume, and resume applies them all.

Note times. The MIDI file's division is in ticks per quarter note, with one tempo event chosen so
that one tick is exactly one sample of IN: ticks per quarter x 1000000 / (microseconds per
quarter) = the sample rate. At 44100 Hz that is 22050 ticks at 120 BPM (500000 us), at 48000 Hz
24000 at 120 BPM; other rates get the exact pair nearest 120 BPM. An SMPTE division cannot do this
(30 frames x 255 ticks is at most 7650 ticks a second), while a quarter-note division keeps the
file importable at a plain tempo. A rate with no exact pair is rounded to the nearest tick, with a
warning. Every note is at the sample where the module sent it: block start + deltaFrames.

Note tables. Columns: time_s, sample, note, channel (1 to 16), velocity, off_sample (where the
note-off was sent), raw_min, raw_max. A host never sees the raw velocity (the peak before the
velocity curve); raw_min..raw_max is the range of raw velocities that the selected curve maps to the
note's velocity, derived from the curve table, not read from the module. Where the curve is one to
one at that velocity, raw_min equals raw_max and is the raw velocity.

A whole kit. Each --drum runs an effect of its own over its own channel, all of them at once, one
thread each; the MIDI file is then format 1, with a tempo track and a track named for each drum.
  --drum NAME=SOURCE[,KEY=VALUE...]
                         SOURCE is FILE:CHANNEL, FILE (channel 1) or CHANNEL (of the one input
                         file). KEYs: preset=FILE, program=P and the parameters above by name
                         (note=36,thresh=40). The command line's --program, --preset and
                         parameters apply to every drum first, a drum's own over them. For instance
                           vorix-render session.wav -o kit.mid --drum kick=1,note=36,preset=kick.fxp
                             --drum snare=2,note=38,preset=snare.fxp --drum tom=3,note=45
                         The files must share one sample rate and one length; a name is used once.
                         The tables gain a drum column; --monitor and --save-preset are for one
                         drum, and --channel is given in each SOURCE instead.
  --bleed-guard DB       drop a drum's note when, within 10 ms of it, another drum has a note whose
                         own channel is DB decibels or more louder there than this drum's channel:
                         the other drum heard through this one's microphone. Off by default; the
                         report lists every note it dropped and why

Note timing (both forms):
  --align live           every note where the module sent it (the default)
  --align onset          every note moved to the start of its stroke: back by the peak-scan time it
                         was sent after (in samples of the file's rate, as the module's clock counts
                         it), then to where the stroke's attack begins in the audio before that. The
                         note-off moves with it, so the note keeps its length

Exit status: 0 on success, 1 when the run fails, 2 when the command line is not usable.
)";

namespace {

// The options that take a value: where it goes, and for whole numbers their range.
struct ValueOption {
  const char* name;
  // Null for an option that takes a whole number; applyValueOption tests this pointer to tell the
  // two kinds apart, so a table row sets either this or `whole`.
  std::string RenderOptions::*text;
  int RenderOptions::*whole;
  // Both bounds are inclusive and are used just for whole numbers; the file options leave them 0.
  long minimum;
  long maximum;
};

// Two rows may share a target, as -o and --output do; the later one on the command line then
// overwrites the earlier. A new row needs no other code here, as parseCommandLine finds it by name
// and applyValueOption stores through its member pointer.
constexpr ValueOption kValueOptions[] = {
    {"-o", &RenderOptions::midiPath, nullptr, 0, 0},
    {"--output", &RenderOptions::midiPath, nullptr, 0, 0},
    {"--csv", &RenderOptions::csvPath, nullptr, 0, 0},
    {"--json", &RenderOptions::jsonPath, nullptr, 0, 0},
    {"--monitor", &RenderOptions::monitorPath, nullptr, 0, 0},
    {"--plot", &RenderOptions::plotPath, nullptr, 0, 0},
    {"--preset", &RenderOptions::presetPath, nullptr, 0, 0},
    {"--save-preset", &RenderOptions::savePresetPath, nullptr, 0, 0},
    {"--module", &RenderOptions::modulePath, nullptr, 0, 0},
    {"--channel", nullptr, &RenderOptions::channel, 1, 1 << 20},
    {"--program", nullptr, &RenderOptions::program, 1, kProgramCount},
    {"--block", nullptr, &RenderOptions::blockSize, 1, 65536},
    {"--plot-width", nullptr, &RenderOptions::plotWidth, 480, 16384},
};

// The result points into the constant table and so stays valid. Null means that the name is not in
// this table, not that it is wrong: it may still be a parameter or a kit option.
const ValueOption* findValueOption(const std::string& name) {
  for (const ValueOption& option : kValueOptions) {
    if (name == option.name) {
      return &option;
    }
  }
  return nullptr;
}

std::string applyValueOption(const ValueOption& option, const std::string& name, const char* value,
                             RenderOptions& options) {
  if (option.text != nullptr) {
    // An empty path stands for an option that was not given, both in writesSomething and in
    // checkForm, so an empty value such as that of --csv= is refused instead of being silently
    // ignored.
    if (*value == 0) {
      return name + " needs a file name";
    }
    // The member access binds tighter than the pointer-to-member operator, so this reads
    // option.text first and then assigns to that member of `options`.
    options.*option.text = value;
    return {};
  }
  // The number goes straight into the member of `options`. For --block the bounds are 1 and 65536,
  // so 0 and 65537 both end in the message below, which quotes the same bounds.
  if (!readWholeNumber(value, option.minimum, option.maximum, options.*option.whole)) {
    return name + " needs a whole number from " + std::to_string(option.minimum) + " to " +
           std::to_string(option.maximum) + ", not '" + value + "'";
  }
  return {};
}

// Appends instead of replacing, which keeps the command-line order that the rule for repeated
// parameters rests on: --note 36 --note 40 leaves two entries, 36 and then 40.
std::string applyParameter(ParameterId id, const std::string& name, const char* value,
                           RenderOptions& options) {
  double plain = 0.0;
  std::string problem = readParameterValue(id, name, value, plain);
  // A value that was refused leaves the list as it was.
  if (problem.empty()) {
    options.parameters.emplace_back(id, plain);
  }
  return problem;
}

} // namespace

// Tells a parameter the user gave from one left alone, whatever its value: giving a parameter its
// start value still counts as setting it.
bool RenderOptions::setsParameter(ParameterId id) const {
  for (const auto& [parameter, value] : parameters) {
    if (parameter == id) {
      return true;
    }
  }
  return false;
}

// Standard output counts as well, because its path "-" is not empty. A new kind of output has to
// be added here, or a run that asks for it alone is refused as having nothing to write.
bool RenderOptions::writesSomething() const {
  return !midiPath.empty() || !csvPath.empty() || !jsonPath.empty() || !monitorPath.empty() ||
         !plotPath.empty() || !savePresetPath.empty();
}

namespace {

// The options of the kit run and the note timing, which the table above does not hold.
std::string applyKitOption(const std::string& name, const char* value, RenderOptions& options) {
  // The drum is read into a local first, so a text that fails halfway does not leave a partly
  // filled drum in the list.
  if (name == "--drum") {
    DrumOption drum;
    std::string problem = parseDrumOption(value, drum);
    if (problem.empty()) {
      options.drums.push_back(std::move(drum));
    }
    return problem;
  }
  if (name == "--align") {
    // The two words are matched exactly, case included; the test for onset is then repeated to
    // choose between the two enum values.
    if (std::string(value) == "live" || std::string(value) == "onset") {
      options.alignment = std::string(value) == "onset" ? NoteAlignment::kOnset : NoteAlignment::kLive;
      return {};
    }
    return "--align takes live or onset, not '" + std::string(value) + "'";
  }
  // Whatever name is neither of the two above is read as --bleed-guard. This relies on isKitOption
  // letting just three names through: a fourth name added there without a branch here would be
  // taken for decibels.
  double decibels = 0.0;
  // Zero is refused because a bleedGuardDb of 0 means that the guard is off; 0.5 and 60 are
  // accepted, 60.5 is not.
  if (!readNumber(value, decibels) || decibels <= 0.0 || decibels > 60.0) {
    return "--bleed-guard needs decibels above 0 and up to 60, not '" + std::string(value) + "'";
  }
  options.bleedGuardDb = decibels;
  return {};
}

// Has to list the names that applyKitOption handles, since parseCommandLine calls that function
// for a name accepted here and reports other leftovers as unknown.
bool isKitOption(const std::string& name) {
  return name == "--drum" || name == "--align" || name == "--bleed-guard";
}

// What the two forms allow: several inputs only for a kit, the one-drum outputs only without one.
std::string checkForm(const RenderOptions& options) {
  // The presence of a drum alone decides the form. The checks up to the return below apply to a
  // run without drums, those after it to a kit.
  if (options.drums.empty()) {
    if (options.inputPaths.size() > 1) {
      return "more than one input file: '" + options.inputPaths[0] + "' and '" + options.inputPaths[1] + "'";
    }
    // The default is 0 and applyKitOption stores just values above 0, so a positive value shows
    // that the option was given.
    if (options.bleedGuardDb > 0.0) {
      return "--bleed-guard compares drums: give them with --drum";
    }
    return {};
  }
  if (!options.monitorPath.empty() || !options.savePresetPath.empty()) {
    return "--monitor and --save-preset are for one drum; run that drum alone for them";
  }
  // The channel number cannot show this, because an explicit --channel 1 equals the default; that
  // is why the parser keeps a flag of its own.
  if (options.channelGiven) {
    return "with --drum each drum gives its channel in its SOURCE (kick=session.wav:1), not --channel";
  }
  // Compares each drum with those before it, so every pair is tested once: three drums take 3
  // comparisons. Names that differ in case count as different.
  for (std::size_t i = 0; i < options.drums.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (options.drums[i].name == options.drums[j].name) {
        return "two drums named '" + options.drums[i].name + "': each drum's name is its MIDI track's";
      }
    }
  }
  return {};
}

} // namespace

// On failure `options` keeps what was read before the offending word, so a caller must look at the
// result before using it. Starts at 1 because argv[0] is the program's name.
std::string parseCommandLine(int argc, const char* const* argv, RenderOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "--list-params") {
      options.listParameters = true;
      continue;
    }
    if (argument == "--no-progress") {
      options.progress = false;
      continue;
    }
    // Input files are recognised before anything is split, so a file name containing an equals
    // sign is not cut in two when isInputWord accepts it.
    if (isInputWord(argument)) {
      options.inputPaths.push_back(argument);
      continue;
    }
    OptionWord word = splitOption(argv[i]);
    const std::string& name = word.name;
    const ValueOption* option = findValueOption(name);
    // rfind with position 0 can match just at the start, so this is a prefix test. --note is
    // looked up as note, while a name with a single dash is never taken for a parameter.
    std::optional<ParameterId> parameter =
        name.rfind("--", 0) == 0 ? findRenderParameter(name.substr(2)) : std::nullopt;
    // Unknown names are refused before a value is fetched, so a mistyped option is reported as
    // unknown and not as lacking a value.
    if (option == nullptr && !parameter && !isKitOption(name)) {
      return "unknown option " + name + " (see --help; --list-params lists the parameters)";
    }
    // The index is handed over because the value may be the next word, as in --note 36, or part of
    // this one, as in --note=36. word.value is read only once this has succeeded.
    if (!takeOptionValue(argc, argv, i, word)) {
      return name + " needs a value";
    }
    const char* value = word.value;
    // Stays true once set, whatever options follow.
    options.channelGiven = options.channelGiven || name == "--channel";
    // Tries the three kinds in the order of the lookups above. The last branch is reached only by
    // a kit option, because the check for unknown names has already returned for anything else.
    std::string problem = option != nullptr ? applyValueOption(*option, name, value, options)
                          : parameter       ? applyParameter(*parameter, name, value, options)
                                            : applyKitOption(name, value, options);
    if (!problem.empty()) {
      return problem;
    }
  }
  // Has to wait for the end of the loop: a second input file is an error or not depending on
  // whether a --drum follows it.
  if (std::string problem = checkForm(options); !problem.empty()) {
    return problem;
  }
  // Help and the parameter list need neither an input nor an output, so they leave before those
  // two are demanded.
  if (options.help || options.listParameters) {
    return {};
  }
  // A kit may do without a common input file, since each drum can name its own in its SOURCE.
  if (options.inputPaths.empty() && options.drums.empty()) {
    return "no input file given";
  }
  // inputPath stays empty for a kit whose drums name all the files.
  if (!options.inputPaths.empty()) {
    options.inputPath = options.inputPaths.front();
  }
  if (!options.writesSomething()) {
    return "nothing to write: give -o OUT.mid, --csv, --json, --monitor, --plot or --save-preset";
  }
  return {};
}
