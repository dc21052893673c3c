/*
 * Plays the recording through the plug-in under given programs and collects the notes it sends.
 * open() starts the module once to read its preset identity and start settings and to report a
 * problem; run() plays one program, and runAll() spreads many over threads. Each run starts a host
 * of its own and only reads the recording. Call open() first, since run() answers a failed start
 * with an empty list and no reason.
 */
#include "tools/vorix-fit/module_runs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "tools/vorix-render/trigger_host.h"

namespace {

constexpr int kBlockSize = 512; // as vorix-render plays a file

TriggerSetup setupFor(const std::string& modulePath, const Recording& recording) {
  TriggerSetup setup;
  setup.modulePath = modulePath;
  setup.sampleRate = recording.sampleRate;
  setup.blockSize = kBlockSize;
  return setup;
}

} // namespace

// A thread count of 0 or less means one per core; hardware_concurrency may return 0 when it cannot
// tell, hence the minimum of 1.
ModuleRuns::ModuleRuns(std::string path, const Recording& source, int threads)
    : modulePath(std::move(path)), recording(source),
      threadCount(threads > 0 ? threads
                              : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}

std::string ModuleRuns::open() {
  TriggerHost host;
  if (std::string problem = host.start(setupFor(modulePath, recording)); !problem.empty()) {
    return problem;
  }
  presetIdentity = host.presetIdentity();
  startSettings = host.settings();
  host.stop();
  return {};
}

std::vector<FitNote> ModuleRuns::run(const PresetProgram& program) const {
  TriggerSetup setup = setupFor(modulePath, recording);
  setup.preset = program;
  TriggerHost host;
  std::vector<FitNote> notes;
  if (!host.start(setup).empty()) {
    return notes; // the module loaded once already; it does not fail on a second load
  }
  std::vector<float> monitor(kBlockSize);
  std::vector<SentMidiEvent> events;
  const std::vector<float>& samples = recording.samples;
  for (std::size_t start = 0; start < samples.size(); start += kBlockSize) {
    // The last block may be short: 1000 samples are played as 512 and 488.
    int frames = static_cast<int>(std::min<std::size_t>(kBlockSize, samples.size() - start));
    host.processBlock(samples.data() + start, monitor.data(), frames, events);
    for (const SentMidiEvent& event : events) {
      // The mask drops the MIDI channel, so 0x99 counts as a note-on too. A note-on with velocity
      // 0 is a note-off in MIDI and is skipped.
      if ((event.status & 0xF0) == 0x90 && event.data2 != 0) {
        notes.push_back({event.sample, event.data2});
      }
    }
    events.clear();
  }
  host.stop();
  return notes;
}

// The results stand in the order of the programs, whichever thread finishes first.
std::vector<std::vector<FitNote>> ModuleRuns::runAll(const std::vector<PresetProgram>& programs,
                                                     const std::function<void()>& done) const {
  std::vector<std::vector<FitNote>> results(programs.size());
  std::atomic<std::size_t> next{0};
  std::mutex doneMutex;
  auto work = [&] {
    // The atomic counter hands out each index once, so the threads write to different elements of
    // results and need no lock for it.
    for (std::size_t i = next++; i < programs.size(); i = next++) {
      results[i] = run(programs[i]);
      // Calls to done() come one at a time but from any of the threads, so it must not depend on
      // the calling one.
      std::lock_guard lock(doneMutex);
      done();
    }
  };
  std::vector<std::thread> workers;
  int count = std::min<int>(threadCount, static_cast<int>(programs.size()));
  // Counts from 1 because the calling thread works as well: 4 programs on 8 threads start 3
  // workers. With no programs none start and work() returns at once.
  for (int t = 1; t < count; ++t) {
    workers.emplace_back(work);
  }
  work();
  // The workers use this function's locals by reference, so they must all end before it returns.
  for (std::thread& worker : workers) {
    worker.join();
  }
  return results;
}
