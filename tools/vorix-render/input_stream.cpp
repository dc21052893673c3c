/*
 * Reads a channel block by block, runs each block through the host and collects the events, until
 * the source ends or something fails.
 */
#include "tools/vorix-render/input_stream.h"

StreamResult streamInput(AudioSource& source, TriggerHost& host, int blockSize, MonitorWriter* monitor,
                         WaveformColumns* waveform, const std::function<void(std::int64_t)>& progress) {
  StreamResult result;
  std::vector<float> input(static_cast<std::size_t>(blockSize));
  std::vector<float> output(static_cast<std::size_t>(blockSize));
  for (;;) {
    // The count may be below blockSize, so every later step uses `frames` and not the buffer's
    // size.
    int frames = source.read(input.data(), blockSize);
    if (frames < 0) {
      result.error = source.error();
      break;
    }
    if (frames == 0) {
      break;
    }
    host.processBlock(input.data(), output.data(), frames, result.events);
    if (monitor != nullptr && !monitor->write(output.data(), frames)) {
      result.error = "cannot write the monitor output: " + std::string(sf_strerror(nullptr));
      break;
    }
    if (waveform != nullptr) {
      waveform->add(input.data(), frames);
    }
    // Called unchecked, so `progress` must hold a function.
    progress(host.framesDone());
  }
  return result;
}
