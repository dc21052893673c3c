/*
 * Builds Standard MIDI File bytes in memory and writes them in one go. chooseMidiTiming picks a
 * division and tempo for the sample rate. The same timing must then go to midiTrackBytes, which
 * turns sample positions into deltas, and to writeMidiTracks, which puts the division in the
 * header; writeMidiFile joins these two steps for a single track. With exact timing a tick number
 * is the sample number, and otherwise positions are rounded to the nearest tick.
 */
#include "tools/vorix-render/midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
constexpr int kMaxTicksPerQuarter = 0x7FFF; // the top bit of the division selects SMPTE time
constexpr std::int64_t kMaxTempo = 0xFFFFFF;
constexpr std::int64_t kPlainTempo = 500000; // 120 BPM

void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void appendTempo(std::vector<std::uint8_t>& track, int tempo) {
  track.insert(track.end(), {0xFF, 0x51, 0x03});
  appendBigEndian(track, static_cast<std::uint32_t>(tempo), 3);
}

void appendText(std::vector<std::uint8_t>& track, const std::string& text) {
  // The length is written as one byte, which as a variable-length quantity reaches 127, so longer
  // names are cut there.
  std::string kept = text.substr(0, 127);
  track.insert(track.end(), {0xFF, 0x03, static_cast<std::uint8_t>(kept.size())});
  track.insert(track.end(), kept.begin(), kept.end());
}

// A gap longer than one delta can hold is bridged by an event that changes nothing: the tempo again
// in the track that holds it, an empty marker in the others.
void appendDelta(std::vector<std::uint8_t>& track, std::int64_t delta, const MidiTiming& timing,
                 bool tempoTrack) {
  // Every delta needs an event after it. For a gap 5 ticks over the maximum, the loop writes one
  // full delta with its filler event and leaves 5 for the real event.
  while (delta > kMaxMidiDelta) {
    appendVariableLength(track, kMaxMidiDelta);
    if (tempoTrack) {
      appendTempo(track, timing.tempo);
    } else {
      track.insert(track.end(), {0xFF, 0x06, 0x00});
    }
    delta -= kMaxMidiDelta;
  }
  appendVariableLength(track, static_cast<std::uint32_t>(delta));
}

} // namespace

std::vector<std::uint8_t> midiTrackBytes(const std::vector<SentMidiEvent>& sentEvents,
                                         const MidiTiming& timing, int sampleRate,
                                         const std::string& trackName, bool withTempo) {
  std::vector<std::uint8_t> track = {0x00};
  appendText(track, trackName);
  if (withTempo) {
    track.push_back(0x00);
    appendTempo(track, timing.tempo);
  }
  std::vector<SentMidiEvent> events = sentEvents;
  // Deltas cannot be negative, so the events are sorted first; callers may pass them out of order,
  // as after changeNotes has shifted some.
  std::stable_sort(events.begin(), events.end(),
                   [](const SentMidiEvent& a, const SentMidiEvent& b) { return a.sample < b.sample; });
  std::int64_t lastTick = 0;
  for (const SentMidiEvent& event : events) {
    // Each position is converted whole and the ticks subtracted, so rounding errors do not add up
    // along the track.
    std::int64_t tick = tickOfSample(event.sample, timing, sampleRate);
    appendDelta(track, tick - lastTick, timing, withTempo);
    lastTick = tick;
    // Data bytes keep their top bit clear whatever a module sends, so the file stays readable.
    track.insert(track.end(), {event.status, static_cast<std::uint8_t>(event.data1 & 0x7F),
                               static_cast<std::uint8_t>(event.data2 & 0x7F)});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return track;
}

// Splits the value into groups of 7 bits, lowest first, and writes them in reverse with the top
// bit set on all but the last: 300 gives 44 and 2, written as 82 2C in hex. Zero still takes one
// byte. A value above kMaxMidiDelta would lose its upper bits.
void appendVariableLength(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  std::uint8_t groups[4];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0 && count < 4);
  while (count > 1) {
    bytes.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  }
  bytes.push_back(groups[0]);
}

MidiTiming chooseMidiTiming(int sampleRate) {
  MidiTiming best;
  for (std::int64_t ticks = 1; ticks <= kMaxTicksPerQuarter; ++ticks) {
    std::int64_t product = ticks * kMicrosecondsPerSecond;
    // A tick lasts tempo / ticks microseconds and a sample 1000000 / sampleRate, so they are equal
    // only when this division has no remainder. At 48000 Hz, 24000 ticks give a tempo of 500000;
    // at 96000 Hz that would take 48000 ticks, too many, and the nearest fit is 32760 ticks at
    // 341250.
    if (product % sampleRate != 0) {
      continue;
    }
    std::int64_t tempo = product / sampleRate;
    if (tempo < 1 || tempo > kMaxTempo) {
      continue;
    }
    if (!best.exact || std::llabs(tempo - kPlainTempo) < std::llabs(best.tempo - kPlainTempo)) {
      best = {static_cast<int>(ticks), static_cast<int>(tempo), true};
    }
  }
  if (!best.exact) {
    // The finest division at a plain tempo: a tick of 1/65534 s, finer than a sample up to 65534 Hz.
    best = {kMaxTicksPerQuarter, static_cast<int>(kPlainTempo), false};
  }
  return best;
}

std::int64_t tickOfSample(std::int64_t sample, const MidiTiming& timing, int sampleRate) {
  if (timing.exact) {
    return sample;
  }
  // At 44101 Hz no exact pair exists, so a sample is 65534 / 44101 or about 1.486 ticks, and
  // sample 100 lands on tick 149.
  long double ticksPerSample = static_cast<long double>(timing.ticksPerQuarter) * kMicrosecondsPerSecond /
                               (static_cast<long double>(timing.tempo) * sampleRate);
  return std::llround(static_cast<long double>(sample) * ticksPerSample);
}

bool writeMidiTracks(std::FILE* out, const std::vector<std::vector<std::uint8_t>>& tracks, int format,
                     const MidiTiming& timing) {
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  appendBigEndian(file, static_cast<std::uint32_t>(format), 2);
  appendBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
  appendBigEndian(file, static_cast<std::uint32_t>(timing.ticksPerQuarter), 2);
  for (const std::vector<std::uint8_t>& track : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
  }
  return std::fwrite(file.data(), 1, file.size(), out) == file.size() && std::fflush(out) == 0;
}

bool writeMidiFile(std::FILE* out, const std::vector<SentMidiEvent>& sentEvents, const MidiTiming& timing,
                   int sampleRate, const std::string& trackName) {
  return writeMidiTracks(out, {midiTrackBytes(sentEvents, timing, sampleRate, trackName, true)}, 0, timing);
}
