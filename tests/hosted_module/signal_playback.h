// Playing a signal through the hosted effect in blocks while keeping each received event's absolute
// position, with the synthetic strokes to play.
#pragma once

#include <cstdint>
#include <vector>

#include "parameters/parameter_table.h"
#include "tests/hosted_module/hosted_effect.h"
#include "tests/support/synthetic_strokes.h"

// The detector sees the input itself: no filter, input gain 0 (factor 1).
inline void seeTheInput(PluginHost& host) {
  host.setParameter(kFilterType, 1.0f);
  host.setParameter(kInputGain, 0.0f);
}

struct PlacedEvent {
  std::int64_t position; // from the start of the played signal
  ReceivedEvent event;
  VstInt32 blockFrames; // of the block it came in
  bool isNoteOn() const { return (event.midiData[0] & 0xF0) == 0x90; }
  bool insideItsBlock() const { return event.deltaFrames >= 0 && event.deltaFrames < blockFrames; }
};

// Plays the signal in blocks of blockSize through processReplacing (or process); returns the
// output, and the events sent meanwhile with their positions.
inline std::vector<float> play(PluginHost& host, const std::vector<float>& signal, int blockSize,
                               std::vector<PlacedEvent>& events, bool accumulate = false) {
  host.clearEvents();
  std::vector<float> input = signal;
  std::vector<float> output(signal.size(), 0.0f);
  std::vector<std::int64_t> blockStarts;
  std::vector<VstInt32> blockFrames;
  const std::int64_t firstBlock = host.blockCount();
  for (std::size_t start = 0; start < signal.size(); start += static_cast<std::size_t>(blockSize)) {
    const auto frames = static_cast<VstInt32>(std::min<std::size_t>(blockSize, signal.size() - start));
    float* inputs[1] = {input.data() + start};
    float* outputs[1] = {output.data() + start};
    blockStarts.push_back(static_cast<std::int64_t>(start));
    blockFrames.push_back(frames);
    if (accumulate) {
      host.process(inputs, outputs, frames);
    } else {
      host.processReplacing(inputs, outputs, frames);
    }
  }
  events.clear();
  for (const ReceivedEvent& e : host.events()) {
    const auto block = static_cast<std::size_t>(e.block - firstBlock);
    events.push_back({blockStarts.at(block) + e.deltaFrames, e, blockFrames.at(block)});
  }
  return output;
}
