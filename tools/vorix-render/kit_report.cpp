/*
 * Turns one finished KitReport into a CSV table, a JSON document and a text summary on standard
 * error. The two tables merge the notes of the separate drums into one list by sample, while the
 * JSON also describes each drum with its parameters and the notes dropped as bleed. The writers
 * only read the report, so they can run in any order, and they leave the stream open for the
 * caller. Positions are stored as samples; seconds are worked out from them at the report's rate
 * as they are printed.
 */
#include "tools/vorix-render/kit_report.h"

#include <algorithm>

#include "tools/vorix-render/render_outputs.h"

namespace {

// Both operands become double before the division, so fractions survive: sample 22050 at 44100 Hz
// gives 0.5, where integer division would give 0.
double seconds(std::int64_t sample, int sampleRate) {
  return static_cast<double>(sample) / static_cast<double>(sampleRate);
}

// Every kept note with its drum, in time order, drums in their order at the same sample.
std::vector<std::pair<const DrumReport*, const RenderedNote*>> notesInTimeOrder(const KitReport& report) {
  // The pairs point into the report and copy nothing, so the report must outlive the list and its
  // vectors must not change meanwhile.
  std::vector<std::pair<const DrumReport*, const RenderedNote*>> notes;
  for (const DrumReport& drum : report.drums) {
    for (const RenderedNote& note : drum.notes) {
      notes.emplace_back(&drum, &note);
    }
  }
  // The list starts out drum by drum, and a stable sort keeps that order for equal samples. Drum A
  // at 100 and 300 with drum B at 100 and 200 comes out as A 100, B 100, B 200, A 300.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const auto& a, const auto& b) { return a.second->sample < b.second->sample; });
  return notes;
}

const char* alignmentName(NoteAlignment alignment) {
  return alignment == NoteAlignment::kOnset ? "onset" : "live";
}

// Writes the members without braces, so that a caller can put its own before or after them: the
// drum's name in the merged list, the bleed details in a dropped note.
void writeJsonNote(std::FILE* out, const RenderedNote& note, int sampleRate) {
  std::fprintf(out,
               "\"time_s\": %.6f, \"sample\": %lld, \"note\": %d, \"channel\": %d, \"velocity\": %d, "
               "\"off_sample\": %lld, \"raw_min\": %d, \"raw_max\": %d, \"sent_sample\": %lld",
               seconds(note.sample, sampleRate), static_cast<long long>(note.sample), note.note, note.channel,
               note.velocity, static_cast<long long>(note.offSample), note.rawMinimum, note.rawMaximum,
               static_cast<long long>(note.sentSample));
}

void writeJsonDrum(std::FILE* out, const DrumReport& drum, int sampleRate) {
  std::fprintf(out, "    {\"name\": %s, \"input\": %s, \"format\": %s, \"channel\": %d, \"channels\": %d,\n",
               jsonText(drum.name).c_str(), jsonText(drum.input).c_str(), jsonText(drum.format).c_str(),
               drum.channel, drum.channels);
  std::fprintf(out, "     \"parameters\": {");
  for (std::size_t i = 0; i < drum.parameters.size(); ++i) {
    // Nine significant digits are enough to tell any two float values apart.
    std::fprintf(out, "%s%s: %.9g", i == 0 ? "" : ", ", jsonText(drum.parameters[i].first).c_str(),
                 drum.parameters[i].second);
  }
  std::fprintf(out, "},\n     \"notes\": %zu, \"dropped_as_bleed\": [", drum.notes.size());
  for (std::size_t i = 0; i < drum.dropped.size(); ++i) {
    const DroppedBleedNote& dropped = drum.dropped[i];
    std::fprintf(out, "%s\n      {", i == 0 ? "" : ",");
    writeJsonNote(out, dropped.note, sampleRate);
    std::fprintf(
        out, ", \"onset_sample\": %lld, \"louder_drum\": %s, \"louder_sample\": %lld, \"louder_db\": %.2f}",
        static_cast<long long>(dropped.onset), jsonText(dropped.louderDrum).c_str(),
        static_cast<long long>(dropped.louderSample), dropped.louderDb);
  }
  // The closing bracket gets a line of its own only after entries, so an empty array prints as [].
  std::fprintf(out, "%s]}", drum.dropped.empty() ? "" : "\n     ");
}

} // namespace

bool writeKitCsv(std::FILE* out, const KitReport& report) {
  std::fprintf(out, "drum,time_s,sample,note,channel,velocity,off_sample,raw_min,raw_max,sent_sample\n");
  for (const auto& [drum, note] : notesInTimeOrder(report)) {
    std::fprintf(out, "%s,%.6f,%lld,%d,%d,%d,%lld,%d,%d,%lld\n", drum->name.c_str(),
                 seconds(note->sample, report.sampleRate), static_cast<long long>(note->sample), note->note,
                 note->channel, note->velocity, static_cast<long long>(note->offSample), note->rawMinimum,
                 note->rawMaximum, static_cast<long long>(note->sentSample));
  }
  // Output is buffered, so a full disk may show only at the flush; ferror also reports a failure
  // from an earlier fprintf.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

bool writeKitJson(std::FILE* out, const KitReport& report) {
  std::fprintf(out, "{\n  \"sample_rate\": %d,\n  \"frames\": %lld,\n", report.sampleRate,
               static_cast<long long>(report.frames));
  std::fprintf(out, "  \"midi\": {\"ticks_per_quarter\": %d, \"tempo_us\": %d, \"tick_is_sample\": %s},\n",
               report.timing.ticksPerQuarter, report.timing.tempo, report.timing.exact ? "true" : "false");
  std::fprintf(out, "  \"align\": \"%s\",\n  \"bleed_guard_db\": ", alignmentName(report.alignment));
  // A guard at 0 or below is off, and null tells that apart from a threshold in dB.
  if (report.bleedGuardDb > 0.0) {
    std::fprintf(out, "%.9g,\n", report.bleedGuardDb);
  } else {
    std::fprintf(out, "null,\n");
  }
  std::fprintf(out, "  \"drums\": [\n");
  for (std::size_t i = 0; i < report.drums.size(); ++i) {
    writeJsonDrum(out, report.drums[i], report.sampleRate);
    // JSON allows no comma after the last element, so one follows each drum except the last.
    std::fprintf(out, "%s\n", i + 1 < report.drums.size() ? "," : "");
  }
  std::fprintf(out, "  ],\n  \"notes\": [");
  std::vector<std::pair<const DrumReport*, const RenderedNote*>> notes = notesInTimeOrder(report);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::fprintf(out, "%s\n    {\"drum\": %s, ", i == 0 ? "" : ",", jsonText(notes[i].first->name).c_str());
    writeJsonNote(out, *notes[i].second, report.sampleRate);
    std::fprintf(out, "}");
  }
  std::fprintf(out, "%s]\n}\n", notes.empty() ? "" : "\n  ");
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

void printKitSummary(const KitReport& report) {
  std::fprintf(stderr, "vorix-render: %zu drums, %.3f s at %d Hz, notes %s%s\n", report.drums.size(),
               seconds(report.frames, report.sampleRate), report.sampleRate,
               report.alignment == NoteAlignment::kOnset ? "at their strokes' onsets"
                                                         : "where the module sent them",
               report.bleedGuardDb > 0.0 ? ", bleed guard on" : "");
  for (const DrumReport& drum : report.drums) {
    std::fprintf(stderr, "vorix-render:   %s: %zu notes from channel %d of %d of '%s' (%s)",
                 drum.name.c_str(), drum.notes.size(), drum.channel, drum.channels, drum.input.c_str(),
                 drum.format.c_str());
    // With the guard on, a drum that lost nothing still says 0 dropped; with it off the count is
    // left out.
    if (report.bleedGuardDb > 0.0) {
      std::fprintf(stderr, ", %zu dropped as bleed", drum.dropped.size());
    }
    std::fprintf(stderr, "\n");
  }
  for (const DrumReport& drum : report.drums) {
    for (const DroppedBleedNote& dropped : drum.dropped) {
      std::fprintf(
          stderr,
          "vorix-render: bleed guard: dropped %s's note at %.6f s (velocity %d): %s's channel was %.1f dB "
          "louder than %s's at %s's note at %.6f s\n",
          drum.name.c_str(), seconds(dropped.note.sample, report.sampleRate), dropped.note.velocity,
          dropped.louderDrum.c_str(), dropped.louderDb, drum.name.c_str(), dropped.louderDrum.c_str(),
          seconds(dropped.louderSample, report.sampleRate));
    }
  }
  warnOfRoundedTicks(report.timing, report.sampleRate);
}
