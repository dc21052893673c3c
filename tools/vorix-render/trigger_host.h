// The host side of a render: the module loaded through the host library, set up at the input's
// sample rate with the user's parameters, and driven one block at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/editor_frame.h"
#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "presets/preset_file.h"
#include "tools/vorix-render/midi_file.h"

struct TriggerSetup {
  std::string modulePath;
  int sampleRate = 44100;
  int blockSize = 512;
  int program = 0; // counted from 1; 0: keep the start values
  // Loaded after the program is selected and before the parameters: a preset file's program (a
  // bank's is picked by `program`, or its current one), or a program given here.
  std::string presetPath;
  std::optional<PresetProgram> preset;
  std::vector<std::pair<ParameterId, double>> parameters;
};

class TriggerHost {
public:
  // Loads the module and creates its effect, sets the sample rate and the block size, selects the
  // program, loads the preset, sets the parameters and resumes. An empty result or a one-line reason.
  std::string start(const TriggerSetup& setup);

  // The preset files of the module, and its current settings as a program of one.
  PresetIdentity presetIdentity() const;
  PresetProgram settings();

  // One replacing block call. `monitor` receives the output, zero where the module writes nothing.
  // The MIDI messages it sends are appended with their sample counted from the input's start.
  void processBlock(const float* input, float* monitor, int frames, std::vector<SentMidiEvent>& events);
  // Once the input has gone through: the note-offs the module still owes for the notes it sent. It
  // sends each in the block that holds its sample, so silent blocks follow the input, with notes
  // held back (mute) so that none starts after the input's end, for at most one note length.
  void collectOwedNoteOffs(std::vector<SentMidiEvent>& events);

  // The module's current value of a parameter in plain units: what getParameter gives, times the
  // maximum.
  float plainValue(ParameterId id);
  // The input's frames that went through.
  std::int64_t framesDone() const { return inputFrames; }
  // The editor as a host would show it now: opened in a window, painted, one timer tick, closed
  // again. Nothing when the module gives no editor.
  std::optional<EditorPicture> editorPicture();
  void stop();

private:
  std::unique_ptr<PluginHost> host;
  std::vector<float> inputCopy;
  std::int64_t position = 0; // of the next block, from the input's start
  std::int64_t inputFrames = 0;
  int blockSize = 512;
  int sampleRate = 44100;
};

// Every parameter the command line can set, by its option name, with the module's current value.
std::vector<std::pair<std::string, double>> commandLineValues(TriggerHost& host);

// The module built with this program: beside it, or in the build's plugin folder.
std::string defaultModulePath(const char* argv0);
