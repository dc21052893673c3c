// vorix-pattern: plays a drum pattern with recorded stroke samples (or a made-up stroke) into an
// audio file, written a block at a time, so that recordings of any length can be prepared for
// vorix-render, its tests and its benchmark.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/system/file_system.h"
#include "tools/system/tool_entry.h"
#include "tools/vorix-pattern/drum_pattern.h"
#include "tools/vorix-pattern/pattern_random.h"
#include "tools/vorix-pattern/stroke_sounds.h"

namespace {

// Printed whole by --help, line breaks included. The defaults quoted here repeat the initial
// values in PatternOptions, such as -20:-12 for the kit bleed, so a change to one has to be made
// in both.
constexpr const char* kUsage = R"(usage: vorix-pattern -o OUT [options] [LAYER ...]

Plays a snare-style pattern into the audio file OUT: a backbeat groove on sixteenths with ghost notes
and a crescendo fill every fourth bar, its tempo moving steadily from one value to another, each
stroke nudged a little in time and strength. LAYER files are recordings of one drum from the softest
stroke to the hardest (their first channel is used, converted to the output's rate); each stroke
plays the layer of its strength. Without LAYER files a made-up piezo-like stroke is used.

  -o FILE            the output: .wav, .flac or .aiff
  --rate HZ          sample rate (default 44100)
  --seconds S        length (default 30)
  --tempo A:B        tempo in BPM at the start and at the end (default 96:132)
  --every S          instead of the groove, one stroke every S seconds, strengths cycling through
                     five levels; strokes sit half a gap after each multiple of S
  --seed N           the seed of the nudges (default 1)
  --subtype T        pcm16, pcm24, pcm32 or float (default pcm16)
  --channels N       channels in the file (default 1); the strokes go to --channel, the rest is silent
  --channel K        the channel carrying the strokes, counted from 1 (default 1)
  --strokes FILE     also write the strokes as CSV: sample,strength
  --piezo            without LAYER files, a piezo pickup under a mesh head instead of the made-up
                     stroke: the stick's spike, then the head's ring in two close modes that beat
  --rudiments        the fills cycle through a crescendo, a roll in thirty-seconds, a roll in
                     thirty-second triplets and flams (a grace stroke 20 to 35 ms before the main one)
  --dynamics DB      each stroke peaks at a level that follows its strength over DB decibels, the
                     hardest at --peak; each layer is scaled from its own peak. Without it the
                     layers keep their recorded levels, shaded within a layer
  --peak DB          the hardest stroke's peak in dBFS with --dynamics (default 0; above 0 clips)
  --bleed FILE       a layer of another drum (give it once per layer, softest first) that plays its
                     own part at the same tempo, as a close microphone picks it up
  --bleed-level DB   the bleed's hardest peak relative to the drum's (default -12)
  --bleed-strokes FILE  write the bleed's strokes as CSV: sample,strength
  --noise DB         add white noise, its RMS level in dBFS
  --hum HZ:DB        add mains hum at HZ with its second and third harmonics, the fundamental's
                     peak in dBFS
  -h, --help         print this text

A kit on separate channels, each drum's close microphone with the other drums' bleed:
  --track DRUM       a channel of its own for DRUM (kick, snare, tom or floor-tom), in the order
                     given; the LAYER files after it are that drum's. The snare plays the groove
                     above, the kick its figure on the beats, the toms short figures in the middle
                     bars of each four. Without LAYER files a track plays the made-up stroke (or
                     --piezo's). --strokes then writes drum,sample,strength,onset for every drum
  --kit-bleed A:B    every other drum is heard in a track's channel A to B dB below its own
                     channel (default -20:-12), a little later (0.3 to 1.5 ms, the sound's way to
                     the other microphone); the level and delay of each pair follow from --seed
  --noise and --hum go into every channel, the noise of each its own.

The strokes table: sample is where the stroke's sound starts to play, onset where it begins to be
heard (the layer's first sample at 1/100 of its peak; recorded layers start with a little silence).
)";

// One --track and the LAYER files that followed it; with no layers, loadSounds gives the track a
// synthetic stroke.
struct KitTrack {
  KitDrum drum = KitDrum::kSnare;
  std::vector<std::string> layers;
};

// Everything the command line sets. A non-empty `tracks` selects the kit path in runTool, and an
// empty one the single drum with optional bleed.
struct PatternOptions {
  std::string outputPath;
  std::vector<KitTrack> tracks; // a kit: a channel per track
  std::string strokesPath;
  std::vector<std::string> layers;
  std::vector<std::string> bleedLayers;
  std::string bleedStrokesPath;
  PatternShape shape;
  bool piezo = false;
  // 0 stands for "not given", which works because the parser accepts only values above 0.
  double dynamicsDb = 0.0;
  double peakDb = 0.0;
  double bleedDb = -12.0;
  // Far enough down to mean none: -1000 dB is a factor of 1e-50, below the smallest float, so the
  // noise vanishes without a flag of its own. humDb does the same for the hum.
  double noiseDb = -1000.0;
  double humHz = 0.0;
  double humDb = -1000.0;
  int subtype = SF_FORMAT_PCM_16;
  int channels = 1;
  int channel = 1;
  double kitBleedFromDb = -20.0;
  double kitBleedToDb = -12.0;
  // Tells an explicit "--channels 1" from the default, so that checkKitOptions can refuse it.
  bool channelsGiven = false;
};

// Returns the exit status 1, so that a caller can report and leave in one statement.
int fail(const std::string& reason) {
  std::fprintf(stderr, "vorix-pattern: %s\n", reason.c_str());
  return 1;
}

// True only when strtod uses the whole text: "12x" stops early and "" converts nothing, so both
// fail. `value` is overwritten even then.
bool number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == 0;
}

// Returns 0 for an unknown name, which the parser takes as a refusal; no subtype in the table has
// the code 0.
int subtypeNamed(const std::string& name) {
  constexpr std::pair<const char*, int> kSubtypes[] = {{"pcm16", SF_FORMAT_PCM_16},
                                                       {"pcm24", SF_FORMAT_PCM_24},
                                                       {"pcm32", SF_FORMAT_PCM_32},
                                                       {"float", SF_FORMAT_FLOAT}};
  for (const auto& [text, code] : kSubtypes) {
    if (name == text) {
      return code;
    }
  }
  return 0;
}

// Goes by the ending alone and minds upper and lower case, so "a.WAV" gives 0, for no container.
// The path must be longer than the ending: ".wav" by itself is refused too.
int containerFor(const std::string& path) {
  constexpr std::pair<const char*, int> kContainers[] = {{".wav", SF_FORMAT_WAV},
                                                         {".flac", SF_FORMAT_FLAC},
                                                         {".aiff", SF_FORMAT_AIFF},
                                                         {".aif", SF_FORMAT_AIFF}};
  for (const auto& [extension, code] : kContainers) {
    std::string ending = extension;
    if (path.size() > ending.size() &&
        path.compare(path.size() - ending.size(), ending.size(), ending) == 0) {
      return code;
    }
  }
  return 0;
}

// Returns an empty string or the reason the options do not fit a kit. parseOptions calls it only
// when there is at least one track.
std::string checkKitOptions(const PatternOptions& options) {
  // `layers` can only hold files named before the first --track, because parseOptions gives later
  // ones to the latest track.
  if (!options.layers.empty() || !options.bleedLayers.empty() || options.channelsGiven) {
    return "with --track every LAYER follows its --track; --bleed, --channels and --channel do not apply";
  }
  // Compares each pair of tracks once. A drum may appear only once, and its name is all that tells
  // the rows of a kit's strokes table apart.
  for (std::size_t i = 0; i < options.tracks.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (options.tracks[i].drum == options.tracks[j].drum) {
        return std::string("two tracks of the ") + kitDrumName(options.tracks[i].drum);
      }
    }
    if (options.piezo && !options.tracks[i].layers.empty()) {
      return "--piezo makes its own stroke; give its tracks no LAYER files";
    }
  }
  return {};
}

// Returns an empty string, "help", or why the command line is not usable.
std::string parseOptions(int argc, char** argv, PatternOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      return "help";
    }
    // Anything without a leading dash is a LAYER file, and its place decides its owner: the latest
    // --track, or the single drum while there is none yet. A file whose name starts with a dash
    // needs a path in front, such as "./-a.wav".
    if (argument[0] != '-') {
      (options.tracks.empty() ? options.layers : options.tracks.back().layers).push_back(argument);
      continue;
    }
    if (argument == "--rudiments") {
      options.shape.rudiments = true;
      continue;
    }
    if (argument == "--piezo") {
      options.piezo = true;
      continue;
    }
    // The options without a value have been dealt with above, so whatever gets here needs one.
    if (i + 1 >= argc) {
      return argument + " needs a value";
    }
    // Steps past the value, so the loop does not take it for an argument of its own. It may begin
    // with a dash, as in "--peak -6".
    const char* value = argv[++i];
    double numeric = 0.0;
    // Tried for every option, file names included; a failure matters only in the branches that ask
    // for isNumber.
    bool isNumber = number(value, numeric);
    // Each branch tests its value's range in its own condition, so a bad value falls through to
    // the last else: "--rate 500" ends as "cannot use --rate 500". The branches with sscanf store
    // their two numbers while testing them, which leaves some bodies empty; a pair that fails its
    // test may already be stored, but the error return keeps it from being used.
    if (argument == "-o") {
      options.outputPath = value;
    } else if (argument == "--strokes") {
      options.strokesPath = value;
    } else if (argument == "--bleed") {
      options.bleedLayers.push_back(value);
    } else if (argument == "--bleed-strokes") {
      options.bleedStrokesPath = value;
    } else if (argument == "--dynamics" && isNumber && numeric > 0 && numeric <= 120) {
      options.dynamicsDb = numeric;
    } else if (argument == "--peak" && isNumber && numeric <= 40) {
      options.peakDb = numeric;
    } else if (argument == "--bleed-level" && isNumber && numeric <= 40) {
      options.bleedDb = numeric;
    } else if (argument == "--noise" && isNumber && numeric <= 0) {
      options.noiseDb = numeric;
    } else if (argument == "--hum" && std::sscanf(value, "%lf:%lf", &options.humHz, &options.humDb) == 2 &&
               options.humHz > 0 && options.humDb <= 0) {
    } else if (argument == "--subtype" && subtypeNamed(value) != 0) {
      options.subtype = subtypeNamed(value);
    } else if (argument == "--tempo" &&
               std::sscanf(value, "%lf:%lf", &options.shape.tempoFrom, &options.shape.tempoTo) == 2 &&
               options.shape.tempoFrom > 0 && options.shape.tempoTo > 0) {
    } else if (argument == "--rate" && isNumber && numeric >= 1000 && numeric <= 384000) {
      options.shape.sampleRate = static_cast<int>(numeric);
    } else if (argument == "--seconds" && isNumber && numeric > 0) {
      options.shape.seconds = numeric;
    } else if (argument == "--every" && isNumber && numeric > 0) {
      options.shape.every = numeric;
    } else if (argument == "--seed" && isNumber) {
      options.shape.seed = static_cast<std::uint32_t>(numeric);
    } else if (argument == "--channels" && isNumber && numeric >= 1 && numeric <= 64) {
      options.channels = static_cast<int>(numeric);
      options.channelsGiven = true;
    } else if (argument == "--channel" && isNumber && numeric >= 1 && numeric <= 64) {
      options.channel = static_cast<int>(numeric);
      options.channelsGiven = true;
    } else if (KitDrum drum{}; argument == "--track" && findKitDrum(value, drum)) {
      // Starts with no layers; the LAYER arguments that follow are appended to this entry.
      options.tracks.push_back({drum, {}});
    } else if (argument == "--kit-bleed" &&
               std::sscanf(value, "%lf:%lf", &options.kitBleedFromDb, &options.kitBleedToDb) == 2 &&
               options.kitBleedFromDb <= options.kitBleedToDb && options.kitBleedToDb <= 0) {
    } else {
      return "cannot use " + argument + " " + value + " (see --help)";
    }
  }
  if (options.outputPath.empty()) {
    return "no output given (-o FILE)";
  }
  if (options.piezo && !options.layers.empty()) {
    return "--piezo makes its own stroke; give it no LAYER files";
  }
  // Without this, writeDrum would pass over the file in silence, as it has no second part to
  // write. It comes before the kit check, so it holds with --track as well.
  if (!options.bleedStrokesPath.empty() && options.bleedLayers.empty()) {
    return "--bleed-strokes needs the bleed's layers (--bleed FILE)";
  }
  // Leaves before the --channel check, since a kit takes its channel count from its tracks.
  if (!options.tracks.empty()) {
    return checkKitOptions(options);
  }
  if (options.channel > options.channels) {
    return "--channel " + std::to_string(options.channel) + " is beyond --channels " +
           std::to_string(options.channels);
  }
  return {};
}

// One drum's part: its strokes, its sounds and, in a kit, its name.
struct Part {
  // In order of start: mixBlock stops at the first stroke that begins after its block.
  std::vector<Stroke> strokes;
  StrokeSounds sounds;
  // Null outside a kit; writeStrokes decides by it whether to print the drum column.
  const char* drum = nullptr;
};

// A part as one channel hears it: `delay` samples late, `gain` times as loud, and how far it has been
// played.
struct Voice {
  // Not owned: it points into the `parts` vector of writeDrum or writeKit, which must not grow or
  // go away while voices exist.
  const Part* part = nullptr;
  std::int64_t delay = 0;
  double gain = 1.0;
  // Only moves forward, so a voice has to be mixed in rising block order and cannot be played
  // again from the start.
  std::size_t firstActive = 0;
};

// Adds the strokes that sound during [start, start + frames) to `block`. Strokes before
// `firstActive` have ended; strokes start in time order and none lasts long, so few are visited.
void mixBlock(Voice& voice, std::int64_t start, int frames, std::vector<float>& block) {
  const std::vector<Stroke>& strokes = voice.part->strokes;
  const StrokeSounds& sounds = voice.part->sounds;
  // The delay shifts start and end alike, so several voices can share one part and hear it at
  // different times.
  auto startOf = [&](const Stroke& stroke) { return stroke.sample + voice.delay; };
  auto endOf = [&](const Stroke& stroke) {
    return startOf(stroke) + static_cast<std::int64_t>(sounds.layerFor(stroke.strength).size());
  };
  // Stops at the first stroke still sounding. A shorter one behind it may have ended already; it
  // is still visited below, but its range is empty and adds nothing.
  while (voice.firstActive < strokes.size() && endOf(strokes[voice.firstActive]) <= start) {
    ++voice.firstActive;
  }
  for (std::size_t i = voice.firstActive; i < strokes.size() && startOf(strokes[i]) < start + frames; ++i) {
    const std::vector<float>& sound = sounds.layerFor(strokes[i].strength);
    // The stroke's own gain, from its strength, times the level at which this channel hears the
    // part.
    auto gain = static_cast<float>(sounds.gainFor(strokes[i].strength) * voice.gain);
    // Cuts the stroke to the block. With no delay, a 500-sample stroke at 8000 gives its samples 0
    // to 191 to the block that ends at 8192; in the next block `from` is 8192 and `to` 8500, so it
    // goes on with samples 192 to 499. Overlapping strokes add up.
    std::int64_t from = std::max(start, startOf(strokes[i]));
    std::int64_t to = std::min(start + frames, endOf(strokes[i]));
    for (std::int64_t t = from; t < to; ++t) {
      block[static_cast<std::size_t>(t - start)] +=
          gain * sound[static_cast<std::size_t>(t - startOf(strokes[i]))];
    }
  }
}

// The strokes as CSV: sample,strength,onset, with the drum's name first in a kit.
bool writeStrokes(const std::string& path, const std::vector<const Part*>& parts) {
  std::FILE* out = openFile(path, "wb");
  if (out == nullptr) {
    return false;
  }
  // The first part speaks for all of them, so the list must not be empty and must not mix named
  // parts with unnamed ones.
  bool kit = parts.front()->drum != nullptr;
  std::fprintf(out, "%ssample,strength,onset\n", kit ? "drum," : "");
  // Rows are grouped by part and not merged by time, so in a kit the sample column starts again
  // with each drum.
  for (const Part* part : parts) {
    for (const Stroke& stroke : part->strokes) {
      // A stroke at 22050 whose layer has a lead-in of 40 samples gives the onset 22090. A voice's
      // delay is not counted: the times are those of the drum in its own channel.
      auto onset = stroke.sample + static_cast<std::int64_t>(part->sounds.leadIn(stroke.strength));
      std::fprintf(out, "%s%s%lld,%.4f,%lld\n", kit ? part->drum : "", kit ? "," : "",
                   static_cast<long long>(stroke.sample), stroke.strength, static_cast<long long>(onset));
    }
  }
  // Rows still buffered reach the file only on closing, so a full disk may show up just here.
  return std::fclose(out) == 0;
}

// White noise and mains hum, the same for a seed on every system.
class Disturbance {
public:
  // Levels turn from decibels into amplitude factors, -20 dB into 0.1, and the hum's frequency
  // into radians per sample, 50 Hz at 44100 into about 0.0071. The seed is spread over the whole
  // state, so that the neighbouring seeds of a kit's channels start far apart; the multiplier is
  // odd, so different seeds keep different states.
  Disturbance(const PatternOptions& options, std::uint32_t seed)
      : noise(std::pow(10.0, options.noiseDb / 20.0)), hum(std::pow(10.0, options.humDb / 20.0)),
        humStep(2.0 * std::numbers::pi * options.humHz / options.shape.sampleRate),
        state(seed * 747796405u + 2891336453u) {}

  // The hum's phase comes from the absolute sample number, so it runs on across block borders. The
  // noise draws on the generator once per sample, so blocks must come in order and without gaps;
  // their size then makes no difference.
  void add(std::int64_t start, std::vector<float>& block, int frames) {
    for (int i = 0; i < frames; ++i) {
      double phase = humStep * static_cast<double>(start + i);
      // At -40 dB the three parts peak at 0.01, 0.005 and 0.003. The fixed phase offsets keep them
      // from all crossing zero together at the first sample.
      double humValue =
          hum * (std::sin(phase) + 0.5 * std::sin(2 * phase + 0.3) + 0.3 * std::sin(3 * phase + 1.1));
      block[static_cast<std::size_t>(i)] += static_cast<float>(humValue + noise * gaussian());
    }
  }

private:
  // Steps the generator, whose unsigned arithmetic wraps at 32 bits, and uses the upper 24 bits,
  // as the low ones of such a generator repeat soonest. The added half keeps the result strictly
  // between 0 and 1, so the logarithm in gaussian() stays finite and no noise value exceeds about
  // 5.9 times the RMS level.
  double uniform() {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) + 0.5) / static_cast<double>(1u << 24);
  }
  // Box-Muller: unit variance, so `noise` is the RMS level.
  double gaussian() {
    return std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * std::numbers::pi * uniform());
  }

  double noise;
  double hum;
  double humStep;
  std::uint32_t state;
};

// One channel of the file: the voices it hears and its own noise and hum.
struct OutputChannel {
  int index = 0; // counted from 0
  std::vector<Voice> voices;
  Disturbance disturbance;
};

// Renders and writes the whole file block by block: for each channel it mixes the voices, adds the
// disturbance, clips, and interleaves the result. It uses up the voices' positions and the noise
// state, so `channels` serves for one call. Returns the tool's exit status.
int writePattern(const PatternOptions& options, std::vector<OutputChannel>& channels, int channelCount) {
  SF_INFO info{};
  info.samplerate = options.shape.sampleRate;
  info.channels = channelCount;
  info.format = containerFor(options.outputPath) | options.subtype;
  // The container is tested by itself because a 0 would leave just the subtype's bits in the
  // format. sf_format_check then refuses pairs that libsndfile cannot write, such as float in
  // FLAC.
  if (containerFor(options.outputPath) == 0 || sf_format_check(&info) == 0) {
    return fail("cannot write '" + options.outputPath +
                "' in that format (use .wav, .flac or .aiff, and no " + "float or pcm32 in FLAC)");
  }
  SNDFILE* file = openSoundFile(options.outputPath, SFM_WRITE, &info);
  if (file == nullptr) {
    // With no handle to ask, a null pointer gets libsndfile's reason for the failed open.
    return fail("cannot write '" + options.outputPath + "': " + sf_strerror(nullptr));
  }
  constexpr int kBlock = 8192;
  std::vector<float> block(kBlock);
  // Zeroed once and not again: a file channel without an OutputChannel stays silent, and the
  // others are overwritten in every block.
  std::vector<float> frames(static_cast<std::size_t>(kBlock) * channelCount, 0.0f);
  auto total = static_cast<std::int64_t>(options.shape.seconds * options.shape.sampleRate);
  for (std::int64_t start = 0; start < total; start += kBlock) {
    // The last block is usually shorter: 30 s at 44100 are 1323000 samples, which makes 161 full
    // blocks and one of 4088.
    int count = static_cast<int>(std::min<std::int64_t>(kBlock, total - start));
    for (OutputChannel& channel : channels) {
      // All channels share this buffer, so what the previous one mixed has to go first.
      std::fill(block.begin(), block.end(), 0.0f);
      for (Voice& voice : channel.voices) {
        mixBlock(voice, start, count, block);
      }
      channel.disturbance.add(start, block, count);
      for (int i = 0; i < count; ++i) {
        // Frame 2 of channel 1 in a three-channel file lands at 2 * 3 + 1 = 7. Clipping comes
        // last, so it acts on the sum of strokes, bleed, noise and hum.
        frames[static_cast<std::size_t>(i) * channelCount + channel.index] =
            std::clamp(block[i], -1.0f, 1.0f);
      }
    }
    if (sf_writef_float(file, frames.data(), count) != count) {
      sf_close(file);
      return fail("cannot write '" + options.outputPath + "': " + sf_strerror(file));
    }
  }
  // Closing completes the file, so a failure here counts as a failed write.
  return sf_close(file) == 0 ? 0 : fail("cannot write '" + options.outputPath + "'");
}

// Serves the single drum and every track of a kit. Only recorded layers can fail to load; the
// synthetic strokes are made at the output's rate and give an empty result.
std::string loadSounds(const PatternOptions& options, const std::vector<std::string>& layers,
                       StrokeSounds& sounds) {
  if (!layers.empty()) {
    return loadStrokeSounds(layers, options.shape.sampleRate, sounds);
  }
  sounds = options.piezo ? piezoStroke(options.shape.sampleRate) : madeUpStroke(options.shape.sampleRate);
  return {};
}

// One drum with another's bleed in one channel, as before kits.
int writeDrum(const PatternOptions& options) {
  // Index 0 is the drum and index 1, if present, its bleed. Both are in place before the voices
  // below take their addresses, as emplace_back may move the first.
  std::vector<Part> parts(1);
  if (std::string problem = loadSounds(options, options.layers, parts[0].sounds); !problem.empty()) {
    return fail(problem);
  }
  parts[0].strokes = playPattern(options.shape);
  if (!options.bleedLayers.empty()) {
    parts.emplace_back();
    if (std::string problem =
            loadStrokeSounds(options.bleedLayers, options.shape.sampleRate, parts[1].sounds);
        !problem.empty()) {
      return fail(problem);
    }
    // Made from the same shape as the drum's part, and so with the same tempo, length and rate.
    parts[1].strokes = playBleedPattern(options.shape);
  }
  // The main drum keeps its recorded levels unless --dynamics is given; the bleed always follows its
  // strokes' strengths (over 20 dB without --dynamics), up to its level below the drum's.
  parts[0].sounds.dynamicsDb = options.dynamicsDb;
  parts[0].sounds.topDb = options.peakDb;
  if (parts.size() > 1) {
    parts[1].sounds.dynamicsDb = options.dynamicsDb > 0.0 ? options.dynamicsDb : 20.0;
    // The bleed's level counts from the drum's peak: with --peak -6 and the default -12 its
    // hardest stroke reaches -18 dBFS.
    parts[1].sounds.topDb = options.peakDb + options.bleedDb;
  }
  // Pairs each table's path with the index of its part; the size test passes over the bleed when
  // there is none. The tables are written before the audio, so they remain even if that fails.
  for (auto [path, part] : {std::pair{&options.strokesPath, 0}, std::pair{&options.bleedStrokesPath, 1}}) {
    if (!path->empty() && part < static_cast<int>(parts.size()) && !writeStrokes(*path, {&parts[part]})) {
      return fail("cannot write '" + *path + "': " + std::strerror(errno));
    }
  }
  // --channel counts from 1, the index from 0. This is the only OutputChannel, so noise and hum go
  // into the drum's channel and any others stay silent.
  std::vector<OutputChannel> channels(1, {options.channel - 1, {}, Disturbance(options, options.shape.seed)});
  for (const Part& part : parts) {
    // Delay 0 and gain 1 by default: the bleed's level is already in its sounds' topDb.
    channels[0].voices.push_back({&part});
  }
  return writePattern(options, channels, options.channels);
}

// A kit: each track's drum in its own channel, the others' bleed at a level and delay per pair.
int writeKit(const PatternOptions& options) {
  // Given its full size at once, because both the strokes table and the voices keep pointers to
  // its elements.
  std::vector<Part> parts(options.tracks.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (std::string problem = loadSounds(options, options.tracks[i].layers, parts[i].sounds);
        !problem.empty()) {
      return fail(problem);
    }
    parts[i].strokes = playKitPart(options.shape, options.tracks[i].drum);
    parts[i].sounds.dynamicsDb = options.dynamicsDb;
    parts[i].sounds.topDb = options.peakDb;
    // A name on the part makes writeStrokes add the drum column.
    parts[i].drum = kitDrumName(options.tracks[i].drum);
  }
  if (!options.strokesPath.empty()) {
    std::vector<const Part*> all;
    for (const Part& part : parts) {
      all.push_back(&part);
    }
    if (!writeStrokes(options.strokesPath, all)) {
      return fail("cannot write '" + options.strokesPath + "': " + std::strerror(errno));
    }
  }
  // A generator of its own for the bleed paths. Its draws are taken in the order of the loops
  // below, so adding or reordering tracks changes the levels and delays of the pairs.
  Jitter pairs(options.shape.seed + 15485863);
  std::vector<OutputChannel> channels;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first voice is the track's own drum, undelayed and at full level. The seed differs by
    // channel, which gives each its own noise, while the hum is the same in all.
    channels.push_back({static_cast<int>(i),
                        {{&parts[i]}},
                        Disturbance(options, options.shape.seed + static_cast<std::uint32_t>(i))});
    for (std::size_t j = 0; j < parts.size(); ++j) {
      if (j != i) {
        // Maps a draw from -1 to 1 onto the range A to B. With -20:-12 a draw of 0 gives -16 dB, a
        // gain of about 0.16. Each direction of a pair is drawn separately.
        double level = options.kitBleedFromDb +
                       (options.kitBleedToDb - options.kitBleedFromDb) * (0.5 + 0.5 * pairs.next());
        // Draws of -1, 0 and 1 give 0.3, 0.9 and 1.5 ms, which are 13, 40 and 66 samples at 44100.
        double delaySeconds = 0.0009 + 0.0006 * pairs.next();
        channels[i].voices.push_back(
            {&parts[j], std::llround(delaySeconds * options.shape.sampleRate), std::pow(10.0, level / 20.0)});
      }
    }
  }
  return writePattern(options, channels, static_cast<int>(channels.size()));
}

} // namespace

// Exit status 0 means done or help shown, 1 that the work failed, and 2 that the command line was
// not usable.
int runTool(int argc, char** argv) {
  PatternOptions options;
  std::string problem = parseOptions(argc, argv, options);
  if (problem == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "vorix-pattern: %s\n", problem.c_str());
    return 2;
  }
  return options.tracks.empty() ? writeDrum(options) : writeKit(options);
}
