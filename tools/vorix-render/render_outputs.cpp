/*
 * Opens the requested outputs before the run and commits them after it, both in the same fixed
 * order. An output that is not wanted, or goes to standard output, stays a null pointer, which
 * commitOutputs() skips. Problems come back as text, empty on success.
 */
#include "tools/vorix-render/render_outputs.h"

#include <utility>

namespace {

std::string openOutput(const std::string& path, std::unique_ptr<OutputFile>& output) {
  if (path.empty() || path == "-") {
    return {};
  }
  output = std::make_unique<OutputFile>(path);
  return output->open();
}

} // namespace

int fail(const std::string& reason) {
  std::fprintf(stderr, "vorix-render: %s\n", reason.c_str());
  return kStatusFailed;
}

std::string openOutputs(const RenderOptions& options, Outputs& outputs) {
  for (auto [path, output] :
       {std::pair{&options.midiPath, &outputs.midi}, std::pair{&options.csvPath, &outputs.csv},
        std::pair{&options.jsonPath, &outputs.json}, std::pair{&options.monitorPath, &outputs.monitor},
        std::pair{&options.plotPath, &outputs.plot}, std::pair{&options.savePresetPath, &outputs.preset}}) {
    // Stops at the first failure; outputs already opened remain in `outputs`, whose destruction
    // removes their temporary files.
    if (std::string problem = openOutput(*path, *output); !problem.empty()) {
      return problem;
    }
  }
  return {};
}

// The renames are one by one, not atomic as a group: if the third fails, the first two are already
// in place and the rest stay uncommitted.
std::string commitOutputs(Outputs& outputs) {
  for (std::unique_ptr<OutputFile>* output :
       {&outputs.midi, &outputs.csv, &outputs.json, &outputs.monitor, &outputs.plot, &outputs.preset}) {
    if (*output != nullptr) {
      if (std::string problem = (*output)->commit(); !problem.empty()) {
        return problem;
      }
    }
  }
  return {};
}

void warnOfRoundedTicks(const MidiTiming& timing, int sampleRate) {
  if (!timing.exact) {
    std::fprintf(stderr,
                 "vorix-render: warning: no MIDI division gives one tick per sample at %d Hz; note times "
                 "in the MIDI file are rounded to the nearest tick\n",
                 sampleRate);
  }
}
