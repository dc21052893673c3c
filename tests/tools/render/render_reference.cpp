// render_reference: the plainest possible host for checking vorix-render. It reads a whole (short)
// audio file, hands it to the module through the host library in blocks of changing sizes, and
// prints every MIDI message the module sent, with its sample counted from the file's start.
//
// usage: render_reference MODULE IN CHANNEL [INDEX=PLAIN ...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <sndfile.h>

#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "tools/system/file_system.h"
#include "tools/system/tool_entry.h"

namespace {

// Sizes no host would pick, so that block starts fall everywhere relative to the strokes.
constexpr int kBlockSizes[] = {1, 7, 64, 333, 4096, 1000, 2};
constexpr int kLargestBlock = 4096;

bool readChannel(const char* path, int channel, std::vector<float>& samples, int& sampleRate) {
  SF_INFO info{};
  SNDFILE* file = openSoundFile(path, SFM_READ, &info);
  if (file == nullptr || channel < 1 || channel > info.channels) {
    return false;
  }
  std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
  sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  samples.resize(static_cast<std::size_t>(info.frames));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = frames[i * info.channels + channel - 1];
  }
  sampleRate = info.samplerate;
  return true;
}

} // namespace

int runTool(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_reference MODULE IN CHANNEL [INDEX=PLAIN ...]\n");
    return 2;
  }
  std::vector<float> samples;
  int sampleRate = 0;
  if (!readChannel(argv[2], std::atoi(argv[3]), samples, sampleRate)) {
    std::fprintf(stderr, "render_reference: cannot read %s\n", argv[2]);
    return 1;
  }
  PluginHost host(HostOptions{.eventLimit = 2 * kLargestBlock + 2});
  if (!host.load(argv[1]) || !host.createEffect()) {
    std::fprintf(stderr, "render_reference: %s\n", host.error().c_str());
    return 1;
  }
  host.open();
  host.setSampleRate(static_cast<float>(sampleRate));
  host.setBlockSize(kLargestBlock);
  for (int i = 4; i < argc; ++i) {
    int index = 0;
    double plain = 0.0;
    if (std::sscanf(argv[i], "%d=%lf", &index, &plain) != 2 || !isParameterIndex(index)) {
      std::fprintf(stderr, "render_reference: cannot use %s\n", argv[i]);
      return 2;
    }
    host.setParameter(index, static_cast<float>(plain / kParameterInfo[index].maximum));
  }
  host.resume();
  std::vector<float> output(kLargestBlock);
  std::size_t start = 0;
  long notesOpen = 0;
  const auto play = [&](float* input, std::size_t frames) {
    float* inputs[] = {input};
    float* outputs[] = {output.data()};
    host.processReplacing(inputs, outputs, static_cast<VstInt32>(frames));
    if (host.eventsDropped() != 0) {
      std::fprintf(stderr, "render_reference: more events in one block than kept\n");
      std::exit(1);
    }
    for (const ReceivedEvent& event : host.events()) {
      std::printf("%zu %d %d %d\n", start + static_cast<std::size_t>(event.deltaFrames), event.midiData[0],
                  event.midiData[1], event.midiData[2]);
      notesOpen += (event.midiData[0] & 0xF0) == 0x90 ? 1 : -1;
    }
    host.clearEvents();
    start += frames;
  };
  for (int block = 0; start < samples.size(); ++block) {
    play(samples.data() + start,
         std::min<std::size_t>(kBlockSizes[block % std::size(kBlockSizes)], samples.size() - start));
  }
  // After the input, silence with notes held back, until every note sent has had its note-off.
  host.setParameter(kMute, 1.0f);
  std::vector<float> silence(kLargestBlock, 0.0f);
  while (notesOpen > 0) {
    play(silence.data(), silence.size());
  }
  return 0;
}
