/*
 * Plans a kit and then renders it with one thread per drum. planKit pairs every drum with a file,
 * opens each to check it and stops at the first problem, so runKit can count on one length for all
 * drums. Each thread opens its file again and owns its source and host. It shares with the waiting
 * thread an atomic frame counter for progress and a result slot, which is read after the join.
 */
#include "tools/vorix-render/kit_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "tools/vorix-render/audio_source.h"
#include "tools/vorix-render/input_stream.h"
#include "tools/vorix-render/progress_bar.h"

namespace {

// A drum without a file of its own reads the one input file; every input file must be some drum's.
std::string resolveFiles(const RenderOptions& options, std::vector<std::string>& files) {
  // Entries are pushed in the order of the drums, so files[i] belongs to options.drums[i]; planKit
  // relies on that. Two drums may name the same file.
  for (const DrumOption& drum : options.drums) {
    if (!drum.file.empty()) {
      files.push_back(drum.file);
    } else if (options.inputPaths.size() == 1) {
      files.push_back(options.inputPaths.front());
    } else {
      return "drum '" + drum.name + "' names no file, and " +
             (options.inputPaths.empty() ? std::string("no input file is given")
                                         : std::to_string(options.inputPaths.size()) + " input files are") +
             ": give FILE:CHANNEL";
    }
  }
  for (const std::string& input : options.inputPaths) {
    if (std::find(files.begin(), files.end(), input) == files.end()) {
      return "'" + input + "' is given, but no --drum reads it";
    }
  }
  return {};
}

// The command line's program, preset and parameters for every drum, the drum's own over them.
TriggerSetup drumSetup(const RenderOptions& options, const DrumOption& drum, const std::string& modulePath,
                       int sampleRate) {
  TriggerSetup setup;
  setup.modulePath = modulePath;
  setup.sampleRate = sampleRate;
  setup.blockSize = options.blockSize;
  setup.program = drum.program > 0 ? drum.program : options.program;
  setup.presetPath = drum.presetPath.empty() ? options.presetPath : drum.presetPath;
  setup.parameters = options.parameters;
  // The drum's values go after the general ones, so a parameter given in both places appears twice
  // with the drum's last.
  setup.parameters.insert(setup.parameters.end(), drum.parameters.begin(), drum.parameters.end());
  return setup;
}

std::string secondsText(std::int64_t frames, int sampleRate) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld frames (%.3f s)", static_cast<long long>(frames),
                static_cast<double>(frames) / sampleRate);
  return text;
}

void runDrum(const KitDrumPlan& drum, int blockSize, int plotColumns, std::int64_t frames,
             std::atomic<std::int64_t>& done, DrumRun& run) {
  AudioSource source;
  TriggerHost host;
  run.error = source.open(drum.path, drum.channel);
  if (run.error.empty()) {
    run.error = host.start(drum.setup);
  }
  if (!run.error.empty()) {
    run.error = "drum '" + drum.name + "': " + run.error;
    // runKit waits until every counter reaches the frame count, so a drum that fails to start must
    // still report itself as done, or the wait would never end. The same goes for a stream that
    // breaks off early, which is why the counter is set again at the end.
    done = frames;
    return;
  }
  if (plotColumns > 0) {
    run.waveform = std::make_unique<WaveformColumns>(plotColumns, frames);
  }
  StreamResult stream = streamInput(source, host, blockSize, nullptr, run.waveform.get(),
                                    [&done](std::int64_t frame) { done = frame; });
  run.error = stream.error;
  // This works on stream.events, so it must come before they are moved into the result. The values
  // below are read before the host is stopped.
  host.collectOwedNoteOffs(stream.events);
  run.events = std::move(stream.events);
  run.parameters = commandLineValues(host);
  run.peakScan = host.plainValue(kPeakScan);
  run.curve = static_cast<int>(host.plainValue(kCurve));
  host.stop();
  done = frames;
}

} // namespace

std::string planKit(const RenderOptions& options, const std::string& modulePath, KitPlan& plan) {
  std::vector<std::string> files;
  if (std::string problem = resolveFiles(options, files); !problem.empty()) {
    return problem;
  }
  for (std::size_t i = 0; i < options.drums.size(); ++i) {
    const DrumOption& drum = options.drums[i];
    AudioSource source;
    if (std::string problem = source.open(files[i], drum.channel); !problem.empty()) {
      return "drum '" + drum.name + "': " + problem;
    }
    // The first drum sets the rate and length that the others must match. The pointer is used only
    // before push_back, which may move the elements.
    const KitDrumPlan* first = plan.drums.empty() ? nullptr : &plan.drums.front();
    if (first != nullptr && source.sampleRate() != plan.sampleRate) {
      return "'" + first->path + "' is at " + std::to_string(plan.sampleRate) + " Hz and '" + files[i] +
             "' at " + std::to_string(source.sampleRate()) + " Hz: the drums of a run need one sample rate";
    }
    if (first != nullptr && source.frames() != plan.frames) {
      return "'" + first->path + "' holds " + secondsText(plan.frames, plan.sampleRate) + " and '" +
             files[i] + "' " + secondsText(source.frames(), source.sampleRate()) +
             ": the drums of a run need files of one length";
    }
    plan.sampleRate = source.sampleRate();
    plan.frames = source.frames();
    plan.drums.push_back({drum.name, files[i], drum.channel, source.channels(), source.formatName(),
                          drumSetup(options, drum, modulePath, source.sampleRate())});
  }
  return {};
}

std::vector<DrumRun> runKit(const KitPlan& plan, int blockSize, int plotColumns, bool progress) {
  // Both vectors get their full size before any thread starts and never grow, so the references
  // handed to the threads stay valid.
  std::vector<DrumRun> runs(plan.drums.size());
  std::vector<std::atomic<std::int64_t>> done(plan.drums.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < plan.drums.size(); ++i) {
    threads.emplace_back(runDrum, std::cref(plan.drums[i]), blockSize, plotColumns, plan.frames,
                         std::ref(done[i]), std::ref(runs[i]));
  }
  ProgressBar bar(plan.frames, progress);
  for (;;) {
    // Starts from the end and takes the minimum: with 1000 frames and drums at 400 and 900 the bar
    // shows 400. With no drums it stays at the end and the loop leaves at once.
    std::int64_t slowest = plan.frames;
    for (const std::atomic<std::int64_t>& frames : done) {
      slowest = std::min<std::int64_t>(slowest, frames);
    }
    bar.update(slowest);
    if (slowest >= plan.frames) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The counters only say how far the drums are; the join is what makes their results complete and
  // visible here.
  for (std::thread& thread : threads) {
    thread.join();
  }
  bar.finish();
  return runs;
}
