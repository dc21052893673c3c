// The files a run writes, each opened before the run and renamed into place only once everything is
// written, and the one-line failure both forms of the command end with.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "tools/vorix-render/command_line.h"
#include "tools/vorix-render/midi_file.h"
#include "tools/vorix-render/output_file.h"

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// Prints "vorix-render: REASON" and gives the failing status.
int fail(const std::string& reason);

// Standard output ("-") needs no file.
struct Outputs {
  std::unique_ptr<OutputFile> midi;
  std::unique_ptr<OutputFile> csv;
  std::unique_ptr<OutputFile> json;
  std::unique_ptr<OutputFile> monitor;
  std::unique_ptr<OutputFile> plot;
  std::unique_ptr<OutputFile> preset;
};

std::string openOutputs(const RenderOptions& options, Outputs& outputs);
std::string commitOutputs(Outputs& outputs);

// Writes one table to its file, or to standard output for "-"; nothing without a path.
template <typename Report, typename Writer>
bool writeTable(const std::string& path, OutputFile* output, const Report& report, Writer writer) {
  if (path.empty()) {
    return true;
  }
  return writer(output != nullptr ? output->stream() : stdout, report);
}

// On standard error, when the MIDI file's ticks are not exactly samples.
void warnOfRoundedTicks(const MidiTiming& timing, int sampleRate);
