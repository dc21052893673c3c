/*
 * Reuses one event and one list for every message, so the pointer `holding` returns is always the
 * same and its contents last only until the next call.
 */
#include "plugin/midi_event_block.h"

MidiEventBlock::MidiEventBlock() {
  events.numEvents = 1;
  events.reserved = 0;
  events.events[0] = reinterpret_cast<VstEvent*>(&midiEvent);
  events.events[1] = nullptr;
  midiEvent.type = kVstMidiType;
  midiEvent.byteSize = kMidiEventByteSize;
}

VstEvents* MidiEventBlock::holding(const MidiMessage& message) {
  midiEvent.deltaFrames = message.deltaFrames;
  midiEvent.midiData[0] = static_cast<char>(message.status);
  midiEvent.midiData[1] = static_cast<char>(message.data1);
  midiEvent.midiData[2] = static_cast<char>(message.data2);
  midiEvent.midiData[3] = 0;
  return &events;
}
