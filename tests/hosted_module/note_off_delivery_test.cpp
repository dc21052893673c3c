// Note-offs as a host receives them from the real module: each in the block that holds its sample,
// at the note-on's sample plus the note length, whatever the rate and the block size, and never
// lost or sent twice: with strokes closer than the note length, under mute, across suspend and
// resume, program changes, and with more notes pending than the module keeps.
#include <cstdint>
#include <map>
#include <vector>

#include "tests/hosted_module/signal_playback.h"

namespace {

constexpr std::int64_t kScanAt44100 = 121; // the note-on after the stroke's start at 44100 Hz

class NoteOffDelivery : public HostedEffect {
protected:
  void start(float sampleRate) {
    host.setSampleRate(sampleRate);
    seeTheInput(host);
    host.resume();
  }

  // The note length at this rate: trunc(kLength x 250 x rate / 44100).
  static std::int64_t noteLength(float sampleRate, float length = 24.0f) {
    return std::int64_t(double(length) * 250.0 * double(sampleRate / 44100.0f));
  }
};

// Every event inside its block, and every note-on matched by exactly one note-off `length` later,
// the note-offs of one note number taken in the order they came.
::testing::AssertionResult pairedAsExpected(const std::vector<PlacedEvent>& events, std::int64_t length) {
  std::vector<std::int64_t> ons;
  std::vector<std::int64_t> offs;
  for (const PlacedEvent& e : events) {
    if (!e.insideItsBlock()) {
      return ::testing::AssertionFailure()
             << "deltaFrames " << e.event.deltaFrames << " outside a block of " << e.blockFrames;
    }
    (e.isNoteOn() ? ons : offs).push_back(e.position);
  }
  if (ons.size() != offs.size()) {
    return ::testing::AssertionFailure() << ons.size() << " note-ons, " << offs.size() << " note-offs";
  }
  for (std::size_t i = 0; i < ons.size(); ++i) {
    if (offs[i] != ons[i] + length) {
      return ::testing::AssertionFailure()
             << "note-on at " << ons[i] << ": note-off at " << offs[i] << ", not " << ons[i] + length;
    }
  }
  return ::testing::AssertionSuccess();
}

// Strokes at positions that put their note-ons at every place of a block; at 44100 Hz exactly at a
// block's first and last sample.
TEST_F(NoteOffDelivery, EachNoteOffComesInTheBlockOfItsSample) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f, 22050.0f}) {
    for (int blockSize : {1, 7, 64, 511, 4096, 8192}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << blockSize);
      host.suspend();
      start(rate);
      const std::int64_t length = noteLength(rate);
      // Whole blocks apart, and more than a note length between the last sample of one block and the
      // first of another.
      const std::int64_t spacing = ((length + 4000 + blockSize - 1) / blockSize + 1) * blockSize;
      std::vector<float> signal(std::size_t(12 * spacing), 0.0f);
      std::vector<std::int64_t> strokes;
      for (int k = 1; k <= 10; ++k) {
        const std::int64_t onAt = k * spacing + (k % 2 == 0 ? 0 : blockSize - 1);
        strokes.push_back(onAt - kScanAt44100 + (rate == 44100.0f ? 0 : 7 * k));
      }
      for (std::int64_t at : strokes) {
        addStroke(signal, {.start = std::size_t(at), .hold = 4});
      }
      std::vector<PlacedEvent> events;
      play(host, signal, blockSize, events);
      ASSERT_EQ(events.size(), 2 * strokes.size());
      EXPECT_TRUE(pairedAsExpected(events, length));
      if (rate == 44100.0f) {
        for (std::size_t i = 0; i < strokes.size(); ++i) {
          EXPECT_EQ(events[2 * i].position, strokes[i] + kScanAt44100);
        }
      }
    }
  }
}

// A second stroke within the note length: its note-on comes before the first note-off.
TEST_F(NoteOffDelivery, StrokesCloserThanTheNoteLength) {
  start(44100.0f);
  std::vector<float> signal(12000, 0.0f);
  addStroke(signal, {1000});
  addStroke(signal, {2000});
  std::vector<PlacedEvent> events;
  play(host, signal, 256, events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[0].isNoteOn());
  EXPECT_TRUE(events[1].isNoteOn());
  EXPECT_FALSE(events[2].isNoteOn());
  EXPECT_FALSE(events[3].isNoteOn());
  EXPECT_TRUE(pairedAsExpected(events, 6000));
}

// A note-off due at the sample of the next note-on goes before it; with a length of 0 the note-off
// follows its own note-on at the same sample.
TEST_F(NoteOffDelivery, ANoteOffGoesBeforeANoteOnAtTheSameSample) {
  start(44100.0f);
  host.setParameter(kLength, 4.0f / 100.0f); // 1000 samples
  host.setParameter(kMaskTime, 0.0f);
  std::vector<float> signal(6000, 0.0f);
  addStroke(signal, {1000});
  addStroke(signal, {2000});
  std::vector<PlacedEvent> events;
  play(host, signal, 100, events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].position, events[2].position);
  EXPECT_FALSE(events[1].isNoteOn());
  EXPECT_TRUE(events[2].isNoteOn());

  host.setParameter(kLength, 0.0f);
  play(host, signal, 100, events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(pairedAsExpected(events, 0));
  EXPECT_TRUE(events[0].isNoteOn());
}

// Mute, program changes and edits leave a pending note-off as the note-on made it.
TEST_F(NoteOffDelivery, MuteProgramsAndEditsKeepAPendingNoteOff) {
  host.setProgram(1);
  host.setParameter(kNote, 40.0f / 127.0f);
  host.setProgram(0);
  start(44100.0f);
  std::vector<float> signal(4000, 0.0f);
  addStroke(signal, {1000});
  std::vector<PlacedEvent> first;
  play(host, signal, 512, first);
  ASSERT_EQ(first.size(), 1u);
  host.setParameter(kMute, 1.0f);
  host.setProgram(1);
  host.setParameter(kChannel, 0.0f);
  std::vector<PlacedEvent> later;
  play(host, std::vector<float>(8000, 0.0f), 512, later);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].position + 4000, first[0].position + 6000);
  EXPECT_EQ(later[0].event.midiData[0], 0x89);
  EXPECT_EQ(later[0].event.midiData[1], first[0].event.midiData[1]);
  play(host, std::vector<float>(8000, 0.0f), 512, later);
  EXPECT_TRUE(later.empty()); // sent once
}

// Block calls while switched off do nothing, but their samples pass: a note-off due in them goes
// out at the start of the first block after resume. Without such calls, it waits for its sample.
TEST_F(NoteOffDelivery, SuspendAndResumeWithANoteOffPending) {
  start(44100.0f);
  std::vector<float> signal(4096, 0.0f);
  addStroke(signal, {1000});
  std::vector<PlacedEvent> events;
  play(host, signal, 512, events);
  ASSERT_EQ(events.size(), 1u);
  host.suspend();
  play(host, std::vector<float>(8192, 0.0f), 512, events);
  EXPECT_TRUE(events.empty());
  host.resume();
  play(host, std::vector<float>(512, 0.0f), 512, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].isNoteOn());
  EXPECT_EQ(events[0].event.deltaFrames, 0);

  play(host, signal, 512, events);
  ASSERT_EQ(events.size(), 1u);
  const std::int64_t onAt = events[0].position;
  host.suspend();
  host.resume();
  play(host, std::vector<float>(8192, 0.0f), 512, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].position + 4096, onAt + 6000);
}

// Notes 200 samples apart with a length of 25000 samples owe more note-offs than the module keeps:
// the earliest owed then goes at once, at the note-on that found no room. None is lost or doubled.
TEST_F(NoteOffDelivery, AFullQueueSendsTheEarliestNoteOffAtOnce) {
  start(44100.0f);
  host.setParameter(kLength, 1.0f);
  host.setParameter(kMaskTime, 0.0f);
  host.setParameter(kPeakScan, 10.0f / 512.0f);
  constexpr int kStrokes = 100;
  std::vector<float> signal(std::size_t(kStrokes * 200 + 30000), 0.0f);
  for (int k = 0; k < kStrokes; ++k) {
    addStroke(signal, {std::size_t(1000 + 200 * k)});
  }
  std::vector<PlacedEvent> events;
  play(host, signal, 1024, events);
  std::vector<std::int64_t> ons;
  std::map<std::int64_t, int> offsAt;
  for (const PlacedEvent& e : events) {
    EXPECT_TRUE(e.insideItsBlock());
    if (e.isNoteOn()) {
      ons.push_back(e.position);
    } else {
      ++offsAt[e.position];
    }
  }
  ASSERT_EQ(ons.size(), std::size_t(kStrokes));
  int early = 0;
  int onTime = 0;
  for (std::size_t i = 0; i < ons.size(); ++i) {
    if (offsAt.count(ons[i] + 25000) != 0) {
      ++onTime;
    }
  }
  for (std::size_t i = 64; i < ons.size(); ++i) {
    early += offsAt.count(ons[i]) != 0 ? 1 : 0; // the note-on that found the queue full
  }
  EXPECT_EQ(early, kStrokes - 64);
  EXPECT_EQ(onTime, 64);
  int offs = 0;
  for (const auto& [position, count] : offsAt) {
    offs += count;
  }
  EXPECT_EQ(offs, kStrokes);
}

} // namespace
