// The sounds strokes are played with: recorded layers from softest to hardest, or one made-up stroke
// when no recording is given. All are held at the output's sample rate.
#pragma once

#include <string>
#include <vector>

struct StrokeSounds {
  std::vector<std::vector<float>> layers;
  std::vector<float> peaks; // each layer's largest magnitude
  // Where each layer's sound begins: its first sample that reaches 1/100 of its peak (-40 dB), after
  // the near-silence a recorded layer starts with.
  std::vector<std::size_t> leadIns;
  // Above 0: each stroke peaks at a level that rises with its strength over this many decibels, up to
  // topDb (dBFS) for the hardest; each layer is scaled from its own peak. At 0 the layers keep their
  // recorded levels and the gain only shades within a layer.
  double dynamicsDb = 0.0;
  double topDb = 0.0;

  void addLayer(std::vector<float> samples);
  // The layer for a stroke of `strength` (0..1) and the gain it is played at.
  std::size_t layerIndex(double strength) const;
  const std::vector<float>& layerFor(double strength) const { return layers[layerIndex(strength)]; }
  double gainFor(double strength) const;
  std::size_t leadIn(double strength) const { return leadIns[layerIndex(strength)]; }
};

// Reads the first channel of each file (softest first), converted to `sampleRate` by linear
// interpolation. An empty result or a one-line reason.
std::string loadStrokeSounds(const std::vector<std::string>& paths, int sampleRate, StrokeSounds& sounds);

// A piezo-like stroke: a sharp click and a shell ring over a 180 Hz tone that dies away over a
// quarter second.
StrokeSounds madeUpStroke(int sampleRate);

// A piezo pickup under a mesh head: the stick's sharp spike, then the head's ring in two close modes
// that beat, so that the ring swells again some 50 ms after the stroke, and a short shell mode.
StrokeSounds piezoStroke(int sampleRate);
