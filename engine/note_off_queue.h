// The note-offs that sent notes still owe the host. A note-off goes out in the block that holds
// its sample, so it is kept with its absolute position (samples since the engine began, counting
// every block call) until processing reaches it. A fixed array, earliest first, that allocates
// nothing; notes that come faster than their note-offs fall due find it full only when the host's
// values make notes many thousand times longer than the gaps between them.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/note_output.h"

struct PendingNoteOff {
  std::int64_t position;
  MidiMessage message; // its deltaFrames is set when it goes out
};

class NoteOffQueue {
public:
  static constexpr int kCapacity = 64;

  bool empty() const { return count == 0; }
  bool full() const { return count == kCapacity; }
  int size() const { return count; }
  // The earliest position pending; none when empty.
  std::int64_t nextDue() const { return count > 0 ? entries[0].position : kNone; }

  // Keeps the queue in the order of the positions, equal ones in the order they came. Not full.
  void push(const PendingNoteOff& noteOff) {
    int i = count++;
    for (; i > 0 && entries[i - 1].position > noteOff.position; --i) {
      entries[i] = entries[i - 1];
    }
    entries[i] = noteOff;
  }

  // The earliest; not empty.
  PendingNoteOff pop() {
    const PendingNoteOff first = entries[0];
    for (int i = 1; i < count; ++i) {
      entries[i - 1] = entries[i];
    }
    --count;
    return first;
  }

private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  PendingNoteOff entries[kCapacity]{};
  int count = 0;
};

// Where one block's notes go: each note-on to the host at once, its note-off into the queue, and
// every queued note-off to the host in the block that holds its sample, before any note-on at the
// same sample. A note-off whose sample passed while block calls did nothing goes out at the start
// of the next block that runs.
class NoteSender {
public:
  NoteSender(NoteOutput& output, NoteOffQueue& queue, std::int64_t blockStart)
      : host(output), pending(queue), start(blockStart) {}

  // A note-on at `sampleIndex` of the block, and its note-off `delay` samples later.
  void sendNote(const MidiMessage& noteOn, std::uint8_t noteOffStatus, std::int64_t delay);
  // The block's end: the note-offs due inside its `frames` samples. At most blocks none is due.
  void finishBlock(std::int32_t frames) {
    if (frames > 0 && pending.nextDue() < start + frames) {
      sendDueBefore(start + frames);
    }
  }

private:
  void sendDueBefore(std::int64_t position);
  void send(const PendingNoteOff& noteOff);

  NoteOutput& host;
  NoteOffQueue& pending;
  const std::int64_t start; // the block's first sample
};
