// A progress bar on standard error, drawn only when that is a terminal; redrawn when the shown
// percentage changes.
#pragma once

#include <cstdint>

class ProgressBar {
public:
  ProgressBar(std::int64_t total, bool wanted);
  void update(std::int64_t done);
  // Clears the bar's line so that what follows starts on a clean line.
  void finish();

private:
  std::int64_t totalFrames;
  bool shown;
  int lastPercent = -1;
};
