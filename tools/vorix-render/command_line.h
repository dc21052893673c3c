// What the user asked vorix-render to do, read from the command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "parameters/parameter_table.h"
#include "tools/vorix-render/drum_option.h"

// Where the notes go: where the module sent them, or onto the strokes' starts.
enum class NoteAlignment { kLive, kOnset };

struct RenderOptions {
  std::string inputPath;               // the first input file
  std::vector<std::string> inputPaths; // several only with --drum
  std::string midiPath;
  std::string csvPath;  // "-": standard output
  std::string jsonPath; // "-": standard output
  std::string monitorPath;
  std::string plotPath;
  std::string presetPath;     // a program or bank file applied before the parameters below
  std::string savePresetPath; // where the settings of the run go as a program file
  std::string modulePath;     // empty: the module built next to the tool
  int channel = 1;            // counted from 1
  int program = 0; // counted from 1; 0: keep the module's start values (a bank: its current program)
  int blockSize = 512;
  int plotWidth = 1600;
  bool progress = true;
  bool listParameters = false;
  bool help = false;
  // Plain values in command-line order; a later one for the same parameter wins.
  std::vector<std::pair<ParameterId, double>> parameters;
  // A kit run: one effect per drum. Without any, the one-drum form.
  std::vector<DrumOption> drums;
  NoteAlignment alignment = NoteAlignment::kLive;
  double bleedGuardDb = 0.0; // 0: no bleed guard
  bool channelGiven = false;

  bool setsParameter(ParameterId id) const;
  bool writesSomething() const;
};

// Fills `options` from argv; returns an empty string, or a one-line reason the command line is not
// usable.
std::string parseCommandLine(int argc, const char* const* argv, RenderOptions& options);

extern const char* const kUsageText;
