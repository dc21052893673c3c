// The block calls of an effect built directly: the monitor in both call modes, the block count, the
// rate taken at resume and the event block handed to the host for each note.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/trigger_editor.h"
#include "tests/unit/plugin/effect_fixture.h"

namespace {

// Holds a copy of the event, because the effect hands over the same block each time and the
// note-off would overwrite the note-on. The list pointer is kept only to compare addresses.
struct HostEvent {
  const void* list;
  VstInt32 numEvents;
  bool listEnds;
  VstMidiEvent event;
};
// Global because the host callback is a plain function without a place for test data. A test that
// reads it has to clear it first.
std::vector<HostEvent> hostEvents;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterProcessEvents) {
    const auto* list = static_cast<const VstEvents*>(ptr);
    // Takes the slot after the single event into account too, so the test can check that the list
    // ends with a null pointer.
    hostEvents.push_back({list, list->numEvents, list->events[1] == nullptr,
                          *reinterpret_cast<const VstMidiEvent*>(list->events[0])});
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The channel arrays point into this object's own vectors, so a copy would still point at the
// samples of the original.
struct Block {
  explicit Block(std::vector<float> in, float fill = 0.0f)
      : input(std::move(in)), output(input.size(), fill) {}
  // The order of these members matters: output takes its size from input, and the two arrays below
  // take the addresses of vectors that must already be filled.
  std::vector<float> input;
  std::vector<float> output;
  float* inputs[1] = {input.data()};
  float* outputs[1] = {output.data()};
  VstInt32 frames() const { return static_cast<VstInt32>(input.size()); }
};

// With filter type 4 (no filter) and an input gain of 0 the samples reach the monitor at their own
// level, so tests can state outputs exactly. setValue takes the parameter's own units, where a
// host would send 1.0 for the same type.
std::unique_ptr<TriggerEffect> runningEffect(float sampleRate = 44100.0f,
                                             audioMasterCallback host = quietHost) {
  auto effect = makeEffect(host);
  effect->parameters().setValue(kFilterType, 4.0f);
  effect->parameters().setValue(kInputGain, 0.0f);
  effect->setSampleRate(sampleRate);
  effect->resume();
  return effect;
}

// The monitor table: muted, raw input or conditioned signal, replacing or adding to the output.
TEST(Monitor, BothCallModes) {
  struct Case {
    float monitorMute, monitorTrigger;
    bool accumulate;
    std::vector<float> expected; // for the input below over an output holding 0.5
  };
  // The 3.0 and -3.0 tell the two signals apart: raw passes them on, conditioned limits them to 1
  // and -1. The 0 shows the tiny offset of the conditioned signal, which is too small to change
  // 0.25 or 0.5 in a float.
  const std::vector<float> input = {0.25f, -3.0f, 3.0f, 0.0f};
  const Case cases[] = {
      {1, 0, false, {0, 0, 0, 0}},
      {1, 1, true, {0.5f, 0.5f, 0.5f, 0.5f}},
      {0, 1, false, {0.25f, -3.0f, 3.0f, 0.0f}},
      {0, 1, true, {0.75f, -2.5f, 3.5f, 0.5f}},
      {0, 0, false, {0.25f, -1.0f, 1.0f, float(double(float(1e-13)) + 1e-13)}},
      {0, 0, true, {0.75f, -0.5f, 1.5f, 0.5f + float(double(float(1e-13)) + 1e-13)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monitorMute << " " << c.monitorTrigger << " " << c.accumulate);
    auto effect = runningEffect();
    effect->setParameter(kMonitorMute, c.monitorMute);
    effect->setParameter(kMonitorTrigger, c.monitorTrigger);
    // Starting from 0.5 separates the modes when muted: replacing must write 0 over it, while
    // accumulating must leave it alone.
    Block block(input, 0.5f);
    if (c.accumulate) {
      effect->process(block.inputs, block.outputs, block.frames());
    } else {
      effect->processReplacing(block.inputs, block.outputs, block.frames());
    }
    EXPECT_EQ(block.output, c.expected);
  }
}

// At 88200 Hz every second sample is passed over and repeats the monitor value before it.
TEST(Monitor, PassedOverSamplesRepeatTheLastMonitorValue) {
  // The clock advances by 44100 / 88200 = 0.5 a sample, so two samples make one step of detection.
  auto effect = runningEffect(88200.0f);
  effect->setParameter(kMonitorMute, 0.0f);
  effect->setParameter(kMonitorTrigger, 1.0f);
  Block warmUp(std::vector<float>(2000, 0.0f));
  effect->processReplacing(warmUp.inputs, warmUp.outputs, warmUp.frames());
  // The fill of 9 matches no input, so a sample left unwritten would show. An output of 0.1, 0.1,
  // 0.3, 0.3, 0.5, 0.5 satisfies the checks below, with 3 of the 6 samples counted.
  Block block({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 9.0f);
  effect->processReplacing(block.inputs, block.outputs, block.frames());
  EXPECT_EQ(effect->getParameter(kBlockCount), 3.0f);
  for (std::size_t i = 0; i < block.output.size(); ++i) {
    EXPECT_TRUE(block.output[i] == block.input[i] || (i > 0 && block.output[i] == block.output[i - 1])) << i;
  }
  // Without this, an output that simply copies all six samples would pass the loop above.
  EXPECT_NE(block.output, block.input);
}

TEST(BlockCount, SamplesThroughDetectionPerCall) {
  struct Case {
    float sampleRate;
    VstInt32 frames;
    float expected;
  };
  // Above 44100 Hz the count is frames * 44100 / rate, so 400 frames at 176400 give 100. At or
  // below it every sample goes through, so 100 frames at 22050 stay 100.
  for (const Case& c : {Case{44100, 512, 512}, Case{44100, 1, 1}, Case{44100, 0, 0}, Case{22050, 100, 100},
                        Case{88200, 400, 200}, Case{176400, 400, 100}}) {
    SCOPED_TRACE(testing::Message() << c.sampleRate << " " << c.frames);
    auto effect = runningEffect(c.sampleRate);
    // Leaves a count of its own behind, so the row with 0 frames shows that an empty call resets
    // the count to 0 and does not keep the old one.
    Block warmUp(std::vector<float>(8, 0.0f));
    effect->processReplacing(warmUp.inputs, warmUp.outputs, warmUp.frames());
    Block block(std::vector<float>(static_cast<std::size_t>(c.frames), 0.0f));
    effect->processReplacing(block.inputs, block.outputs, c.frames);
    EXPECT_EQ(effect->getParameter(kBlockCount), c.expected);
    EXPECT_EQ(effect->program(0).value(kBlockCount), 0.0f); // not stored into the program
  }
}

TEST(BlockCalls, NoBuffersOrNotRunningDoNothing) {
  // Not resumed yet, so the first call must leave the fill of 0.25 untouched.
  auto effect = makeEffect();
  Block block(std::vector<float>(16, 0.5f), 0.25f);
  effect->processReplacing(block.inputs, block.outputs, block.frames());
  EXPECT_EQ(block.output, std::vector<float>(16, 0.25f));
  effect->resume();
  // With the monitor open, a block that did run would change the output, so the unchanged 0.25
  // below means something.
  effect->setParameter(kMonitorMute, 0.0f);
  effect->processReplacing(nullptr, block.outputs, block.frames());
  // A valid array whose only channel is null, tried as input in one call mode and as output in the
  // other.
  float* noChannel[1] = {nullptr};
  effect->processReplacing(noChannel, block.outputs, block.frames());
  effect->process(block.inputs, noChannel, block.frames());
  EXPECT_EQ(block.output, std::vector<float>(16, 0.25f));
  EXPECT_EQ(effect->getParameter(kBlockCount), 0.0f);
  effect->processReplacing(nullptr, nullptr, 0);
  EXPECT_EQ(effect->getParameter(kBlockCount), 0.0f);
}

TEST(Resume, TakesTheRateAndCountsNonRatesAs44100) {
  struct Case {
    float rate;
    float used;
    float clockIncrement;
  };
  // The increment is 44100 / rate, so 48000 gives 0.91875. NaN fails every ordered comparison and
  // infinity is greater than 0, so the two need separate rows beside 0 and -1.
  for (const Case& c :
       {Case{48000, 48000, 44100.0f / 48000.0f}, Case{96000, 96000, 44100.0f / 96000.0f}, Case{0, 44100, 1},
        Case{-1, 44100, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 44100, 1},
        Case{std::numeric_limits<float>::infinity(), 44100, 1}}) {
    auto effect = makeEffect();
    effect->setSampleRate(c.rate);
    effect->resume();
    EXPECT_EQ(effect->display().sampleRate.get(), c.used) << c.rate;
    EXPECT_EQ(effect->engine().clockIncrement(), c.clockIncrement) << c.rate;
    EXPECT_EQ(effect->engine().display.rateRatio.get(), c.used / 44100.0f) << c.rate;
  }
}

TEST(Resume, ResetsThePendingNoteButNotTheClock) {
  auto effect = runningEffect();
  // Puts the engine in the middle of a note, with an indicator lit and a clock value that a reset
  // would visibly change.
  effect->engine().noteSent = false;
  effect->engine().display.hitIndicators[0].set(1.0f);
  effect->engine().sampleClock = 777.0f;
  effect->suspend();
  effect->resume();
  EXPECT_EQ(effect->engine().display.hitIndicators[0].get(), 0.0f);
  EXPECT_TRUE(effect->isRunning());
  // The note flag is checked only after a block has run. That block must not move the clock, or
  // the 777 below would not hold.
  runEmptyBlock(*effect);
  EXPECT_TRUE(effect->engine().noteSent);
  EXPECT_EQ(effect->engine().sampleClock, 777.0f);
}

// One stroke: the event block goes to the host twice, note-on then note-off, as one list with one
// MIDI event of 24 bytes; the note-off in the later block that holds its sample.
TEST(NoteEvents, TheEventBlockGoesToTheHostTwicePerStroke) {
  hostEvents.clear();
  auto effect = runningEffect(48000.0f, recordingHost);
  // The stroke opens with 0.5 but peaks with 1.0 five samples later. The note-on comes more than
  // 100 samples after both, so its velocity of 127 can follow the peak.
  std::vector<float> signal(4096, 0.0f);
  signal[2000] = 0.5f;
  signal[2001] = 0.25f;
  signal[2005] = 1.0f;
  Block block(signal);
  effect->processReplacing(block.inputs, block.outputs, block.frames());
  ASSERT_EQ(hostEvents.size(), 1u);
  Block silence(std::vector<float>(8192, 0.0f));
  effect->processReplacing(silence.inputs, silence.outputs, silence.frames());
  ASSERT_EQ(hostEvents.size(), 2u);
  for (const HostEvent& e : hostEvents) {
    // Both calls must pass the same address: the effect reuses one event block.
    EXPECT_EQ(e.list, hostEvents.front().list);
    EXPECT_EQ(e.numEvents, 1);
    EXPECT_TRUE(e.listEnds);
    EXPECT_EQ(e.event.type, kVstMidiType);
    EXPECT_EQ(e.event.byteSize, 24);
    // The fields are joined with a bitwise or, so a single non-zero one fails the check.
    EXPECT_EQ(e.event.flags | e.event.noteLength | e.event.noteOffset, 0);
    EXPECT_EQ(e.event.midiData[3] | e.event.detune | e.event.noteOffVelocity, 0);
  }
  const VstMidiEvent& on = hostEvents[0].event;
  const VstMidiEvent& off = hostEvents[1].event;
  // The cast is needed where char is signed, since 0x99 would otherwise read as -103. In MIDI 0x99
  // is a note-on and 0x89 a note-off, both on channel 10.
  EXPECT_EQ(static_cast<unsigned char>(on.midiData[0]), 0x99);
  EXPECT_EQ(on.midiData[1], 36);
  EXPECT_EQ(on.midiData[2], 127);
  EXPECT_EQ(static_cast<unsigned char>(off.midiData[0]), 0x89);
  EXPECT_EQ(off.midiData[1], 36);
  EXPECT_EQ(off.midiData[2], 0);
  EXPECT_GT(on.deltaFrames, 2001 + 120);
  EXPECT_LT(on.deltaFrames, 2001 + 133);
  // The offset counts from the start of the block that holds it: a note-on at 2130 ends 6530
  // samples later at 8660, which is 4564 in the second block.
  EXPECT_EQ(off.deltaFrames, on.deltaFrames + 6530 - 4096);
  // The note-off carries velocity 0 but must not replace the velocity shown for the stroke.
  EXPECT_EQ(effect->engine().display.lastVelocity.get(), 127);
  EXPECT_EQ(effect->display().capture.scopeMode.get(), ScopeMode::kScopeModeScope);
}

} // namespace
