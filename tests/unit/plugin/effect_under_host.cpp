#include "tests/unit/plugin/effect_under_host.h"

#include <algorithm>
#include <cmath>

namespace {

NoteLog theLog;

void receive(const VstEvents* events) {
  const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[0]);
  if (theLog.count == NoteLog::kCapacity) {
    ++theLog.dropped;
    return;
  }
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
  theLog.count = 0;
  theLog.dropped = 0;
  theLog.blockStart = 0;
  theLog.wantMidiSeen = false;
  setSampleRate(sampleRate);
}

EffectUnderHost::~EffectUnderHost() {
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

std::vector<float> EffectUnderHost::play(const std::vector<float>& input, int blockSize, bool accumulate) {
  std::vector<float> in = input;
  std::vector<float> out(input.size(), 0.0f);
  for (std::size_t start = 0; start < in.size(); start += std::size_t(blockSize)) {
    const auto frames = VstInt32(std::min<std::size_t>(std::size_t(blockSize), in.size() - start));
    block(in.data() + start, out.data() + start, frames, accumulate);
  }
  return out;
}

// A 700 Hz ring with a short attack, dying away within about 25 ms.
void addStroke(std::vector<float>& signal, std::size_t start, float peak, float sampleRate) {
  constexpr double kPi = 3.14159265358979323846;
  const double samplesPerMs = double(sampleRate) / 1000.0;
  const auto length = std::size_t(25.0 * samplesPerMs);
  for (std::size_t i = 0; i < length && start + i < signal.size(); ++i) {
    const double t = double(i) / samplesPerMs; // milliseconds
    const double attack = std::min(1.0, t / 0.2);
    signal[start + i] += float(peak * attack * std::exp(-t / 4.0) * std::sin(2.0 * kPi * 0.7 * t));
  }
}

std::vector<float> strokePattern(const std::vector<float>& peaks, std::size_t spacing, float sampleRate) {
  std::vector<float> signal(peaks.size() * spacing, 0.0f);
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    addStroke(signal, spacing / 2 + k * spacing, peaks[k], sampleRate);
  }
  return signal;
}
