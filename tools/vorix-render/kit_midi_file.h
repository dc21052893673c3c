// The MIDI file of a kit run: format 1, a tempo track first, then a track per drum named for it,
// all counting one tick per sample.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vorix-render/midi_file.h"

struct DrumTrack {
  std::string name;
  std::vector<SentMidiEvent> events;
};

// False when the stream reports a write error.
bool writeKitMidiFile(std::FILE* out, const std::vector<DrumTrack>& drums, const MidiTiming& timing,
                      int sampleRate, const std::string& tempoTrackName);
