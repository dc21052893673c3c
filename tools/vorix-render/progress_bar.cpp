/*
 * Redraws one terminal line in place, using a carriage return instead of a newline.
 */
#include "tools/vorix-render/progress_bar.h"

#include <cstdio>
#include <unistd.h>

namespace {
constexpr int kBarWidth = 40;
}

ProgressBar::ProgressBar(std::int64_t total, bool wanted)
    : totalFrames(total), shown(wanted && total > 0 && isatty(STDERR_FILENO) == 1) {}

void ProgressBar::update(std::int64_t done) {
  if (!shown) {
    return;
  }
  // Rounds down, so 999 of 1000 shows 99%, and 100% appears only once the total is reached.
  int percent = static_cast<int>(done >= totalFrames ? 100 : done * 100 / totalFrames);
  if (percent == lastPercent) {
    return;
  }
  lastPercent = percent;
  char bar[kBarWidth + 1];
  int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) {
    bar[i] = i < filled ? '#' : '.';
  }
  bar[kBarWidth] = 0;
  std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  std::fflush(stderr);
}

void ProgressBar::finish() {
  if (shown && lastPercent >= 0) {
    // The drawn line is 47 characters wide (40 of bar, 7 around it), so 48 blanks cover it.
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 8, "");
    std::fflush(stderr);
  }
}
