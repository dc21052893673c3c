/*
 * Plays the host's part for an effect: calls go in through its AEffect record, and MIDI events
 * come back through a callback that files them in a log. The callback is a plain function, so the
 * log is one object shared by the whole program, and constructing a host empties it. Positions
 * hold because the block's start moves on only after the process call has returned, so a note sent
 * during a block is counted from that block's first sample.
 */
#include "tests/unit/plugin/effect_under_host.h"

#include <algorithm>

namespace {

NoteLog theLog;

void receive(const VstEvents* events) {
  const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
  // A full log keeps its notes and counts the newcomer as dropped, so a test can tell a complete
  // log from a cut one.
  if (theLog.count == NoteLog::kCapacity) {
    ++theLog.dropped;
    return;
  }
  // With the block starting at 1024 and deltaFrames 10, the position is 1034.
  theLog.notes[theLog.count++] = {theLog.blockStart + midi->deltaFrames, std::uint8_t(midi->midiData[0]),
                                  std::uint8_t(midi->midiData[1]), std::uint8_t(midi->midiData[2])};
}

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return 2400;
  case audioMasterWantMidi:
    theLog.wantMidiSeen = true;
    return 1;
  case audioMasterProcessEvents:
    receive(static_cast<const VstEvents*>(ptr));
    return 1;
  default:
    return 0;
  }
}

std::vector<ReceivedNote> withStatus(const NoteLog& log, std::uint8_t high) {
  std::vector<ReceivedNote> found;
  for (int i = 0; i < log.count; ++i) {
    // The low four bits carry the MIDI channel, so 0x99 counts as 0x90.
    if ((log.notes[i].status & 0xF0) == high) {
      found.push_back(log.notes[i]);
    }
  }
  return found;
}

} // namespace

std::vector<ReceivedNote> NoteLog::noteOns() const {
  return withStatus(*this, 0x90);
}
std::vector<ReceivedNote> NoteLog::noteOffs() const {
  return withStatus(*this, 0x80);
}

NoteLog& EffectUnderHost::log() {
  return theLog;
}

EffectUnderHost::EffectUnderHost(float sampleRate)
    : effect(new TriggerEffect(recordingHost)), record(effect->getAeffect()) {
  // The reset follows the effect's construction, so anything noted while it was being built is
  // forgotten.
  theLog.count = 0;
  theLog.dropped = 0;
  theLog.blockStart = 0;
  theLog.wantMidiSeen = false;
  setSampleRate(sampleRate);
}

EffectUnderHost::~EffectUnderHost() {
  // The effect is not deleted here: effClose is how a VST 2 host has a plug-in free itself, so
  // neither pointer may be used afterwards.
  dispatch(effClose);
}

void EffectUnderHost::block(float* input, float* output, VstInt32 frames, bool accumulate) {
  float* inputs[1] = {input};
  float* outputs[1] = {output};
  if (accumulate) {
    record->process(record, inputs, outputs, frames);
  } else {
    record->processReplacing(record, inputs, outputs, frames);
  }
  theLog.blockStart += std::max(frames, 0);
}

// The input is copied because block takes pointers to non-const samples, and the output starts at
// zero so that accumulating adds to silence. 1000 samples in blocks of 512 go in as 512 and 488.
// blockSize must be positive, or the loop would not advance.
std::vector<float> EffectUnderHost::play(const std::vector<float>& input, int blockSize, bool accumulate) {
  std::vector<float> in = input;
  std::vector<float> out(input.size(), 0.0f);
  for (std::size_t start = 0; start < in.size(); start += std::size_t(blockSize)) {
    const auto frames = VstInt32(std::min<std::size_t>(std::size_t(blockSize), in.size() - start));
    block(in.data() + start, out.data() + start, frames, accumulate);
  }
  return out;
}
