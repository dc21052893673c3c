// One drum of a kit run as the command line gives it: --drum NAME=SOURCE[,KEY=VALUE...], where
// SOURCE is FILE:CHANNEL, FILE (its channel 1) or CHANNEL (of the one input file), and the KEYs are
// program=P, preset=FILE and the parameters by their option names (note=36, thresh=40, ...).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "parameters/parameter_table.h"

struct DrumOption {
  std::string name;
  std::string file; // empty: the one input file
  int channel = 1;  // counted from 1
  int program = 0;  // counted from 1; 0: as the command line's --program
  std::string presetPath;
  // Plain values in the order given, applied over the command line's own.
  std::vector<std::pair<ParameterId, double>> parameters;
};

// An empty result, or a one-line reason the text is not a usable drum.
std::string parseDrumOption(const std::string& text, DrumOption& option);
