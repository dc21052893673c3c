// Base classes of a VST 2 effect and its editor: they own the AEffect record, route the host's
// requests to virtual operations and give the interface's standard answers where a plug-in adds
// nothing of its own.
#pragma once

#include "platform/vst2/aeffect.h"

#include <atomic>
#include <cstddef>

class AudioEffect;

// Copies `text` into a host's buffer of `size` bytes, cut to fit and always terminated.
void copyTextToHost(char* buffer, const char* text, std::size_t size);

class AEffEditor {
public:
  explicit AEffEditor(AudioEffect* owningEffect) : effect(owningEffect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
  }
  virtual void close() {}
  virtual void idle() {}

protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};

class AudioEffect {
public:
  AudioEffect(audioMasterCallback host, VstInt32 programCount, VstInt32 parameterCount);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() { return &cEffect; }
  AEffEditor* getEditor() const { return editor; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  // The host's thread changes the program while the editor's reads it, so it is an atomic word.
  VstInt32 getProgram() const { return curProgram.load(std::memory_order_relaxed); }
  // Makes the editor the effect's own; the effect deletes it when it goes.
  void setEditor(AEffEditor* newEditor);

  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
  virtual void process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
  virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
  virtual void setProgram(VstInt32 program) { setCurrentProgram(program); }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { name[0] = 0; }
  // A parameter as a host's generic view shows it: its name, its unit and its current value, each
  // written into a buffer of kVstMaxParamStrLen bytes. Empty unless the effect says more.
  virtual void getParameterName(VstInt32 /*index*/, char* text) { text[0] = 0; }
  virtual void getParameterLabel(VstInt32 /*index*/, char* text) { text[0] = 0; }
  virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { text[0] = 0; }
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }

  // Routes one host request; the request number and arguments are the interface's own.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

protected:
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void canMono() { cEffect.flags |= effFlagsCanMono; }
  void canProcessReplacing() { cEffect.flags |= effFlagsCanReplacing; }
  void setCurrentProgram(VstInt32 program) { curProgram.store(program, std::memory_order_relaxed); }
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 numPrograms;
  VstInt32 numParams;
  AEffect cEffect{};

private:
  std::atomic<VstInt32> curProgram{0};
};

class AudioEffectX : public AudioEffect {
public:
  using AudioEffect::AudioEffect;

  virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
  virtual VstInt32 canDo(char* /*text*/) { return 0; }
  // The effect's identity as hosts list it, into buffers of kVstMaxEffectNameLen,
  // kVstMaxVendorStrLen and kVstMaxProductStrLen bytes; false leaves the buffer as it was.
  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

protected:
  void wantEvents(VstInt32 filter = 1) { callHost(audioMasterWantMidi, 0, filter); }
  void sendVstEventsToHost(VstEvents* events) { callHost(audioMasterProcessEvents, 0, 0, events); }
};
