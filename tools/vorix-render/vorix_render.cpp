// vorix-render: runs a recorded trigger or drum track through the Vorix Trigger module, the way a
// host plays it, and writes the notes the module sends as a MIDI file, note tables, the monitor
// output and a picture.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/artwork_regions.h"
#include "engine/velocity_curves.h"
#include "tools/canvas/png_file.h"
#include "tools/system/file_system.h"
#include "tools/system/tool_entry.h"
#include "tools/vorix-render/audio_source.h"
#include "tools/vorix-render/command_line.h"
#include "tools/vorix-render/input_stream.h"
#include "tools/vorix-render/kit_render.h"
#include "tools/vorix-render/midi_file.h"
#include "tools/vorix-render/monitor_writer.h"
#include "tools/vorix-render/note_report.h"
#include "tools/vorix-render/onset_alignment.h"
#include "tools/vorix-render/output_file.h"
#include "tools/vorix-render/progress_bar.h"
#include "tools/vorix-render/render_outputs.h"
#include "tools/vorix-render/render_parameters.h"
#include "tools/vorix-render/trigger_host.h"
#include "tools/vorix-render/waveform_plot.h"

namespace {

// The initialiser follows the member order of TriggerSetup, so a member moved or added there must
// be matched here. The empty optional leaves any preset to come from its path, and the sample rate
// is the input's, not an option of the user.
TriggerSetup triggerSetup(const RenderOptions& options, const std::string& modulePath, int sampleRate) {
  TriggerSetup setup{modulePath,         sampleRate,   options.blockSize, options.program,
                     options.presetPath, std::nullopt, options.parameters};
  // A monitor file of silence helps nobody: asking for one unmutes the monitor unless the user
  // decided otherwise.
  if (!options.monitorPath.empty() && !options.setsParameter(kMonitorMute)) {
    // This goes into the setup's own copy of the parameters; the options stay as the user gave
    // them.
    setup.parameters.emplace_back(kMonitorMute, 0.0);
  }
  return setup;
}

// Needs no input file: the module starts with the defaults of TriggerSetup, 44100 Hz and blocks of
// 512, with no program, preset or parameters applied, so the list shows the module's own start
// values.
int listParameters(const std::string& modulePath) {
  TriggerHost host;
  TriggerSetup setup;
  setup.modulePath = modulePath;
  if (std::string problem = host.start(setup); !problem.empty()) {
    return fail(problem);
  }
  float startValues[kParameterCount] = {};
  // The id doubles as the array index, so the parameter ids have to run from 0 to kParameterCount
  // - 1 without a gap.
  for (int id = 0; id < kParameterCount; ++id) {
    startValues[id] = host.plainValue(static_cast<ParameterId>(id));
  }
  // The values were copied out above, since the module can't be asked once it has stopped.
  host.stop();
  printParameterList(stdout, startValues);
  return 0;
}

// Has to run before the host is stopped, because the parameter values and the curve are read from
// the module here, and after the owed note-offs are in `events`, so that they are there when the
// notes are paired.
RenderReport buildReport(const RenderOptions& options, const AudioSource& source, TriggerHost& host,
                         const std::vector<SentMidiEvent>& events) {
  RenderReport report;
  report.input = options.inputPath;
  report.format = source.formatName();
  report.sampleRate = source.sampleRate();
  report.channel = options.channel;
  report.channels = source.channels();
  // The host's count of frames that went through, not the length the source announced.
  report.frames = host.framesDone();
  report.timing = chooseMidiTiming(source.sampleRate());
  report.parameters = commandLineValues(host);
  // One curve serves for all notes: the one set in the module at this moment, after the input has
  // run.
  report.notes = pairNotes(events, moduleVelocityCurves(), static_cast<int>(host.plainValue(kCurve)));
  return report;
}

// With --align onset: every note moved to where its stroke begins. An empty result or a one-line
// reason.
std::string alignToOnsets(const RenderOptions& options, TriggerHost& host, RenderReport& report,
                          std::vector<SentMidiEvent>& events) {
  // `sent`, `starts` and `changes` run parallel to the report's notes: entry n in each belongs to
  // note n, so none may be sorted or filtered alone.
  std::vector<std::int64_t> sent;
  for (const RenderedNote& note : report.notes) {
    sent.push_back(note.sentSample);
  }
  std::vector<std::int64_t> starts;
  std::string problem = findStrokeStarts(options.inputPath, options.channel, report.sampleRate,
                                         host.plainValue(kPeakScan), sent, starts);
  std::vector<NoteChange> changes;
  // A change is a distance in samples, not a position: a note sent at 10000 whose stroke starts at
  // 9900 gets -100 and moves earlier.
  for (std::size_t n = 0; n < starts.size(); ++n) {
    changes.push_back({starts[n] - sent[n], false});
  }
  // The events are replaced even when there is a problem to return; render then gives up before it
  // writes them.
  events = changeNotes(events, report.notes, changes);
  return problem;
}

// Copies one rectangle out of the editor picture. The area must lie wholly inside the picture,
// which the caller has to ensure.
Canvas canvasOf(const EditorPicture& picture, ArtworkRegion area) {
  Canvas canvas(area.width, area.height, Rgb{});
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // Rows follow each other without padding, three bytes to a pixel. In a picture 400 wide,
      // pixel (2, 1) of an area at (10, 5) starts at ((5 + 1) * 400 + 10 + 2) * 3 = 7236.
      auto at = static_cast<std::size_t>(((area.y + y) * picture.width + area.x + x) * 3);
      canvas.set(x, y, Rgb{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]});
    }
  }
  return canvas;
}

// The editor as the run left it, and its scope enlarged as far as the plot's width allows: the
// trace and markers of the last stroke.
std::vector<PlotInset> editorInsets(TriggerHost& host, int plotWidth) {
  std::optional<EditorPicture> picture = host.editorPicture();
  // A picture that ends before the scope's right or bottom edge would be read out of bounds by
  // canvasOf, so the plot then goes without insets.
  if (!picture || picture->width < kScopeWindow.right() || picture->height < kScopeWindow.bottom()) {
    return {};
  }
  // The scope has to stay second, since the loop below shrinks insets[1].
  std::vector<PlotInset> insets = {
      {canvasOf(*picture, {0, 0, picture->width, picture->height}), 1, "EDITOR AT THE END"},
      {canvasOf(*picture, kScopeWindow), 3, "SCOPE AFTER THE LAST STROKE"},
  };
  // The 24 covers the margin of 12 that drawPlot leaves on either side. With an editor 500 wide
  // and a scope of 200, scale 3 needs 500 + 12 + 600 + 24 = 1136; a plot of 1000 brings it down to
  // scale 2, which needs 936. At scale 1 the loop ends even if they still don't fit, and drawPlot
  // widens the picture.
  while (insets[1].scale > 1 && insetsWidth(insets) + 24 > plotWidth) {
    insets[1].scale -= 1;
  }
  return insets;
}

// The settings the run starts with, as the preset file --save-preset writes.
std::vector<std::uint8_t> savedPreset(TriggerHost& host) {
  return encodeProgramFile(host.settings(), host.presetIdentity());
}

// Stops at the first output that fails and names it; an empty result means success. The monitor is
// not among them, as its samples are written while the input streams.
std::string writeOutputs(const RenderOptions& options, Outputs& outputs, const RenderReport& report,
                         const std::vector<SentMidiEvent>& events, const WaveformColumns* waveform,
                         const std::vector<PlotInset>& insets, const std::vector<std::uint8_t>& preset) {
  if (outputs.midi != nullptr && !writeMidiFile(outputs.midi->stream(), events, report.timing,
                                                report.sampleRate, fileNameOf(report.input))) {
    return "cannot write '" + options.midiPath + "'";
  }
  if (!writeTable(options.csvPath, outputs.csv.get(), report, writeNoteCsv)) {
    return "cannot write the CSV table to '" + options.csvPath + "'";
  }
  if (!writeTable(options.jsonPath, outputs.json.get(), report, writeNoteJson)) {
    return "cannot write the JSON table to '" + options.jsonPath + "'";
  }
  if (outputs.plot != nullptr) {
    // `waveform` may be null, but render creates it under the same condition as this branch, so
    // the two conditions must stay the same.
    Canvas picture =
        drawPlot(*waveform, report.notes, PlotCaption{report.sampleRate, report.channel}, insets);
    if (!writePng(outputs.plot->stream(), pixelsOf(picture))) {
      return "cannot write '" + options.plotPath + "'";
    }
  }
  if (outputs.preset != nullptr &&
      std::fwrite(preset.data(), 1, preset.size(), outputs.preset->stream()) != preset.size()) {
    return "cannot write '" + options.savePresetPath + "'";
  }
  return {};
}

// Printed to stderr. The frames become a double before the division, so 66150 frames at 44100 Hz
// show as 1.500 s and not as 1.
void printSummary(const RenderReport& report) {
  std::fprintf(stderr, "vorix-render: %zu notes in %.3f s of '%s' (%s, %d Hz, channel %d of %d)\n",
               report.notes.size(), static_cast<double>(report.frames) / report.sampleRate,
               report.input.c_str(), report.format.c_str(), report.sampleRate, report.channel,
               report.channels);
  warnOfRoundedTicks(report.timing, report.sampleRate);
}

// The order of steps matters: the input and the outputs are opened before the module is loaded,
// the module is asked for everything while it still runs, and the outputs are committed only when
// all else has succeeded. Each failure returns at once and so skips the commit.
int render(const RenderOptions& options, const std::string& modulePath) {
  AudioSource source;
  if (std::string problem = source.open(options.inputPath, options.channel); !problem.empty()) {
    return fail(problem);
  }
  Outputs outputs;
  if (std::string problem = openOutputs(options, outputs); !problem.empty()) {
    return fail(problem);
  }
  // Declared after `outputs`, so it is destroyed first: it is opened on an output that `outputs`
  // holds.
  MonitorWriter monitor;
  if (outputs.monitor != nullptr) {
    if (std::string problem = monitor.open(*outputs.monitor, source.sampleRate()); !problem.empty()) {
      return fail(problem);
    }
  }
  TriggerHost host;
  if (std::string problem = host.start(triggerSetup(options, modulePath, source.sampleRate()));
      !problem.empty()) {
    return fail(problem);
  }
  // Taken after start has applied the program, preset and parameters but before the first block,
  // so nothing that happens during the run gets into the saved file.
  std::vector<std::uint8_t> preset =
      outputs.preset != nullptr ? savedPreset(host) : std::vector<std::uint8_t>();
  std::unique_ptr<WaveformColumns> waveform;
  if (outputs.plot != nullptr) {
    // The total length is needed before the first sample, because it decides which column each
    // sample falls in.
    waveform = std::make_unique<WaveformColumns>(plotColumns(options.plotWidth), source.frames());
  }
  ProgressBar progress(source.frames(), options.progress);
  StreamResult stream =
      streamInput(source, host, options.blockSize, outputs.monitor != nullptr ? &monitor : nullptr,
                  waveform.get(), [&progress](std::int64_t done) { progress.update(done); });
  // The bar is finished before the error is looked at, so a message comes after it and not in its
  // middle.
  progress.finish();
  if (!stream.error.empty()) {
    return fail(stream.error);
  }
  // The editor as the input left it, before the silence that brings the owed note-offs.
  std::vector<PlotInset> insets;
  if (waveform != nullptr) {
    insets = editorInsets(host, options.plotWidth);
  }
  // Appends to the events of the stream, so it has to come before the report pairs them.
  host.collectOwedNoteOffs(stream.events);
  RenderReport report = buildReport(options, source, host, stream.events);
  // Works on the finished report, whose notes it measures, and still needs the running module for
  // its peak scan value.
  if (options.alignment == NoteAlignment::kOnset) {
    if (std::string problem = alignToOnsets(options, host, report, stream.events); !problem.empty()) {
      return fail(problem);
    }
  }
  // From here on only copies are used: the report, events, insets and preset hold what the module
  // had to give.
  host.stop();
  if (std::string problem =
          writeOutputs(options, outputs, report, stream.events, waveform.get(), insets, preset);
      !problem.empty()) {
    return fail(problem);
  }
  // Closed before the commit, so that a failure to finish the monitor file still keeps the outputs
  // from being committed.
  if (std::string problem = monitor.close(); !problem.empty()) {
    return fail(problem);
  }
  if (std::string problem = commitOutputs(outputs); !problem.empty()) {
    return fail(problem);
  }
  printSummary(report);
  return 0;
}

} // namespace

int runTool(int argc, char** argv) {
  RenderOptions options;
  if (std::string problem = parseCommandLine(argc, argv, options); !problem.empty()) {
    std::fprintf(stderr, "vorix-render: %s\n", problem.c_str());
    return kStatusUsage;
  }
  if (options.help) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  std::string modulePath = options.modulePath.empty() ? defaultModulePath(argv[0]) : options.modulePath;
  // Set up before any render starts, so it is in place by the time render opens its outputs.
  removeTemporaryFilesOnSignals();
  if (options.listParameters) {
    return listParameters(modulePath);
  }
  // Without drums the input is rendered as a single trigger; a list of drums makes it a kit.
  return options.drums.empty() ? render(options, modulePath) : renderKit(options, modulePath);
}
