// A stand-in VST 2 module for testing the host library: it makes a fixed pattern of calls to the
// host, event lists included, and reports the host's answers through getParameter.
#include <new>

#include "platform/vst2/aeffect.h"

namespace {

constexpr int kEventsPerList = 3; // more than VstEvents declares, as hosts must expect

// Laid out as VstEvents, with room for the whole list.
struct EventList {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[kEventsPerList];
};

struct ScriptedEffect {
  AEffect record{};
  audioMasterCallback host = nullptr;
  VstIntPtr answers[16] = {}; // the host's last answer to each of its first 16 requests
  VstInt32 blocks = 0;
  VstMidiEvent midi[kEventsPerList] = {};
  EventList list{};

  VstIntPtr callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    VstIntPtr answer = host(&record, opcode, index, value, ptr, opt);
    answers[opcode] = answer;
    return answer;
  }
};

ScriptedEffect* scriptedEffect(AEffect* record) {
  return static_cast<ScriptedEffect*>(record->object);
}

VstIntPtr VSTCALLBACK dispatch(AEffect* record, VstInt32 opcode, VstInt32, VstIntPtr value, void*, float) {
  ScriptedEffect* effect = scriptedEffect(record);
  if (opcode == effClose) {
    delete effect;
    return 1;
  }
  if (opcode == effMainsChanged && value != 0) {
    effect->callHost(audioMasterWantMidi, 0, 1, nullptr, 0.0f);
  }
  return 0;
}

// Three note-ons at the start, the middle and the end of the block, numbered by block.
void VSTCALLBACK sendNotes(AEffect* record, float**, float**, VstInt32 frames) {
  ScriptedEffect* effect = scriptedEffect(record);
  const VstInt32 offsets[kEventsPerList] = {0, frames / 2, frames - 1};
  for (int i = 0; i < kEventsPerList; ++i) {
    VstMidiEvent& event = effect->midi[i];
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = offsets[i];
    event.flags = 1;
    event.noteLength = 7;
    event.noteOffset = 3;
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = static_cast<char>(effect->blocks);
    event.midiData[2] = static_cast<char>(100 + i);
    event.detune = -5;
    event.noteOffVelocity = 64;
    effect->list.events[i] = reinterpret_cast<VstEvent*>(&event);
  }
  effect->list.numEvents = kEventsPerList;
  effect->callHost(audioMasterProcessEvents, 0, 0, &effect->list, 0.0f);
  ++effect->blocks;
}

// An event call without a list, which the host must survive.
void VSTCALLBACK sendNoList(AEffect* record, float**, float**, VstInt32) {
  ScriptedEffect* effect = scriptedEffect(record);
  effect->callHost(audioMasterProcessEvents, 0, 0, nullptr, 0.0f);
  ++effect->blocks;
}

void VSTCALLBACK automate(AEffect* record, VstInt32 index, float value) {
  scriptedEffect(record)->callHost(audioMasterAutomate, index, 0, nullptr, value);
}

float VSTCALLBACK lastAnswer(AEffect* record, VstInt32 opcode) {
  return static_cast<float>(scriptedEffect(record)->answers[opcode]);
}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
  VstIntPtr version = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
  if (version == 0) {
    return nullptr;
  }
  auto* effect = new (std::nothrow) ScriptedEffect;
  if (effect == nullptr) {
    return nullptr;
  }
  effect->host = host;
  effect->answers[audioMasterVersion] = version;
  AEffect& record = effect->record;
  record.magic = kEffectMagic;
  record.dispatcher = dispatch;
  record.process = sendNoList;
  record.processReplacing = sendNotes;
  record.setParameter = automate;
  record.getParameter = lastAnswer;
  record.numParams = 16;
  record.object = effect;
  return &record;
}
