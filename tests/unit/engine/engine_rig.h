// An engine with its parameter table, display state and a recorder for its notes, driven block by
// block over a synthetic input. Filter off and input gain 0 by default, so that the detector sees
// the input samples themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/trigger_engine.h"
#include "tests/support/synthetic_strokes.h"

struct RecordedMessage {
  std::int64_t blockStart; // absolute position of the block the message was sent in
  std::int32_t blockFrames;
  MidiMessage message;
  std::int64_t position() const { return blockStart + message.deltaFrames; }
  bool insideItsBlock() const { return message.deltaFrames >= 0 && message.deltaFrames < blockFrames; }
};

class MessageRecorder : public NoteOutput {
public:
  void sendMidiMessage(const MidiMessage& message) override {
    messages.push_back({blockStart, blockFrames, message});
  }
  std::int64_t blockStart = 0;
  std::int32_t blockFrames = 0;
  std::vector<RecordedMessage> messages;
};

class EngineRig {
public:
  explicit EngineRig(float sampleRate = 44100.0f) : engine(std::make_unique<TriggerEngine>()) {
    parameters.loadDefaults();
    parameters.loadStartValues();
    engine->setSampleRate(sampleRate);
    parameters.setValue(kFilterType, 4.0f);
    parameters.setValue(kInputGain, 0.0f);
    parameters.setValue(kMonitorMute, 0.0f);
  }

  // Runs the input in blocks of blockSize; returns the monitor output.
  std::vector<float> run(const std::vector<float>& input, int blockSize = 64, bool accumulate = false,
                         float outputFill = 0.0f) {
    std::vector<float> output(input.size(), outputFill);
    for (std::size_t start = 0; start < input.size() || start == 0;
         start += static_cast<std::size_t>(blockSize)) {
      const auto frames = static_cast<std::int32_t>(std::min<std::size_t>(blockSize, input.size() - start));
      notes.blockStart = position;
      notes.blockFrames = frames;
      processedCount = engine->runBlock({input.data() + start, output.data() + start, frames, accumulate},
                                        parameters, notes);
      position += frames;
    }
    return output;
  }

  // Silence, until every note-off owed has gone out.
  void runUntilNoNoteOffIsOwed(int blockSize = 4096) {
    for (int block = 0; engine->pendingNoteOffCount() > 0 && block < 1000; ++block) {
      run(std::vector<float>(std::size_t(blockSize), 0.0f), blockSize);
    }
  }

  bool everyMessageInsideItsBlock() const {
    for (const RecordedMessage& m : notes.messages) {
      if (!m.insideItsBlock()) {
        return false;
      }
    }
    return true;
  }

  std::vector<RecordedMessage> noteOns() const { return withStatusAbove(0x90); }
  std::vector<RecordedMessage> noteOffs() const {
    std::vector<RecordedMessage> offs;
    for (const RecordedMessage& m : notes.messages) {
      if (m.message.status < 0x90) {
        offs.push_back(m);
      }
    }
    return offs;
  }

  std::unique_ptr<TriggerEngine> engine;
  ScopeCapture& capture() { return engine->display.capture; }
  ParameterTable parameters;
  MessageRecorder notes;
  std::int64_t position = 0;
  float processedCount = 0.0f;

private:
  std::vector<RecordedMessage> withStatusAbove(int lowest) const {
    std::vector<RecordedMessage> found;
    for (const RecordedMessage& m : notes.messages) {
      if (m.message.status >= lowest) {
        found.push_back(m);
      }
    }
    return found;
  }
};
