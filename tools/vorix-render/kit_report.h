// What a kit run found, drum by drum: the CSV and JSON tables with a drum column, the summary with
// a line per drum, and the notes the bleed guard dropped with the reason for each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/vorix-render/command_line.h"
#include "tools/vorix-render/midi_file.h"
#include "tools/vorix-render/note_report.h"

struct DroppedBleedNote {
  RenderedNote note;
  std::int64_t onset = 0;        // where its stroke begins
  std::string louderDrum;        // whose note showed this one to be its bleed
  std::int64_t louderSample = 0; // that note's onset
  double louderDb = 0.0;         // how much louder that drum's channel was there than this drum's
};

struct DrumReport {
  std::string name;
  std::string input;
  std::string format;
  int channel = 0; // counted from 1
  int channels = 0;
  float peakScan = 0.0f;
  std::vector<std::pair<std::string, double>> parameters;
  std::vector<RenderedNote> notes; // those in the MIDI file
  std::vector<DroppedBleedNote> dropped;
};

struct KitReport {
  int sampleRate = 0;
  std::int64_t frames = 0;
  MidiTiming timing;
  NoteAlignment alignment = NoteAlignment::kLive;
  double bleedGuardDb = 0.0;
  std::vector<DrumReport> drums;
};

// False when the stream reports a write error.
bool writeKitCsv(std::FILE* out, const KitReport& report);
bool writeKitJson(std::FILE* out, const KitReport& report);

// On standard error: the run, a line per drum, then every note the bleed guard dropped and why.
void printKitSummary(const KitReport& report);
