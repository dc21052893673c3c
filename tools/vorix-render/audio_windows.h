// Short stretches of one channel of an audio file, read in one pass: the samples around each note
// that onset alignment and the bleed guard look at, without holding more of the file than the
// stretches still to come need.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct SampleWindow {
  std::int64_t begin = 0; // the first sample
  std::int64_t end = 0;   // past the last
};

// Calls `visit` with each window's index and samples, in the order of their begins, which must not
// fall. A window is cut to the file (its samples then start at max(begin, 0)). An empty result or a
// one-line reason the file cannot be read.
using WindowVisit =
    std::function<void(std::size_t index, std::int64_t begin, std::span<const float> samples)>;
std::string visitWindows(const std::string& path, int channel, const std::vector<SampleWindow>& windows,
                         const WindowVisit& visit);
