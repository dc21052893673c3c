// A kit run: each drum's channel through an effect of its own, every drum at once on a thread of
// its own, after the files have been checked to fit together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/vorix-render/command_line.h"
#include "tools/vorix-render/midi_file.h"
#include "tools/vorix-render/trigger_host.h"
#include "tools/vorix-render/waveform_plot.h"

struct KitDrumPlan {
  std::string name;
  std::string path; // the file its channel is in
  int channel = 1;  // counted from 1
  int channels = 0; // in its file
  std::string format;
  TriggerSetup setup;
};

struct KitPlan {
  std::vector<KitDrumPlan> drums;
  int sampleRate = 0;
  std::int64_t frames = 0;
};

// Each drum's file and settings from the command line, its file opened to check that the channel
// exists and that all files have one sample rate and one length. An empty result or a one-line
// reason.
std::string planKit(const RenderOptions& options, const std::string& modulePath, KitPlan& plan);

struct DrumRun {
  std::vector<SentMidiEvent> events;
  // Every parameter the command line can set, with the value the effect held after resume.
  std::vector<std::pair<std::string, double>> parameters;
  float peakScan = 0.0f;
  int curve = 0;
  std::unique_ptr<WaveformColumns> waveform; // with plotColumns above 0
  std::string error;
};

// Runs every drum to the end of its input and the note-offs it still owes; a progress bar shows the
// slowest drum's progress when wanted.
std::vector<DrumRun> runKit(const KitPlan& plan, int blockSize, int plotColumns, bool progress);
