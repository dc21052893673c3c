// One input channel streamed through an effect a block at a time: only one block of audio is held,
// so a file of any length takes the same memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vorix-render/audio_source.h"
#include "tools/vorix-render/midi_file.h"
#include "tools/vorix-render/monitor_writer.h"
#include "tools/vorix-render/trigger_host.h"
#include "tools/vorix-render/waveform_plot.h"

struct StreamResult {
  std::vector<SentMidiEvent> events;
  std::string error;
};

// `monitor` and `waveform` may be null; `progress` hears the frames done after each block.
StreamResult streamInput(AudioSource& source, TriggerHost& host, int blockSize, MonitorWriter* monitor,
                         WaveformColumns* waveform, const std::function<void(std::int64_t)>& progress);
