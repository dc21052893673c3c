/*
 * Turns the MIDI events of a run into notes, and notes into tables. pairNotes joins each note-on
 * with its note-off and records both positions in the event list. changeNotes uses those positions
 * to move or drop a note's events together with the note, so it must get the same list, unchanged.
 * writeNoteCsv and writeNoteJson print a finished report without changing it. The velocity curves
 * are shared by the whole program and built on first use.
 */
#include "tools/vorix-render/note_report.h"

#include <algorithm>

namespace {

// MIDI lets a note-on with velocity 0 stand for a note-off, so it does not count as a note here;
// isNoteOffFor accepts it as an end.
bool isNoteOn(const SentMidiEvent& event) {
  return (event.status & 0xF0) == 0x90 && event.data2 != 0;
}

bool isNoteOffFor(const SentMidiEvent& event, const SentMidiEvent& noteOn) {
  bool off = (event.status & 0xF0) == 0x80 || ((event.status & 0xF0) == 0x90 && event.data2 == 0);
  return off && (event.status & 0x0F) == (noteOn.status & 0x0F) && event.data1 == noteOn.data1;
}

double seconds(std::int64_t sample, int sampleRate) {
  return static_cast<double>(sample) / static_cast<double>(sampleRate);
}

} // namespace

// Searches the curve backwards from its result: if raw values 10 to 12 all give velocity 7, the
// range is 10 to 12. An unknown curve, or a velocity the curve never gives, returns the range
// unset.
RawVelocityRange rawVelocitiesFor(const VelocityCurveTable& curves, int curve, int velocity) {
  RawVelocityRange range;
  if (curve < 0 || curve >= kCurveCount) {
    return range;
  }
  for (int raw = 0; raw < kCurveLength; ++raw) {
    if (curves[curve][raw] == velocity) {
      range.minimum = range.minimum < 0 ? raw : range.minimum;
      range.maximum = raw;
    }
  }
  return range;
}

std::vector<RenderedNote> pairNotes(const std::vector<SentMidiEvent>& sentEvents,
                                    const VelocityCurveTable& curves, int curve) {
  std::vector<RenderedNote> notes;
  std::vector<bool> paired(sentEvents.size(), false);
  for (std::size_t i = 0; i < sentEvents.size(); ++i) {
    const SentMidiEvent& event = sentEvents[i];
    if (!isNoteOn(event)) {
      continue;
    }
    RenderedNote note;
    note.sample = event.sample;
    note.sentSample = event.sample;
    note.onEvent = i;
    note.note = event.data1;
    // The status holds channels 0 to 15 and the report counts from 1: 0x99 is channel 10.
    note.channel = (event.status & 0x0F) + 1;
    note.velocity = event.data2;
    // Note-offs of one note come in the order of their note-ons, later notes' note-ons between.
    for (std::size_t j = i + 1; j < sentEvents.size(); ++j) {
      // A note-off serves one note. With two note-ons of the same pitch followed by two note-offs,
      // the first takes the first and the second finds it marked and takes the next.
      if (!paired[j] && isNoteOffFor(sentEvents[j], event)) {
        paired[j] = true;
        note.offSample = sentEvents[j].sample;
        note.offEvent = j;
        break;
      }
    }
    RawVelocityRange raw = rawVelocitiesFor(curves, curve, note.velocity);
    note.rawMinimum = raw.minimum;
    note.rawMaximum = raw.maximum;
    notes.push_back(note);
  }
  return notes;
}

std::string jsonText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

const VelocityCurveTable& moduleVelocityCurves() {
  static VelocityCurveTable curves;
  // A static's initialiser runs once, whichever thread comes first.
  static const bool built = (buildVelocityCurves(curves), true);
  (void)built;
  return curves;
}

// changes[n] belongs to notes[n], so there must be a change for every note. In the notes kept,
// onEvent and offEvent still count in the list passed in, not in the returned one, which is
// shorter after a drop. The returned events keep their old order even when shifts change their
// times.
std::vector<SentMidiEvent> changeNotes(const std::vector<SentMidiEvent>& sentEvents,
                                       std::vector<RenderedNote>& notes,
                                       const std::vector<NoteChange>& changes) {
  std::vector<SentMidiEvent> events = sentEvents;
  std::vector<bool> dropped(events.size(), false);
  std::vector<RenderedNote> kept;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    RenderedNote note = notes[n];
    bool hasOff = note.offEvent != RenderedNote::kNoEvent;
    if (changes[n].dropped) {
      dropped[note.onEvent] = true;
      dropped[hasOff ? note.offEvent : note.onEvent] = true;
      continue;
    }
    // Nothing moves before the file's start; the note-off keeps the note's length.
    std::int64_t shift = std::max(changes[n].shift, -note.sample);
    // A note at 100 with its end at 400 and a shift of -250 moves by only -100, to 0 and 300.
    // sentSample keeps the position the module sent it at.
    note.sample += shift;
    events[note.onEvent].sample += shift;
    if (hasOff) {
      note.offSample += shift;
      events[note.offEvent].sample += shift;
    }
    kept.push_back(note);
  }
  notes = std::move(kept);
  std::vector<SentMidiEvent> result;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!dropped[i]) {
      result.push_back(events[i]);
    }
  }
  return result;
}

bool writeNoteCsv(std::FILE* out, const RenderReport& report) {
  std::fprintf(out, "time_s,sample,note,channel,velocity,off_sample,raw_min,raw_max\n");
  for (const RenderedNote& note : report.notes) {
    std::fprintf(out, "%.6f,%lld,%d,%d,%d,%lld,%d,%d\n", seconds(note.sample, report.sampleRate),
                 static_cast<long long>(note.sample), note.note, note.channel, note.velocity,
                 static_cast<long long>(note.offSample), note.rawMinimum, note.rawMaximum);
  }
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

bool writeNoteJson(std::FILE* out, const RenderReport& report) {
  std::fprintf(out, "{\n  \"input\": %s,\n  \"format\": %s,\n", jsonText(report.input).c_str(),
               jsonText(report.format).c_str());
  std::fprintf(out, "  \"sample_rate\": %d,\n  \"channel\": %d,\n  \"channels\": %d,\n  \"frames\": %lld,\n",
               report.sampleRate, report.channel, report.channels, static_cast<long long>(report.frames));
  std::fprintf(out, "  \"midi\": {\"ticks_per_quarter\": %d, \"tempo_us\": %d, \"tick_is_sample\": %s},\n",
               report.timing.ticksPerQuarter, report.timing.tempo, report.timing.exact ? "true" : "false");
  std::fprintf(out, "  \"parameters\": {");
  for (std::size_t i = 0; i < report.parameters.size(); ++i) {
    std::fprintf(out, "%s%s: %.9g", i == 0 ? "" : ", ", jsonText(report.parameters[i].first).c_str(),
                 report.parameters[i].second);
  }
  std::fprintf(out, "},\n  \"notes\": [");
  // Each element brings the comma that separates it from the one before, so none trails the last.
  for (std::size_t i = 0; i < report.notes.size(); ++i) {
    const RenderedNote& note = report.notes[i];
    std::fprintf(
        out,
        "%s\n    {\"time_s\": %.6f, \"sample\": %lld, \"note\": %d, \"channel\": %d, \"velocity\": %d, "
        "\"off_sample\": %lld, \"raw_min\": %d, \"raw_max\": %d}",
        i == 0 ? "" : ",", seconds(note.sample, report.sampleRate), static_cast<long long>(note.sample),
        note.note, note.channel, note.velocity, static_cast<long long>(note.offSample), note.rawMinimum,
        note.rawMaximum);
  }
  std::fprintf(out, "%s]\n}\n", report.notes.empty() ? "" : "\n  ");
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}
