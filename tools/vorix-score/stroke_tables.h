// The tables vorix-score reads: strokes as vorix-pattern writes them (sample,strength) and notes as
// vorix-render writes them (its sample and velocity columns), each a CSV file with a header line.
#pragma once

#include <string>
#include <vector>

#include "tools/vorix-score/note_matching.h"

// An empty result or a one-line reason the file cannot be read.
std::string readStrokeTable(const std::string& path, std::vector<MatchStroke>& strokes);
std::string readNoteTable(const std::string& path, std::vector<MatchNote>& notes);
