/*
 * Loads the trigger module as a plug-in, sets it up, and feeds it audio block by block while
 * gathering the MIDI messages it sends. start() has to succeed before the other calls;
 * processBlock() then runs once per block, and collectOwedNoteOffs() follows the last one to fetch
 * outstanding note-offs. `position` counts all frames processed and gives messages their absolute
 * time, while `inputFrames` leaves out the silent tail. Settings are read back from the module
 * itself, so they reflect program, preset and single parameters together.
 */
#include "tools/vorix-render/trigger_host.h"

#include "host/editor_scene.h"
#include "host/preset_loading.h"
#include "tools/system/file_system.h"
#include "tools/vorix-render/render_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kModuleFileName = VORIX_RENDER_MODULE_FILE;

} // namespace

std::string defaultModulePath(const char* argv0) {
  std::string folder = programFolder(argv0);
  for (const std::string& candidate :
       {joinPath(folder, kModuleFileName),
        joinPath(joinPath(folder, VORIX_RENDER_MODULE_FOLDER), kModuleFileName)}) {
    if (pathKind(candidate) != PathKind::kMissing) {
      return candidate;
    }
  }
  // With neither candidate present, the first is returned, so that the load error names a concrete
  // path.
  return joinPath(folder, kModuleFileName);
}

std::string TriggerHost::start(const TriggerSetup& setup) {
  // Every event of a block is copied out before the next, so a block's worth is all that is kept.
  std::size_t eventRoom =
      std::max<std::size_t>(HostOptions{}.eventLimit, 2 * static_cast<std::size_t>(setup.blockSize) + 2);
  host = std::make_unique<PluginHost>(HostOptions{.eventLimit = eventRoom});
  if (!host->load(setup.modulePath)) {
    return "cannot load the module '" + setup.modulePath + "': " + host->error();
  }
  if (!host->createEffect()) {
    return "the module '" + setup.modulePath + "' gave no effect: " + host->error();
  }
  const AEffect& effect = *host->effect();
  // Parameter ids index the module directly, so a different count is refused before any of them is
  // used.
  if (effect.numParams != kParameterCount || effect.numInputs < 1 || effect.numOutputs < 1) {
    return "'" + setup.modulePath + "' is not a Vorix Trigger module (" + std::to_string(effect.numParams) +
           " parameters, " + std::to_string(effect.numInputs) + " inputs)";
  }
  // A preset file, when named, replaces the preset handed over in `setup`. In a bank,
  // `setup.program` picks the entry; a single-program file gives its only one.
  std::optional<PresetProgram> preset = setup.preset;
  if (!setup.presetPath.empty()) {
    PresetFile file;
    PresetProgram picked;
    std::string problem = readPresetFile(setup.presetPath, presetIdentity(), file);
    if (problem.empty() && file.bank) {
      problem = pickPresetProgram(file, setup.program, picked);
      if (!problem.empty()) {
        problem = "the preset '" + setup.presetPath + "' cannot be used: " + problem;
      }
    }
    if (!problem.empty()) {
      return problem;
    }
    preset = file.bank ? picked : file.programs.front();
  }
  host->open();
  host->setSampleRate(static_cast<float>(setup.sampleRate));
  host->setBlockSize(setup.blockSize);
  // Programs count from 1 here and from 0 in the host; 0 leaves the module's own choice. The order
  // of these steps sets precedence: the preset overwrites the program, and single parameters
  // overwrite both.
  if (setup.program > 0) {
    host->setProgram(setup.program - 1);
  }
  if (preset) {
    loadPreset(*host, *preset);
  }
  for (const auto& [id, value] : setup.parameters) {
    host->setParameter(id, normalisedValue(id, value));
  }
  host->resume();
  blockSize = setup.blockSize;
  sampleRate = setup.sampleRate;
  inputCopy.assign(static_cast<std::size_t>(setup.blockSize), 0.0f);
  return {};
}

// `frames` must not exceed the block size given to start(), because `inputCopy` is only that long.
// Messages are appended, so `events` can gather a whole run.
void TriggerHost::processBlock(const float* input, float* monitor, int frames,
                               std::vector<SentMidiEvent>& events) {
  // The module reads its input through a non-const pointer; it gets a copy.
  std::copy(input, input + frames, inputCopy.begin());
  std::fill(monitor, monitor + frames, 0.0f);
  float* inputs[] = {inputCopy.data()};
  float* outputs[] = {monitor};
  host->processReplacing(inputs, outputs, frames);
  for (const ReceivedEvent& event : host->events()) {
    if (event.type == kVstMidiType) {
      // deltaFrames counts from the block's start: 10 in a block that begins at 1024 becomes
      // sample 1034.
      events.push_back(
          {position + event.deltaFrames, event.midiData[0], event.midiData[1], event.midiData[2]});
    }
  }
  // Without this the next block would append the same events again, at a later position.
  host->clearEvents();
  host->clearCalls();
  position += frames;
  inputFrames += frames;
}

// Runs silence through the module until each note-on has its note-off or the longest possible wait
// is over. `events` must hold the whole run, since the open notes are counted from it.
void TriggerHost::collectOwedNoteOffs(std::vector<SentMidiEvent>& events) {
  const auto notesOpen = [&events] {
    std::int64_t open = 0;
    for (const SentMidiEvent& event : events) {
      // The mask drops the channel, so 0x99 counts as a note-on; every other status counts as a
      // note-off.
      open += (event.status & 0xF0) == 0x90 ? 1 : -1;
    }
    return open;
  };
  // A length of 4 at 48000 Hz is 1000 x 48000 / 44100, rounded down to 1088 frames. The cap of
  // 2^30 keeps the conversion to an integer in range, and the extra block allows for the loop
  // moving in whole blocks.
  const double noteLength = std::floor(double(plainValue(kLength)) * 250.0 * double(sampleRate) / 44100.0);
  const auto tailFrames = static_cast<std::int64_t>(std::min(noteLength, double(1 << 30))) + blockSize;
  const float mute = host->getParameter(kMute);
  // Muted so that the tail itself starts no new notes; the old setting goes back afterwards, so
  // later readings of the settings do not show it.
  host->setParameter(kMute, 1.0f);
  std::vector<float> silence(static_cast<std::size_t>(blockSize), 0.0f);
  std::vector<float> unheard(static_cast<std::size_t>(blockSize));
  const std::int64_t inputEnd = position;
  while (notesOpen() > 0 && position - inputEnd < tailFrames) {
    // processBlock() counts its frames as input, so the count is put back after each silent block;
    // `position` keeps moving, which gives late note-offs their true time.
    const std::int64_t frames = inputFrames;
    processBlock(silence.data(), unheard.data(), blockSize, events);
    inputFrames = frames;
  }
  host->setParameter(kMute, mute);
}

// In single precision, as setParameter computes the value the engine reads, so that a whole number
// set through the host reads back as that whole number.
float TriggerHost::plainValue(ParameterId id) {
  return kParameterInfo[id].maximum * host->getParameter(id);
}

PresetIdentity TriggerHost::presetIdentity() const {
  return ::presetIdentity(*host->effect());
}

PresetProgram TriggerHost::settings() {
  return currentPreset(*host);
}

// The frame takes its size from the editor's rectangle, so that is asked for first. The result is
// empty when the editor has no rectangle or does not open.
std::optional<EditorPicture> TriggerHost::editorPicture() {
  std::optional<ERect> rect = host->editorRect();
  if (!rect) {
    return std::nullopt;
  }
  EditorFrame frame(rect->right - rect->left, rect->bottom - rect->top);
  if (!openEditor(*host, frame)) {
    return std::nullopt;
  }
  // Once the run is over nothing asks the editor to rebuild its scope, so a host writes a parameter
  // back unchanged, which requests that, and lets the timer paint it.
  host->setParameter(kScopeTrace, host->getParameter(kScopeTrace));
  frame.runTicks(1);
  // Copied out before the editor closes.
  EditorPicture picture = frame.editorPicture();
  closeEditor(*host);
  return picture;
}

// Does nothing if start() never created a host.
void TriggerHost::stop() {
  if (host != nullptr) {
    host->suspend();
    host->close();
  }
}

// Reads plain values from the module in table order, so the report shows what is in force,
// including parameters the command line left alone.
std::vector<std::pair<std::string, double>> commandLineValues(TriggerHost& host) {
  std::vector<std::pair<std::string, double>> values;
  int count = 0;
  const RenderParameter* parameters = renderParameters(count);
  for (int i = 0; i < count; ++i) {
    values.emplace_back(parameters[i].name, host.plainValue(parameters[i].id));
  }
  return values;
}
