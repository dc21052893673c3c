// Where the engine's notes go. The engine only knows the three bytes of a MIDI message and its
// position in the current block; the effect wraps them into the host's event record.
#pragma once

#include <cstdint>

struct MidiMessage {
  std::int32_t deltaFrames; // samples from the start of the current block
  std::uint8_t status;
  std::uint8_t data1;
  std::uint8_t data2;
};

class NoteOutput {
public:
  // Hands one message to the host at once, inside the audio call.
  virtual void sendMidiMessage(const MidiMessage& message) = 0;

protected:
  ~NoteOutput() = default;
};
