/*
 * Carries host calls to the parameter table, the programs and the engine. A parameter is kept
 * twice: in its own units in the table, which the engine is given for each block, and normalised
 * in the current program. Blocks reach the engine's runBlock only while the running flag is set,
 * which resume does and suspend undoes.
 */
#include "plugin/trigger_effect.h"

#include "editor/trigger_editor.h"
#include "plugin/module.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

// ownEditor is the first member declared, so the editor is constructed before the table, programs
// and engine; its constructor may keep the references but must not read through them.
TriggerEffect::TriggerEffect(audioMasterCallback host)
    : AudioEffectX(host, kProgramCount, kParameterCount),
      ownEditor(new (std::nothrow) TriggerEditor(*this, *this, moduleInstance)) {
  setEditor(ownEditor);
  if (ownEditor == nullptr) {
    outOfMemory = true;
  }
  // The programs take their values from the table's defaults, so these load first. Filling the
  // programs leaves the last one current, hence the return to program 0.
  parameterTable.loadDefaults();
  loadDefaultPrograms();
  setCurrentProgram(0);
  setProgram(0);

  setUniqueID(kTriggerUniqueId);
  setNumInputs(1);
  setNumOutputs(1);
  canMono();
  canProcessReplacing();
  cEffect.version = 2;
  cEffect.ioRatio = 2.0f;

  suspend();
  parameterTable.loadStartValues();
  if (ownEditor != nullptr) {
    ownEditor->resetDefaults();
  }
}

// The editor's window goes first: its messages may come from a thread of their own, and must find
// the effect whole.
TriggerEffect::~TriggerEffect() {
  if (ownEditor != nullptr) {
    ownEditor->close();
  }
}

// Every program gets its initial name and the defaults, in normalised form.
void TriggerEffect::loadDefaultPrograms() {
  for (int p = 0; p < kProgramCount; ++p) {
    setCurrentProgram(p);
    char name[kProgramNameLength + 1] = {};
    // Names sit in the block at a fixed width; the spare zero byte ends one that fills it.
    std::memcpy(name, programNameBlock + p * kProgramNameLength, kProgramNameLength);
    setProgramName(name);
    for (int i = 0; i < kParameterCount; ++i) {
      setParameter(i, parameterTable.value(i) / parameterTable.maximum(i));
    }
  }
}

// With a maximum of 200, a normalised 0.25 puts 50 in the table and 0.25 in the current program.
// Calling editParameter from here in a non-quiet mode would recurse, since that calls
// setParameter.
void TriggerEffect::setParameter(VstInt32 index, float normalised) {
  if (!isParameterIndex(index)) {
    return;
  }
  parameterTable.setValue(index, parameterTable.maximum(index) * normalised);
  programs[getProgram()].setValue(index, normalised);
  triggerEngine.display.capture.requestRedraw();
}

float TriggerEffect::getParameter(VstInt32 index) {
  if (!isParameterIndex(index)) {
    return 0.0f;
  }
  return parameterTable.value(index) / parameterTable.maximum(index);
}

void TriggerEffect::setProgram(VstInt32 program) {
  if (program < 0 || program >= kProgramCount) {
    return;
  }
  setCurrentProgram(program);
  const TriggerProgram& loaded = programs[program];
  for (int i = 0; i < kParameterCount; ++i) {
    setParameter(i, loaded.value(i));
    // Quiet mode derives the markers and the filter without calling setParameter, so loading a
    // program does not alter its stored values.
    editParameter(i, 0.0f, EditMode::kEditQuiet);
  }
}

void TriggerEffect::setProgramName(char* name) {
  programs[getProgram()].rename(name);
}

// A host that asks with the current name already in its buffer gets the program's number added.
void TriggerEffect::getProgramName(char* name) {
  const VstInt32 current = getProgram();
  const char* stored = programs[current].name();
  char text[kProgramNameSize];
  // With program index 2 named "Kick", a buffer already holding "Kick" comes back as "Kick 3".
  if (std::strncmp(stored, name, kProgramNameSize) == 0) {
    std::snprintf(text, sizeof text, "%s %d", stored, static_cast<int>(current) + 1);
  } else {
    std::snprintf(text, sizeof text, "%s", stored);
  }
  std::memcpy(name, text, std::strlen(text) + 1);
}

void TriggerEffect::suspend() {
  running.set(false);
}

void TriggerEffect::resume() {
  triggerEngine.setSampleRate(getSampleRate());
  for (int i = 0; i < kParameterCount; ++i) {
    // Unlike the quiet mode, a refresh also writes the table's values and the derived markers into
    // the current program.
    editParameter(i, 0.0f, EditMode::kEditRefresh);
  }
  wantEvents(1);
  running.set(true);
  triggerEngine.resumeResets();
}

void TriggerEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBlock(inputs, outputs, sampleFrames, true);
}

void TriggerEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBlock(inputs, outputs, sampleFrames, false);
}

// A host that hands over no buffers gets the same as from a switched-off effect.
void TriggerEffect::runBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) {
  // Zero frames skip the pointer checks, so an empty block still reaches a running engine, with
  // null buffers.
  const bool noBuffers = sampleFrames > 0 && (inputs == nullptr || outputs == nullptr ||
                                              inputs[0] == nullptr || outputs[0] == nullptr);
  if (!running.get() || noBuffers) {
    triggerEngine.passFrames(sampleFrames);
    return;
  }
  const BlockBuffers buffers{sampleFrames > 0 ? inputs[0] : nullptr, sampleFrames > 0 ? outputs[0] : nullptr,
                             sampleFrames, accumulate};
  // Stored straight in the table: going through setParameter would change the program and request
  // a redraw on every block.
  parameterTable.setValue(kBlockCount, triggerEngine.runBlock(buffers, parameterTable, *this));
}

// Note-ons and note-offs each go to the host on their own, in the block that holds their sample.
void TriggerEffect::sendMidiMessage(const MidiMessage& message) {
  sendVstEventsToHost(midiEventBlock.holding(message));
}

bool TriggerEffect::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  if (index != 0 && index != 1) {
    return false;
  }
  std::snprintf(properties->label, sizeof properties->label, "Trigger %1d", static_cast<int>(index) + 1);
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

VstInt32 TriggerEffect::canDo(char* text) {
  for (const char* capability : {"sendVstEvents", "sendVstMidiEvent"}) {
    if (std::strcmp(text, capability) == 0) {
      return 1;
    }
  }
  // In VST 2, -1 is a definite no, while 0 means "don't know".
  return -1;
}
