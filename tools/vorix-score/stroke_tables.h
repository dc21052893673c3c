// The tables vorix-score reads: strokes as vorix-pattern writes them (sample,strength, and where each
// begins to be heard, onset) and notes as vorix-render writes them (its sample and velocity columns),
// each a CSV file with a header line. A kit's tables have a drum column too, and one drum's rows are
// read from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vorix-score/note_matching.h"

// An empty result or a one-line reason the file cannot be read.
std::string readStrokeTable(const std::string& path, std::vector<MatchStroke>& strokes);
std::string readNoteTable(const std::string& path, std::vector<MatchNote>& notes);

// One drum's rows ("": every row, and the table needs no drum column). `onsets` gets each stroke's
// onset column, or its sample where the table has none; `others` the strokes of every other drum,
// which that drum's microphone hears as bleed. A notes table without a drum column holds one drum's
// notes (a run of that drum alone).
struct DrumStrokes {
  std::vector<MatchStroke> strokes;
  std::vector<std::int64_t> onsets;
  std::vector<MatchStroke> others;
};
std::string readDrumStrokes(const std::string& path, const std::string& drum, DrumStrokes& table);
std::string readDrumNotes(const std::string& path, const std::string& drum, std::vector<MatchNote>& notes);
