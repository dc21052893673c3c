// Standard MIDI Files whose ticks are samples: the choice of division and tempo, and the writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One MIDI message as the module handed it to the host, at its sample in the whole input.
struct SentMidiEvent {
  std::int64_t sample = 0;
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
};

struct MidiTiming {
  int ticksPerQuarter = 0;
  int tempo = 0;      // microseconds per quarter note
  bool exact = false; // one tick is one sample
};

// The division and tempo whose tick is exactly one sample at `sampleRate`, nearest 120 BPM among
// those that fit the file format; when none exists, a tick as close to a sample as the format
// allows (exact is then false).
MidiTiming chooseMidiTiming(int sampleRate);

std::int64_t tickOfSample(std::int64_t sample, const MidiTiming& timing, int sampleRate);

// Format 0, one track: its name, the tempo, then the events in time order (events at the same
// sample keep the order they were sent in). False when the stream reports a write error.
bool writeMidiFile(std::FILE* out, const std::vector<SentMidiEvent>& sentEvents, const MidiTiming& timing,
                   int sampleRate, const std::string& trackName);

// One track's bytes: its name, the tempo when `withTempo`, then the events in time order (events at
// the same sample keep the order they were sent in), and its end.
std::vector<std::uint8_t> midiTrackBytes(const std::vector<SentMidiEvent>& sentEvents,
                                         const MidiTiming& timing, int sampleRate,
                                         const std::string& trackName, bool withTempo);

// A whole file of format 0 (one track) or 1 (tracks played together, the first with the tempo).
bool writeMidiTracks(std::FILE* out, const std::vector<std::vector<std::uint8_t>>& tracks, int format,
                     const MidiTiming& timing);

// The bytes of a variable-length quantity, for values up to kMaxMidiDelta.
constexpr std::uint32_t kMaxMidiDelta = 0x0FFFFFFF;
void appendVariableLength(std::vector<std::uint8_t>& bytes, std::uint32_t value);
