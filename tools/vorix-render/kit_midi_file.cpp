/*
 * Builds the track bytes for a kit, the event-free tempo track first and then one per drum in the
 * given order, and writes them as format 1.
 */
#include "tools/vorix-render/kit_midi_file.h"

bool writeKitMidiFile(std::FILE* out, const std::vector<DrumTrack>& drums, const MidiTiming& timing,
                      int sampleRate, const std::string& tempoTrackName) {
  std::vector<std::vector<std::uint8_t>> tracks = {
      midiTrackBytes({}, timing, sampleRate, tempoTrackName, true)};
  for (const DrumTrack& drum : drums) {
    tracks.push_back(midiTrackBytes(drum.events, timing, sampleRate, drum.name, false));
  }
  return writeMidiTracks(out, tracks, 1, timing);
}
