// What the user asked vorix-fit to do, read from the command line.
#pragma once

#include <string>

struct FitOptions {
  std::string inputPath;
  std::string outputPath; // the preset file
  std::string plotPath;
  std::string strokesPath;   // strokes given instead of the analysis
  std::string modulePath;    // empty: the module built next to the tool
  std::string name;          // empty: from the input's file name
  int channel = 1;           // counted from 1
  double maxLatencyMs = 0.0; // 0: the peak-scan control's whole range
  double seconds = 180.0;    // how much of the input is analysed
  int threads = 0;           // 0: every core
  bool progress = true;
  bool help = false;
};

// The longest a program name can be: what the plug-in keeps of one.
constexpr std::size_t kProgramNameLength = 23;

// Fills `options` from argv; an empty string, or a one-line reason the command line is not usable.
std::string parseFitCommandLine(int argc, const char* const* argv, FitOptions& options);

// The program name for the input: its file name without the folder and the extension, cut to the
// length the plug-in keeps.
std::string programNameFor(const std::string& inputPath);

extern const char* const kFitUsageText;
