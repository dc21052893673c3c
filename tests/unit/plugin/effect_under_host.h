// An effect built directly and driven through its AEffect record as a host drives it, with a host
// that keeps the notes it receives in a fixed log (so that receiving them allocates nothing), and
// the stroke peaks the robustness tests play.
#pragma once

#include "plugin/trigger_effect.h"
#include "tests/support/synthetic_strokes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ReceivedNote {
  std::int64_t position; // absolute sample position: the block's start plus deltaFrames
  std::uint8_t status;
  std::uint8_t note;
  std::uint8_t velocity;
};

// What the host has received; one host at a time (the tests are single-threaded).
struct NoteLog {
  static constexpr int kCapacity = 1 << 16;
  ReceivedNote notes[kCapacity];
  int count = 0;
  int dropped = 0;
  std::int64_t blockStart = 0;
  bool wantMidiSeen = false;

  std::vector<ReceivedNote> noteOns() const;
  std::vector<ReceivedNote> noteOffs() const;
};

class EffectUnderHost {
public:
  explicit EffectUnderHost(float sampleRate = 44100.0f);
  ~EffectUnderHost();
  EffectUnderHost(const EffectUnderHost&) = delete;
  EffectUnderHost& operator=(const EffectUnderHost&) = delete;

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
  }
  void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
  void resume() { dispatch(effMainsChanged, 0, 1); }
  void suspend() { dispatch(effMainsChanged, 0, 0); }
  void setParameter(int index, float normalised) { record->setParameter(record, index, normalised); }
  // A plain value, normalised by the parameter's maximum as a host would send it.
  void setPlain(int index, float plain) { setParameter(index, plain / effect->parameters().maximum(index)); }

  // One block call with the input and output given; `accumulate` chooses process over
  // processReplacing. The log's positions move on by the block's length.
  void block(float* input, float* output, VstInt32 frames, bool accumulate = false);
  // The whole input in blocks of blockSize (the last one shorter); returns the output.
  std::vector<float> play(const std::vector<float>& input, int blockSize = 512, bool accumulate = false);

  static NoteLog& log();

  TriggerEffect* effect;
  AEffect* record;
};

// The peaks used throughout: strong, soft and in between, none at the velocity's limit.
inline const std::vector<float> kStrokePeaks = {0.8f, 0.3f, 0.6f, 0.15f, 0.7f, 0.45f};
