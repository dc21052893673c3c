// The host side of one VST 2 effect: creates it through a module's entry point, answers its calls to
// the host, keeps a bounded record of those calls and of the events it hands over, and wraps the
// requests a host makes. One thread at a time drives a PluginHost; the effect calls back on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin_module.h"

struct HostOptions {
  // The answer to audioMasterVersion: 2400 is what current VST 2 hosts report; 0 is a host that
  // claims no VST 2 version at all.
  VstIntPtr versionAnswer = 2400;
  // How many calls and events are kept; later ones are only counted, so that a long run stays
  // within a fixed amount of memory. Clearing makes room again.
  std::size_t callLimit = 4096;
  std::size_t eventLimit = 4096;
};

// One call the effect made to the host, as it made it.
struct HostCall {
  VstInt32 opcode = 0;
  VstInt32 index = 0;
  VstIntPtr value = 0;
  float opt = 0.0f;
  const AEffect* effect = nullptr; // the record the effect passed: none from its entry point
  const void* ptr = nullptr;       // only for comparison: what it pointed to may be gone
  std::int64_t block = -1;         // the block call in progress, or -1 outside any
};

// A copy of one event the effect handed to the host.
struct ReceivedEvent {
  std::int64_t block = -1; // the block call in progress, or -1 outside any
  VstInt32 type = 0;
  VstInt32 byteSize = 0;
  VstInt32 deltaFrames = 0;
  VstInt32 flags = 0;
  // The MIDI fields, for events of kVstMidiType; zero for others.
  VstInt32 noteLength = 0;
  VstInt32 noteOffset = 0;
  std::uint8_t midiData[4] = {};
  std::int8_t detune = 0;
  std::uint8_t noteOffVelocity = 0;
};

class PluginHost {
public:
  explicit PluginHost(HostOptions options = {});
  ~PluginHost(); // closes the effect if it is still open, then releases the module
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Loads the module and finds its entry point; on failure error() says why.
  bool load(const std::string& path);
  // Calls the entry point; false when the module gives no effect.
  bool createEffect();
  AEffect* effect() const { return effectRecord; }
  const std::string& error() const { return errorText; }
  const std::string& entryName() const { return module.entryName(); }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  VstIntPtr open() { return dispatch(effOpen); }
  // effClose: the effect destroys itself; the host forgets it.
  VstIntPtr close();
  VstIntPtr setSampleRate(float rate) { return dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
  VstIntPtr setBlockSize(VstInt32 size) { return dispatch(effSetBlockSize, 0, size); }
  VstIntPtr resume() { return dispatch(effMainsChanged, 0, 1); }
  VstIntPtr suspend() { return dispatch(effMainsChanged, 0, 0); }

  VstIntPtr setProgram(VstInt32 program) { return dispatch(effSetProgram, 0, program); }
  VstIntPtr program() { return dispatch(effGetProgram); }
  VstIntPtr setProgramName(const std::string& name);
  // The raw request: the buffer holds whatever the caller put in it.
  VstIntPtr getProgramName(char* buffer) { return dispatch(effGetProgramName, 0, 0, buffer); }
  // The current program's name, asked for with an empty buffer.
  std::string programName();

  // A text the effect writes into the host's memory for `opcode` (a parameter's name, unit or
  // display text, the effect's name, vendor or product), read up to its terminator.
  std::string readText(VstInt32 opcode, VstInt32 index = 0);
  VstIntPtr vendorVersion() { return dispatch(effGetVendorVersion); }

  VstIntPtr canDo(const std::string& text);
  VstIntPtr getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return dispatch(effGetOutputProperties, index, 0, properties);
  }
  // The editor's rectangle, or nothing when the effect gives none.
  std::optional<ERect> editorRect();

  void setParameter(VstInt32 index, float value);
  float getParameter(VstInt32 index);

  // The two block calls; each one counts as a block.
  void process(float** inputs, float** outputs, VstInt32 sampleFrames);
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);
  std::int64_t blockCount() const { return blocksDone; }

  const std::vector<HostCall>& calls() const { return callRecord; }
  std::size_t callsDropped() const { return callsOverLimit; }
  void clearCalls();
  const std::vector<ReceivedEvent>& events() const { return eventRecord; }
  std::size_t eventsDropped() const { return eventsOverLimit; }
  void clearEvents();

private:
  static VstIntPtr VSTCALLBACK audioMaster(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt);
  VstIntPtr answer(const HostCall& call, void* ptr);
  void recordCall(const HostCall& call);
  void copyEvents(const VstEvents* events);
  void runBlock(AEffectProcessProc proc, float** inputs, float** outputs, VstInt32 sampleFrames);

  HostOptions options;
  PluginModule module;
  AEffect* effectRecord = nullptr;
  std::string errorText;
  std::int64_t blocksDone = 0;
  std::int64_t blockInProgress = -1;
  std::vector<HostCall> callRecord;
  std::size_t callsOverLimit = 0;
  std::vector<ReceivedEvent> eventRecord;
  std::size_t eventsOverLimit = 0;
};
