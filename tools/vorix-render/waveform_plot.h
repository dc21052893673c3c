// The --plot picture: the input's waveform, reduced to one low and one high value per pixel column
// while the file streams past, with every note marked and its velocity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/canvas/canvas.h"
#include "tools/vorix-render/note_report.h"

class WaveformColumns {
public:
  WaveformColumns(int columns, std::int64_t frames);
  // The next `count` samples of the input.
  void add(const float* samples, int count);

  int columns() const { return static_cast<int>(lows.size()); }
  std::int64_t frames() const { return totalFrames; }
  float low(int column) const { return lows[static_cast<std::size_t>(column)]; }
  float high(int column) const { return highs[static_cast<std::size_t>(column)]; }
  int columnOf(std::int64_t sample) const;

private:
  std::int64_t totalFrames;
  std::int64_t position = 0;
  std::vector<float> lows;
  std::vector<float> highs;
};

struct PlotCaption {
  int sampleRate = 0;
  int channel = 0;
};

// A picture shown below the plot, enlarged `scale` times, under its caption.
struct PlotInset {
  Canvas picture;
  int scale = 1;
  std::string caption;
};

// The picture: a heading, the waveform with a line at each note, a lane of velocity stems with the
// velocity written above each where there is room, a time axis, and the insets side by side below.
Canvas drawPlot(const WaveformColumns& waveform, const std::vector<RenderedNote>& notes,
                const PlotCaption& caption, const std::vector<PlotInset>& insets);

// A drum of a kit in the plot: its channel's waveform, the notes in the MIDI file and those the
// bleed guard dropped (dotted lines).
struct PlotLane {
  std::string name;
  const WaveformColumns* waveform = nullptr;
  const std::vector<RenderedNote>* notes = nullptr;
  const std::vector<RenderedNote>* dropped = nullptr;
};

// The picture of a kit: the heading, a lane per drum (at least one), one time axis below them all.
Canvas drawKitPlot(const std::vector<PlotLane>& lanes, int sampleRate, const std::string& heading);

// The width the insets take side by side.
int insetsWidth(const std::vector<PlotInset>& insets);

// The width of the waveform columns for a picture `width` pixels wide.
int plotColumns(int width);
