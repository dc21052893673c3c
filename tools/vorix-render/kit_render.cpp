/*
 * Carries out a kit run from the plan to the finished files. renderKit plans the drums, opens the
 * outputs, runs every drum and then lets settleNotes pair, move and drop the notes before anything
 * is written. Vectors indexed by drum run in parallel throughout: plan, runs, notes, starts,
 * changes and report share one order, and a note's index within its drum is equally fixed until
 * changeNotes is called. A problem at any step ends the run before the outputs are committed.
 */
#include "tools/vorix-render/kit_render.h"

#include <algorithm>

#include "tools/canvas/png_file.h"
#include "tools/vorix-render/bleed_guard.h"
#include "tools/vorix-render/kit_midi_file.h"
#include "tools/vorix-render/kit_report.h"
#include "tools/vorix-render/kit_run.h"
#include "tools/vorix-render/onset_alignment.h"
#include "tools/vorix-render/parallel_runs.h"
#include "tools/vorix-render/render_outputs.h"

namespace {

// What a drum's notes need after the run: where each one's stroke begins.
std::string findKitStrokeStarts(const KitPlan& plan, const std::vector<DrumRun>& runs,
                                const std::vector<std::vector<RenderedNote>>& notes,
                                std::vector<std::vector<std::int64_t>>& starts) {
  // Both vectors get their full size before the parallel part, so each call writes to its own
  // drum's slot and none of them resizes a vector that another is using.
  starts.assign(runs.size(), {});
  std::vector<std::string> problems(runs.size());
  runInParallel(runs.size(), [&](std::size_t drum) {
    std::vector<std::int64_t> sent;
    for (const RenderedNote& note : notes[drum]) {
      sent.push_back(note.sentSample);
    }
    problems[drum] = findStrokeStarts(plan.drums[drum].path, plan.drums[drum].channel, plan.sampleRate,
                                      runs[drum].peakScan, sent, starts[drum]);
  });
  // Looked at in drum order once all calls are done, so the problem reported does not depend on
  // which drum finished first.
  for (const std::string& problem : problems) {
    if (!problem.empty()) {
      return problem;
    }
  }
  return {};
}

// The bleed guard over every drum's notes, by their strokes' starts.
std::string guardKit(const KitPlan& plan, const std::vector<std::vector<std::int64_t>>& starts,
                     double decibels, std::vector<DroppedNote>& dropped) {
  std::vector<GuardNote> notes;
  std::vector<std::string> paths;
  std::vector<int> channels;
  for (std::size_t drum = 0; drum < starts.size(); ++drum) {
    for (std::size_t n = 0; n < starts[drum].size(); ++n) {
      // The drum and note indices travel with the onset, because sorting mixes the drums and the
      // results must find their way back. The levels are left empty for measureLevels.
      notes.push_back({static_cast<int>(drum), n, starts[drum][n], {}});
    }
    paths.push_back(plan.drums[drum].path);
    channels.push_back(plan.drums[drum].channel);
  }
  // guardAgainstBleed needs its notes sorted by onset. The stable sort keeps notes with equal
  // onsets in drum order, so the order is the same in every run.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const GuardNote& a, const GuardNote& b) { return a.onset < b.onset; });
  BleedGuardSettings settings = bleedGuardSettings(decibels, plan.sampleRate);
  if (std::string problem = measureLevels(paths, channels, settings, notes); !problem.empty()) {
    return problem;
  }
  dropped = guardAgainstBleed(notes, settings);
  return {};
}

// Leaves the report's notes and dropped notes empty; settleNotes fills them in later.
DrumReport drumReport(const KitDrumPlan& drum, const DrumRun& run) {
  DrumReport report;
  report.name = drum.name;
  report.input = drum.path;
  report.format = drum.format;
  report.channel = drum.channel;
  report.channels = drum.channels;
  report.peakScan = run.peakScan;
  report.parameters = run.parameters;
  return report;
}

// The notes moved and dropped as the options ask; the report's notes and the MIDI tracks follow.
std::string settleNotes(const RenderOptions& options, const KitPlan& plan, const std::vector<DrumRun>& runs,
                        KitReport& report, std::vector<DrumTrack>& tracks) {
  std::vector<std::vector<RenderedNote>> notes;
  for (const DrumRun& run : runs) {
    notes.push_back(pairNotes(run.events, moduleVelocityCurves(), run.curve));
  }
  std::vector<std::vector<std::int64_t>> starts;
  std::vector<DroppedNote> dropped;
  bool guarded = options.bleedGuardDb > 0.0;
  // The guard compares notes by the starts of their strokes, so these are needed even when the
  // notes stay where the module sent them. With neither option `starts` remains empty and must not
  // be indexed.
  if (options.alignment == NoteAlignment::kOnset || guarded) {
    if (std::string problem = findKitStrokeStarts(plan, runs, notes, starts); !problem.empty()) {
      return problem;
    }
  }
  if (guarded) {
    if (std::string problem = guardKit(plan, starts, options.bleedGuardDb, dropped); !problem.empty()) {
      return problem;
    }
  }
  std::vector<std::vector<NoteChange>> changes(runs.size());
  for (std::size_t drum = 0; drum < runs.size(); ++drum) {
    for (std::size_t n = 0; n < notes[drum].size(); ++n) {
      // Negative when the stroke began before the note was sent: sent at 44500 with a start at
      // 44410, the note moves by -90 samples.
      std::int64_t shift =
          options.alignment == NoteAlignment::kOnset ? starts[drum][n] - notes[drum][n].sentSample : 0;
      // One entry for every note, moved or not, so that a note's index also finds its change.
      changes[drum].push_back({shift, false});
    }
  }
  for (const DroppedNote& note : dropped) {
    changes[static_cast<std::size_t>(note.drum)][note.note].dropped = true;
  }
  for (std::size_t drum = 0; drum < runs.size(); ++drum) {
    DrumReport& drumReport = report.drums[drum];
    for (const DroppedNote& note : dropped) {
      if (static_cast<std::size_t>(note.drum) == drum) {
        // A copy, shifted by hand, so that a dropped note is shown where it would have stood had
        // it been kept.
        RenderedNote shown = notes[drum][note.note];
        shown.sample += changes[drum][note.note].shift;
        auto louder = static_cast<std::size_t>(note.louderDrum);
        // The other drum's name can be read here whatever its position, because renderKit has
        // already made the reports of all drums.
        drumReport.dropped.push_back({shown, starts[drum][note.note], report.drums[louder].name,
                                      starts[louder][note.louderNote], note.louderDb});
      }
    }
    // Copied before changeNotes gets the list, so `notes` stays as paired and its indices hold for
    // the drums still to come. The local `drumReport` hides the function of that name in this
    // loop.
    drumReport.notes = notes[drum];
    tracks.push_back({drumReport.name, changeNotes(runs[drum].events, drumReport.notes, changes[drum])});
  }
  return {};
}

std::string writeKitPlot(OutputFile& output, const KitReport& report, const std::vector<DrumRun>& runs) {
  // Sized once, because each lane keeps a pointer to its drum's element; growing this vector
  // inside the loop would leave the earlier lanes pointing at freed memory.
  std::vector<std::vector<RenderedNote>> dropped(report.drums.size());
  std::vector<PlotLane> lanes;
  for (std::size_t drum = 0; drum < report.drums.size(); ++drum) {
    for (const DroppedBleedNote& note : report.drums[drum].dropped) {
      dropped[drum].push_back(note.note);
    }
    lanes.push_back(
        {report.drums[drum].name, runs[drum].waveform.get(), &report.drums[drum].notes, &dropped[drum]});
  }
  char heading[160];
  // The cast makes the division a floating-point one: 66150 frames at 44100 Hz show as 1.500s, not
  // 1. snprintf cuts the heading off at the buffer's size.
  std::snprintf(heading, sizeof heading, "VORIX RENDER   %zu DRUMS   %.3fs   %d HZ   NOTES %s",
                report.drums.size(), static_cast<double>(report.frames) / report.sampleRate,
                report.sampleRate, report.alignment == NoteAlignment::kOnset ? "AT THE ONSETS" : "AS SENT");
  Canvas picture = drawKitPlot(lanes, report.sampleRate, heading);
  return writePng(output.stream(), pixelsOf(picture)) ? std::string()
                                                      : "cannot write '" + output.path() + "'";
}

std::string writeKitOutputs(const RenderOptions& options, Outputs& outputs, const KitReport& report,
                            const std::vector<DrumTrack>& tracks, const std::vector<DrumRun>& runs) {
  // The MIDI file and the plot are skipped here when their output is null, while the two tables go
  // to writeTable together with their paths.
  if (outputs.midi != nullptr && !writeKitMidiFile(outputs.midi->stream(), tracks, report.timing,
                                                   report.sampleRate, "vorix-render kit")) {
    return "cannot write '" + options.midiPath + "'";
  }
  if (!writeTable(options.csvPath, outputs.csv.get(), report, writeKitCsv)) {
    return "cannot write the CSV table to '" + options.csvPath + "'";
  }
  if (!writeTable(options.jsonPath, outputs.json.get(), report, writeKitJson)) {
    return "cannot write the JSON table to '" + options.jsonPath + "'";
  }
  return outputs.plot != nullptr ? writeKitPlot(*outputs.plot, report, runs) : std::string();
}

} // namespace

// Returns 0 on success and otherwise what fail returns for the problem.
int renderKit(const RenderOptions& options, const std::string& modulePath) {
  KitPlan plan;
  if (std::string problem = planKit(options, modulePath, plan); !problem.empty()) {
    return fail(problem);
  }
  Outputs outputs;
  // Opened before the run, so an output that cannot be opened is reported before any audio is
  // processed.
  if (std::string problem = openOutputs(options, outputs); !problem.empty()) {
    return fail(problem);
  }
  // Zero columns when no plot was asked for.
  int columns = outputs.plot != nullptr ? plotColumns(options.plotWidth) : 0;
  std::vector<DrumRun> runs = runKit(plan, options.blockSize, columns, options.progress);
  // One failed drum fails the whole kit, and the first in drum order is the one reported.
  for (const DrumRun& run : runs) {
    if (!run.error.empty()) {
      return fail(run.error);
    }
  }
  KitReport report;
  report.sampleRate = plan.sampleRate;
  report.frames = plan.frames;
  report.timing = chooseMidiTiming(plan.sampleRate);
  report.alignment = options.alignment;
  report.bleedGuardDb = options.bleedGuardDb;
  // Has to cover all drums before settleNotes, which indexes report.drums and looks up the names
  // of louder drums in it.
  for (std::size_t drum = 0; drum < runs.size(); ++drum) {
    report.drums.push_back(drumReport(plan.drums[drum], runs[drum]));
  }
  std::vector<DrumTrack> tracks;
  if (std::string problem = settleNotes(options, plan, runs, report, tracks); !problem.empty()) {
    return fail(problem);
  }
  if (std::string problem = writeKitOutputs(options, outputs, report, tracks, runs); !problem.empty()) {
    return fail(problem);
  }
  // Comes after every output has been written, so a failure in one of them keeps all of them from
  // being committed.
  if (std::string problem = commitOutputs(outputs); !problem.empty()) {
    return fail(problem);
  }
  printKitSummary(report);
  return 0;
}
