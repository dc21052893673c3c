/*
 * Walks once through a file and hands each window's samples to a callback. It keeps a moving
 * stretch of samples, starting at `heldFrom`, reads blocks until the stretch covers the next
 * window, and drops what lies before that window. Dropped samples cannot come back, which is why
 * the begins must not fall.
 */
#include "tools/vorix-render/audio_windows.h"

#include <algorithm>

#include "tools/vorix-render/audio_source.h"

namespace {
constexpr int kReadFrames = 8192;
}

std::string visitWindows(const std::string& path, int channel, const std::vector<SampleWindow>& windows,
                         const WindowVisit& visit) {
  AudioSource source;
  if (std::string problem = source.open(path, channel); !problem.empty()) {
    return problem;
  }
  std::vector<float> block(kReadFrames);
  std::vector<float> held; // the samples from `heldFrom` on
  std::int64_t heldFrom = 0;
  std::size_t next = 0;
  bool ended = false;
  while (next < windows.size()) {
    std::int64_t begin = std::max<std::int64_t>(windows[next].begin, 0);
    std::int64_t heldTo = heldFrom + static_cast<std::int64_t>(held.size());
    // Once the file has ended, the remaining windows are visited with what there is.
    if (heldTo >= windows[next].end || ended) {
      // A window wholly past the end becomes an empty span. The span points into `held`, so it is
      // valid only during the call.
      std::int64_t from = std::min(begin, heldTo);
      std::int64_t end = std::clamp(windows[next].end, from, heldTo);
      visit(next, from,
            std::span<const float>(held).subspan(static_cast<std::size_t>(from - heldFrom),
                                                 static_cast<std::size_t>(end - from)));
      ++next;
      continue;
    }
    // Samples before the window still to visit are not needed again.
    if (begin > heldFrom) {
      auto drop = static_cast<std::size_t>(
          std::min<std::int64_t>(begin - heldFrom, static_cast<std::int64_t>(held.size())));
      held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(drop));
      heldFrom += static_cast<std::int64_t>(drop);
    }
    int frames = source.read(block.data(), kReadFrames);
    if (frames < 0) {
      return source.error();
    }
    ended = frames == 0;
    // For a window at 20000, two blocks are skipped whole and the third loses 3616 samples,
    // leaving `heldFrom` at 20000.
    if (held.empty() && heldFrom < begin) {
      // Skip whole blocks before the window.
      std::int64_t skip = std::min<std::int64_t>(begin - heldFrom, frames);
      heldFrom += skip;
      held.insert(held.end(), block.begin() + skip, block.begin() + frames);
    } else {
      held.insert(held.end(), block.begin(), block.begin() + frames);
    }
  }
  return {};
}
