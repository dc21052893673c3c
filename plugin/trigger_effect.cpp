#include "plugin/trigger_effect.h"

#include "editor/trigger_editor.h"
#include "plugin/module.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

TriggerEffect::TriggerEffect(audioMasterCallback host)
    : AudioEffectX(host, kProgramCount, kParameterCount),
      triggerEditor(new (std::nothrow) TriggerEditor(this)) {
  if (triggerEditor == nullptr) {
    outOfMemory = true;
  }
  parameters.loadDefaults();
  loadDefaultPrograms();
  curProgram = 0;
  setProgram(0);

  setUniqueID(kTriggerUniqueId);
  setNumInputs(1);
  setNumOutputs(1);
  canMono();
  canProcessReplacing();
  cEffect.version = 2;
  cEffect.ioRatio = 2.0f;

  suspend();
  if (triggerEditor != nullptr) {
    triggerEditor->resetDefaults();
  }
}

TriggerEffect::~TriggerEffect() = default;

// Every program gets its initial name and the defaults, in normalised form.
void TriggerEffect::loadDefaultPrograms() {
  for (int p = 0; p < kProgramCount; ++p) {
    curProgram = p;
    char name[kProgramNameLength + 1] = {};
    std::memcpy(name, programNameBlock + p * kProgramNameLength, kProgramNameLength);
    setProgramName(name);
    for (int i = 0; i < kParameterCount; ++i) {
      setParameter(i, parameters.value(i) / parameters.maximum(i));
    }
  }
}

void TriggerEffect::setParameter(VstInt32 index, float normalised) {
  if (!isParameterIndex(index)) {
    return;
  }
  parameters.setValue(index, parameters.maximum(index) * normalised);
  programs[curProgram].values[index] = normalised;
  if (triggerEditor != nullptr) {
    triggerEditor->capture.scopeRedraw = kRedrawRequested;
  }
}

float TriggerEffect::getParameter(VstInt32 index) {
  if (!isParameterIndex(index)) {
    return 0.0f;
  }
  return parameters.value(index) / parameters.maximum(index);
}

void TriggerEffect::setProgram(VstInt32 program) {
  if (program < 0 || program >= kProgramCount) {
    return;
  }
  curProgram = program;
  const TriggerProgram& loaded = programs[program];
  for (int i = 0; i < kParameterCount; ++i) {
    setParameter(i, loaded.values[i]);
    editParameter(i, 0.0f, EditMode::kEditQuiet);
  }
}

void TriggerEffect::setProgramName(char* name) {
  programs[curProgram].rename(name);
}

// A host that asks with the current name already in its buffer gets the program's number added.
void TriggerEffect::getProgramName(char* name) {
  const char* stored = programs[curProgram].name;
  char text[kProgramNameSize];
  if (std::strncmp(stored, name, kProgramNameSize) == 0) {
    std::snprintf(text, sizeof text, "%s %d", stored, static_cast<int>(curProgram) + 1);
  } else {
    std::snprintf(text, sizeof text, "%s", stored);
  }
  std::memcpy(name, text, std::strlen(text) + 1);
}

void TriggerEffect::suspend() {
  running = 0;
}

void TriggerEffect::resume() {
  resumeSampleRate = engine.setSampleRate(getSampleRate());
  for (int i = 0; i < kParameterCount; ++i) {
    editParameter(i, 0.0f, EditMode::kEditRefresh);
  }
  wantEvents(1);
  running = 1;
  engine.resumeResets();
}

void TriggerEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.accumulate = 1;
  runBlock(inputs, outputs, sampleFrames);
}

void TriggerEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.accumulate = 0;
  runBlock(inputs, outputs, sampleFrames);
}

// A host that hands over no buffers gets the same as from a switched-off effect.
void TriggerEffect::runBlock(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.sampleIndex = 0;
  if (running != 1 || triggerEditor == nullptr) {
    return;
  }
  if (sampleFrames > 0 &&
      (inputs == nullptr || outputs == nullptr || inputs[0] == nullptr || outputs[0] == nullptr)) {
    return;
  }
  const BlockBuffers buffers{sampleFrames > 0 ? inputs[0] : nullptr, sampleFrames > 0 ? outputs[0] : nullptr,
                             sampleFrames, engine.accumulate == 1};
  parameters.setValue(kBlockCount, engine.runBlock(buffers, parameters, triggerEditor->capture, *this));
}

// Note-on and note-off each go to the host on their own, in the same event block.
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
  return -1;
}
