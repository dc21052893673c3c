// The effect's one-message event list for the host: built once, then only the message's position
// and bytes change before each hand-over.
#pragma once

#include "engine/note_output.h"
#include "platform/vst2/aeffect.h"

constexpr VstInt32 kMidiEventByteSize = 24;

struct MidiEventBlock {
  MidiEventBlock();
  MidiEventBlock(const MidiEventBlock&) = delete; // the list points into the block itself
  MidiEventBlock& operator=(const MidiEventBlock&) = delete;

  // Writes one message into the block's event, ready to hand to the host.
  VstEvents* holding(const MidiMessage& message);

  VstEvents events{};
  VstMidiEvent midiEvent{};
};
