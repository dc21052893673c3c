// The one effect object: what the host creates through the entry point and drives through the
// AEffect record. It holds the parameters, the programs, the engine and its editor, and is the one
// place that knows both the engine and the editor: it hands the engine's notes to the host and
// gives the editor the parameters, the edit operation and the engine's display state.
#pragma once

#include "editor/edited_effect.h"
#include "engine/note_output.h"
#include "engine/trigger_engine.h"
#include "parameters/edit_mode.h"
#include "parameters/parameter_table.h"
#include "parameters/shared_word.h"
#include "platform/vst2/audio_effect.h"
#include "plugin/midi_event_block.h"
#include "plugin/trigger_program.h"

class TriggerEditor;

constexpr VstInt32 kTriggerUniqueId = fourCharCode('V', 'x', 'T', 'e');

class TriggerEffect : public AudioEffectX, public EditedEffect, private NoteOutput {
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

  // The one operation through which the system itself changes a parameter (edit_parameter.cpp).
  bool editParameter(int index, float amount, EditMode mode, EditRepeat& repeat) override;
  // The same for the modes that do not step: the effect's own refreshes.
  void editParameter(int index, float amount, EditMode mode);

  const ParameterTable& parameters() const override { return parameterTable; }
  ParameterTable& parameters() { return parameterTable; }
  DisplayState& display() override { return triggerEngine.display; }
  const VelocityCurveTable& velocityCurves() const override { return triggerEngine.velocityCurves; }
  TriggerEngine& engine() { return triggerEngine; }
  const TriggerProgram& program(int index) const { return programs[index]; }
  TriggerProgram& program(int index) { return programs[index]; }
  // Null only when it could not be made, in which case the entry point hands out no effect.
  TriggerEditor* triggerEditor() const { return ownEditor; }
  bool isRunning() const { return running.get(); }

private:
  void loadDefaultPrograms();
  void runBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate);
  void sendMidiMessage(const MidiMessage& message) override;

  // The steps of editParameter.
  void toggle(int index);
  void stepValue(int index, float amount, float step);
  void deriveMaskMarker(EditMode mode);
  void designFilter(int editedIndex, EditMode mode);

  TriggerEditor* ownEditor; // deleted by the base with the effect
  TriggerProgram programs[kProgramCount];
  TriggerEngine triggerEngine;
  ParameterTable parameterTable;
  SharedWord<bool> running{false}; // block calls do nothing while false
  MidiEventBlock midiEventBlock;
};
