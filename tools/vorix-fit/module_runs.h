// The module over the recording: each run a fresh effect with one program loaded the way a host
// loads a preset, played a block at a time as vorix-render plays a file, so that a program found
// here sends the same notes from a preset file in vorix-render or in a host. Many runs at once, one
// effect per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "presets/preset_file.h"
#include "tools/vorix-fit/recording.h"

struct FitNote {
  std::int64_t sample = 0; // where the note-on was sent
  int velocity = 0;
};

class ModuleRuns {
public:
  ModuleRuns(std::string modulePath, const Recording& recording, int threads);

  // Loads the module once to learn what its presets carry and the program it starts with. An empty
  // result or a one-line reason.
  std::string open();
  const PresetIdentity& identity() const { return presetIdentity; }
  const PresetProgram& startProgram() const { return startSettings; }

  // The note-ons of one run.
  std::vector<FitNote> run(const PresetProgram& program) const;
  // The runs of many programs, spread over the threads; `done` is called after each, one call at a
  // time.
  std::vector<std::vector<FitNote>> runAll(const std::vector<PresetProgram>& programs,
                                           const std::function<void()>& done) const;

private:
  std::string modulePath;
  const Recording& recording;
  int threadCount;
  PresetIdentity presetIdentity;
  PresetProgram startSettings;
};
