/*
 * Merges new note-ons with the note-offs still owed, turning absolute positions into offsets
 * within the block.
 */
#include "engine/note_off_queue.h"

void NoteSender::sendNote(const MidiMessage& noteOn, std::uint8_t noteOffStatus, std::int64_t delay) {
  const std::int64_t position = start + noteOn.deltaFrames;
  // The + 1 takes in note-offs due at this very sample, since the comparison is strict.
  sendDueBefore(position + 1);
  host.sendMidiMessage(noteOn);
  // Rather than lose one, the earliest pending note-off goes now.
  if (pending.full()) {
    PendingNoteOff earliest = pending.pop();
    // What is still queued is due later, so it is moved to the note-on's sample.
    earliest.position = position;
    send(earliest);
  }
  pending.push({position + delay, {0, noteOffStatus, noteOn.data1, 0}});
}

void NoteSender::sendDueBefore(std::int64_t position) {
  // An empty queue reports the largest position, which ends the loop.
  while (pending.nextDue() < position) {
    send(pending.pop());
  }
}

void NoteSender::send(const PendingNoteOff& noteOff) {
  MidiMessage message = noteOff.message;
  // With start 1000, position 1030 gives 30 and an overdue 990 gives 0.
  message.deltaFrames = noteOff.position > start ? std::int32_t(noteOff.position - start) : 0;
  host.sendMidiMessage(message);
}
