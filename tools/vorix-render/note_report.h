// The notes of a run, paired from the messages the module sent, and their CSV and JSON forms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/velocity_curves.h"
#include "tools/vorix-render/midi_file.h"

struct RenderedNote {
  std::int64_t sample = 0;
  std::int64_t offSample = -1; // -1: no matching note-off followed
  int note = 0;
  int channel = 0; // 1 to 16
  int velocity = 0;
  // The raw velocities the curve maps to `velocity`; -1 when none does.
  int rawMinimum = -1;
  int rawMaximum = -1;
  // Where the module sent it, and its two messages among those it sent.
  std::int64_t sentSample = 0;
  std::size_t onEvent = 0;
  std::size_t offEvent = kNoEvent;
  static constexpr std::size_t kNoEvent = static_cast<std::size_t>(-1);
};

struct RawVelocityRange {
  int minimum = -1;
  int maximum = -1;
};

// The raw velocities (0..127) that curve `curve` of `curves` maps to `velocity`.
RawVelocityRange rawVelocitiesFor(const VelocityCurveTable& curves, int curve, int velocity);

// Every note-on, with the note-off sent right after it for the same channel and note (the module
// sends each note's pair together), and the raw velocity range on curve `curve`.
std::vector<RenderedNote> pairNotes(const std::vector<SentMidiEvent>& sentEvents,
                                    const VelocityCurveTable& curves, int curve);

// The module's velocity curves, worked out once.
const VelocityCurveTable& moduleVelocityCurves();

// What happens to one note after the run: moved by `shift` samples (with its note-off), or dropped.
struct NoteChange {
  std::int64_t shift = 0;
  bool dropped = false;
};

// The messages with every note's change applied (messages of no note stay), and the notes kept,
// moved.
std::vector<SentMidiEvent> changeNotes(const std::vector<SentMidiEvent>& sentEvents,
                                       std::vector<RenderedNote>& notes,
                                       const std::vector<NoteChange>& changes);

struct RenderReport {
  std::string input;
  std::string format;
  int sampleRate = 0;
  int channel = 0; // counted from 1
  int channels = 0;
  std::int64_t frames = 0;
  MidiTiming timing;
  // Every parameter the command line can set, with the value the module holds after resume.
  std::vector<std::pair<std::string, double>> parameters;
  std::vector<RenderedNote> notes;
};

// A JSON string of `text`, quoted and escaped.
std::string jsonText(const std::string& text);

// False when the stream reports a write error.
bool writeNoteCsv(std::FILE* out, const RenderReport& report);
bool writeNoteJson(std::FILE* out, const RenderReport& report);
