// The one effect object: what the host creates through the entry point and drives through the
// AEffect record. It holds the parameters, the programs, the engine and its editor.
#pragma once

#include "engine/note_output.h"
#include "engine/trigger_engine.h"
#include "platform/vst2/audio_effect.h"
#include "parameters/edit_mode.h"
#include "plugin/midi_event_block.h"
#include "parameters/parameter_table.h"
#include "plugin/trigger_program.h"

class TriggerEditor;

constexpr VstInt32 kTriggerUniqueId = fourCharCode('V', 'x', 'T', 'e');

class TriggerEffect : public AudioEffectX, private NoteOutput {
public:
  explicit TriggerEffect(audioMasterCallback host);
  ~TriggerEffect() override;

  void setParameter(VstInt32 index, float normalised) override;
  float getParameter(VstInt32 index) override;
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void suspend() override;
  void resume() override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  VstInt32 canDo(char* text) override;
  // What a host shows of the effect and its parameters (host_texts.cpp).
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* text) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;

  // The one operation through which the system itself changes a parameter.
  void editParameter(int index, float amount, EditMode mode);

  TriggerEditor* triggerEditor; // null only when it could not be made
  TriggerProgram programs[kProgramCount];
  float resumeSampleRate = 44100.0f; // the rate the engine runs at since the last resume
  TriggerEngine engine;
  ParameterTable parameters;
  std::int32_t running = 0;
  std::int32_t editRepeatCount = 0;
  std::int32_t editStep = 0;
  std::int32_t knobQuadrant = 4; // the knob drag's last quadrant; 4 = none
  MidiEventBlock midiEventBlock;

private:
  void loadDefaultPrograms();
  void runBlock(float** inputs, float** outputs, VstInt32 sampleFrames);
  void sendMidiMessage(const MidiMessage& message) override;

  // The steps of editParameter.
  void toggle(int index);
  void stepValue(int index, float amount, float step);
  void countRepeat();
  void deriveMaskMarker(EditMode mode);
  void designFilter(int editedIndex, EditMode mode);
};
