// Notes as a host receives them from the real module: timing at the usual rates, the bytes, the
// note-off offset, velocity limits, mute with a pending note, and programs. How note-offs reach the
// block that holds their sample is in note_off_delivery_test.cpp.
#include <cstdint>
#include <vector>

#include "tests/hosted_module/signal_playback.h"

namespace {

constexpr std::size_t kStrokeAt = 3000; // well past the windows that open once at start-up

class NoteOutput : public HostedEffect {
protected:
  void start(float sampleRate) {
    host.setSampleRate(sampleRate);
    seeTheInput(host);
    host.resume();
  }

  std::vector<PlacedEvent> strokeEvents(std::vector<float> signal, int blockSize = 64) {
    std::vector<PlacedEvent> events;
    play(host, signal, blockSize, events);
    return events;
  }
};

// Up to 44100 Hz every sample is detected, so the note-on comes exactly kPeakScan clock units
// after the sample after the peak; above it, some samples are passed over and the stroke, held for
// a few samples, arms at one of its first processed samples.
TEST_F(NoteOutput, TimingAndBytesAtTheUsualRates) {
  struct Case {
    float sampleRate;
    std::int64_t earliest, latest; // note-on position after the stroke's start
    std::int32_t noteOffOffset;    // kLength 24 x 250 clock units at this rate
  };
  const Case cases[] = {
      {44100, 121, 121, 6000}, {22050, 61, 61, 3000}, {48000, 131, 136, 6530}, {88200, 241, 244, 12000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampleRate);
    host.suspend();
    start(c.sampleRate);
    std::vector<float> signal(static_cast<std::size_t>(c.sampleRate), 0.0f);
    addStroke(signal, {.start = kStrokeAt, .hold = 4});
    const std::vector<PlacedEvent> events = strokeEvents(signal);
    ASSERT_EQ(events.size(), 2u);
    const PlacedEvent& on = events[0];
    const PlacedEvent& off = events[1];
    EXPECT_GE(on.position - std::int64_t(kStrokeAt), c.earliest);
    EXPECT_LE(on.position - std::int64_t(kStrokeAt), c.latest);
    EXPECT_TRUE(on.insideItsBlock());
    EXPECT_TRUE(off.insideItsBlock());
    EXPECT_EQ(off.position, on.position + c.noteOffOffset);
    EXPECT_EQ(on.event.type, kVstMidiType);
    EXPECT_EQ(on.event.byteSize, 24);
    EXPECT_EQ(on.event.midiData[0], 0x99);
    EXPECT_EQ(on.event.midiData[1], 36);
    EXPECT_EQ(off.event.midiData[0], 0x89);
    EXPECT_EQ(off.event.midiData[1], 36);
    EXPECT_EQ(off.event.midiData[2], 0);
    EXPECT_EQ(on.event.midiData[3] | off.event.midiData[3], 0);
  }
}

TEST_F(NoteOutput, NoteOnDeltaFramesFollowsThePositionInTheBlock) {
  start(44100.0f);
  for (int blockSize : {1, 7, 121, 512, 4096}) {
    SCOPED_TRACE(blockSize);
    std::vector<float> signal(20000, 0.0f);
    addStroke(signal, {kStrokeAt});
    const std::vector<PlacedEvent> events = strokeEvents(signal, blockSize);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].position, std::int64_t(kStrokeAt + 121));
    EXPECT_EQ(events[0].event.deltaFrames, std::int32_t((kStrokeAt + 121) % std::size_t(blockSize)));
    EXPECT_EQ(events[1].position, events[0].position + 6000);
    EXPECT_EQ(events[1].event.deltaFrames, std::int32_t((kStrokeAt + 6121) % std::size_t(blockSize)));
  }
}

TEST_F(NoteOutput, ChannelLengthAndNoteAsSet) {
  start(44100.0f);
  host.setParameter(kChannel, 1.0f / 16.0f);
  host.setParameter(kLength, 1.0f);
  host.setParameter(kNote, 100.0f / 127.0f);
  std::vector<float> signal(30000, 0.0f);
  addStroke(signal, {kStrokeAt});
  const std::vector<PlacedEvent> events = strokeEvents(signal);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event.midiData[0], 0x90);
  EXPECT_EQ(events[0].event.midiData[1], 100);
  EXPECT_EQ(events[1].event.midiData[0], 0x80);
  EXPECT_EQ(events[1].position - events[0].position, 25000);
}

TEST_F(NoteOutput, VelocityLimits) {
  struct Case {
    float scanPeak;
    float peakScan; // normalised
    int velocity;
  };
  // A raw peak of 1 gives 143, limited to 127; a peak-scan time of 0 sends the note at once with raw
  // velocity 0, which every curve maps to 1.
  for (const Case& c : {Case{1.0f, 120.0f / 512, 127}, Case{-4.0f, 120.0f / 512, 127}, Case{0.5f, 0.0f, 1}}) {
    SCOPED_TRACE(c.scanPeak);
    host.suspend();
    host.setParameter(kPeakScan, c.peakScan);
    start(44100.0f);
    std::vector<float> signal(10000, 0.0f);
    addStroke(signal, {.start = kStrokeAt, .scanPeak = c.scanPeak});
    const std::vector<PlacedEvent> events = strokeEvents(signal);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.midiData[2], c.velocity);
  }
}

TEST_F(NoteOutput, MuteHoldsTheNoteUntilItIsCleared) {
  start(44100.0f);
  host.setParameter(kMute, 1.0f);
  std::vector<float> signal(4000, 0.0f);
  addStroke(signal, {kStrokeAt});
  EXPECT_TRUE(strokeEvents(signal).empty());
  host.setParameter(kMute, 0.0f);
  const std::vector<PlacedEvent> events = strokeEvents(std::vector<float>(6400, 0.0f));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].isNoteOn());
  EXPECT_EQ(events[0].position, 0);
  EXPECT_EQ(events[1].position, 6000);
  EXPECT_TRUE(strokeEvents(std::vector<float>(640, 0.0f)).empty()); // sent once
}

TEST_F(NoteOutput, EachProgramPlaysItsOwnNote) {
  host.setProgram(1);
  host.setParameter(kNote, 40.0f / 127.0f);
  host.setProgram(0);
  start(44100.0f);
  for (int program : {1, 0, 1}) {
    SCOPED_TRACE(program);
    host.setProgram(program);
    seeTheInput(host);
    std::vector<float> signal(10000, 0.0f);
    addStroke(signal, {kStrokeAt});
    const std::vector<PlacedEvent> events = strokeEvents(signal);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.midiData[1], program == 1 ? 40 : 38); // program 0 holds the default
  }
}

} // namespace
