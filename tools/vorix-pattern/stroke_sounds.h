// The sounds strokes are played with: recorded layers from softest to hardest, or one made-up stroke
// when no recording is given. All are held at the output's sample rate.
#pragma once

#include <string>
#include <vector>

struct StrokeSounds {
  std::vector<std::vector<float>> layers;

  // The layer for a stroke of `strength` (0..1) and the gain it is played at.
  const std::vector<float>& layerFor(double strength) const;
  double gainFor(double strength) const;
};

// Reads the first channel of each file (softest first), converted to `sampleRate` by linear
// interpolation. An empty result or a one-line reason.
std::string loadStrokeSounds(const std::vector<std::string>& paths, int sampleRate, StrokeSounds& sounds);

// A piezo-like stroke: a sharp click and a shell ring over a 180 Hz tone that dies away over a
// quarter second.
StrokeSounds madeUpStroke(int sampleRate);
