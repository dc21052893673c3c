// A small generator of our own, so that a seed gives the same pattern on every system.
#pragma once

#include <cstdint>

class Jitter {
public:
  explicit Jitter(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
  // Uniform in -1..1.
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

private:
  std::uint32_t state;
};
