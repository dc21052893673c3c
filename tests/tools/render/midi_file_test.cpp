/*
 * Checks the MIDI file writer by writing to a temporary file, reading the bytes back and decoding
 * them with a small reader kept apart from the writer's code. The timing tests come first, because
 * the others compare ticks directly with sample numbers and that holds only at rates where one
 * tick is exactly one sample. The rest cover number encoding, the header, event order, very long
 * gaps and the limits of data bytes.
 */
#include "tools/vorix-render/midi_file.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct DecodedEvent {
  std::int64_t tick;
  std::vector<std::uint8_t> bytes;
};

// Each byte carries seven bits, highest group first, and a set top bit says that another follows:
// 0x81 0x00 gives (1 << 7) | 0 = 128. at() throws on a truncated file instead of reading past its
// end.
std::uint32_t readVariableLength(const std::vector<std::uint8_t>& data, std::size_t& position) {
  std::uint32_t value = 0;
  std::uint8_t byte = 0;
  do {
    byte = data.at(position++);
    value = (value << 7) | (byte & 0x7F);
  } while ((byte & 0x80) != 0);
  return value;
}

// A reading of the one track by the file format's rules: channel messages with their absolute tick,
// and the count of tempo events seen.
std::vector<DecodedEvent> decodeTrack(const std::vector<std::uint8_t>& file, int& tempoEvents) {
  std::size_t position = 22; // MThd (14 bytes), MTrk and its length
  std::vector<DecodedEvent> events;
  std::int64_t tick = 0;
  tempoEvents = 0;
  for (;;) {
    // Deltas count from the previous event of any kind, so those in front of meta events must be
    // added too or later notes would come out early.
    tick += readVariableLength(file, position);
    // Expects a status byte on every event and two data bytes after each channel message. A writer
    // that used running status or one-byte messages would need a fuller reader here.
    std::uint8_t status = file.at(position++);
    if (status == 0xFF) {
      std::uint8_t type = file.at(position++);
      std::uint32_t length = readVariableLength(file, position);
      position += length;
      tempoEvents += type == 0x51 ? 1 : 0;
      // End of track is the only way out of the loop; a track without it runs into at() and
      // throws.
      if (type == 0x2F) {
        return events;
      }
      continue;
    }
    events.push_back({tick, {status, file.at(position), file.at(position + 1)}});
    position += 2;
  }
}

std::vector<std::uint8_t> written(const std::vector<SentMidiEvent>& events, int sampleRate) {
  std::FILE* file = std::tmpfile();
  EXPECT_TRUE(writeMidiFile(file, events, chooseMidiTiming(sampleRate), sampleRate, "track"));
  // The size is taken from the file position, so the writer must leave the file at its end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

TEST(MidiTiming, OneTickIsOneSampleAtTheUsualRates) {
  for (int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000}) {
    MidiTiming timing = chooseMidiTiming(rate);
    SCOPED_TRACE(rate);
    EXPECT_TRUE(timing.exact);
    // A tick lasts tempo / ticksPerQuarter microseconds, and this is the whole-number form of that
    // being one sample. At 48000 Hz, 24000 ticks and a tempo of 500000 give 2.4e10 on both sides,
    // too much for 32 bits.
    EXPECT_EQ(static_cast<std::int64_t>(timing.ticksPerQuarter) * 1000000,
              static_cast<std::int64_t>(timing.tempo) * rate);
    EXPECT_GE(timing.ticksPerQuarter, 1);
    // The header has 15 bits for the division, and a tempo event has 24 for the microseconds per
    // quarter.
    EXPECT_LE(timing.ticksPerQuarter, 0x7FFF);
    EXPECT_LE(timing.tempo, 0xFFFFFF);
  }
  // The two rates a DAW project most often has import at 120 BPM.
  EXPECT_EQ(chooseMidiTiming(44100).tempo, 500000);
  EXPECT_EQ(chooseMidiTiming(48000).tempo, 500000);
}

TEST(MidiTiming, ARateWithoutAnExactTickIsRoundedWithinHalfASample) {
  // 44101 shares no factor with 1000000, so an exact tick would need a division that is a multiple
  // of 44101, beyond the 32767 allowed.
  constexpr int kPrimeRate = 44101;
  MidiTiming timing = chooseMidiTiming(kPrimeRate);
  EXPECT_FALSE(timing.exact);
  double samplesPerTick = static_cast<double>(timing.tempo) * kPrimeRate / (timing.ticksPerQuarter * 1e6);
  // The last sample lies an hour in, where an error in the tick length that added up would show.
  for (std::int64_t sample : {0LL, 1LL, 12345LL, 44101LL * 3600}) {
    double back = static_cast<double>(tickOfSample(sample, timing, kPrimeRate)) * samplesPerTick;
    EXPECT_NEAR(back, static_cast<double>(sample), 0.5) << sample;
  }
}

TEST(MidiFile, VariableLengthQuantitiesAsTheFileFormatGivesThem) {
  // The pairs straddle the points where one more byte is needed, such as 0x7F and 0x80, up to the
  // largest value that four bytes can hold.
  const std::pair<std::uint32_t, std::vector<std::uint8_t>> kExamples[] = {
      {0x00, {0x00}},
      {0x40, {0x40}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x2000, {0xC0, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
      {0x200000, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& [value, bytes] : kExamples) {
    std::vector<std::uint8_t> encoded;
    appendVariableLength(encoded, value);
    EXPECT_EQ(encoded, bytes) << value;
  }
}

TEST(MidiFile, HeaderIsFormatZeroWithOneTrackAndTheChosenDivision) {
  std::vector<std::uint8_t> file = written({}, 48000);
  const std::vector<std::uint8_t> header = {'M', 'T', 'h', 'd', 0, 0,          0,
                                            6,   0,   0,   0,   1, 24000 >> 8, 24000 & 0xFF};
  ASSERT_GE(file.size(), 22u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 14), header);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 14, file.begin() + 18),
            (std::vector<std::uint8_t>{'M', 'T', 'r', 'k'}));
  // Big-endian like the rest of the file. The length counts only what follows it, hence the 22
  // bytes taken off.
  std::uint32_t length =
      static_cast<std::uint32_t>(file[18] << 24 | file[19] << 16 | file[20] << 8 | file[21]);
  EXPECT_EQ(length, file.size() - 22);
}

TEST(MidiFile, EventsAreInTimeOrderAndTiesKeepTheOrderSent) {
  // As the module sends them: each note-on with its note-off 6000 samples later, the second stroke
  // before the first note-off is due, and a later note-on at the very sample of that note-off.
  const std::vector<SentMidiEvent> sent = {
      {100, 0x99, 36, 90}, {6100, 0x89, 36, 0},   {3000, 0x99, 36, 60},
      {9000, 0x89, 36, 0}, {6100, 0x99, 36, 127}, {12100, 0x89, 36, 0},
  };
  int tempoEvents = 0;
  std::vector<DecodedEvent> events = decodeTrack(written(sent, 44100), tempoEvents);
  // At 6100 the note-off stays ahead of the note-on because it was sent first; the other way round
  // it would end the new stroke at once.
  const std::vector<std::pair<std::int64_t, std::uint8_t>> expected = {
      {100, 0x99}, {3000, 0x99}, {6100, 0x89}, {6100, 0x99}, {9000, 0x89}, {12100, 0x89}};
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].tick, expected[i].first) << i;
    EXPECT_EQ(events[i].bytes[0], expected[i].second) << i;
  }
  EXPECT_EQ(tempoEvents, 1);
}

TEST(MidiFile, AGapLongerThanOneDeltaIsBridgedWithoutShiftingTheNotes) {
  // The largest delta is 0x0FFFFFFF. From tick 5 the gap is three of those plus 12340, so it needs
  // three events in between to carry it.
  const std::int64_t kFarSample = 3LL * 0x0FFFFFFF + 12345; // about 7 hours at 192 kHz
  const std::vector<SentMidiEvent> sent = {{5, 0x90, 60, 100}, {kFarSample, 0x80, 60, 0}};
  int tempoEvents = 0;
  std::vector<DecodedEvent> events = decodeTrack(written(sent, 192000), tempoEvents);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].tick, 5);
  EXPECT_EQ(events[1].tick, kFarSample);
  // The bridging events are tempo events, which make no sound: one at the start and one for each
  // full delta.
  EXPECT_EQ(tempoEvents, 1 + 3);
}

TEST(MidiFile, DataBytesNeverCarryAStatusBit) {
  int tempoEvents = 0;
  // 200 and 129 both have the top bit set, which a reader would take for the start of a new
  // message.
  std::vector<DecodedEvent> events = decodeTrack(written({{0, 0x90, 200, 129}}, 44100), tempoEvents);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_LT(events[0].bytes[1], 0x80);
  EXPECT_LT(events[0].bytes[2], 0x80);
}

} // namespace
