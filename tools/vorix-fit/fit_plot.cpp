/*
 * Draws the recording with the fitted run's notes and, below it, a lane of the analysed strokes,
 * and writes both as one PNG. writeFitPlot makes a single WaveformColumns that the lane and
 * drawPlot share, so a sample falls in the same column in both. The lane relies on the notes,
 * their score and the analysis belonging together: strokeOfNote is indexed by note, and its values
 * index analysis.strokes.
 */
#include "tools/vorix-fit/fit_plot.h"

#include <algorithm>
#include <cmath>

#include "tools/canvas/png_file.h"
#include "tools/vorix-render/waveform_plot.h"

namespace {

constexpr int kPlotWidth = 1600;
// vorix-render's plot starts its waveform this far right of the pictures below it.
constexpr int kWaveformIndent = 28;
constexpr int kLaneHeight = 120;
constexpr int kBaseline = 90; // strokes rise above it, false notes hang below it
constexpr double kLowestDecibels = -60.0;

constexpr Rgb kLaneColour{34, 38, 45};
constexpr Rgb kMatched{90, 200, 120};
constexpr Rgb kMissed{240, 80, 70};
constexpr Rgb kBleed{120, 126, 136};
constexpr Rgb kFalseNote{255, 150, 60};

// Maps a peak to a bar height on a decibel scale: full scale gives 86 rows, -30 dB gives 43 and
// -60 dB gives 0, which the clamp raises to 2 so that the faintest stroke still shows. The floor
// of 1e-6 keeps the logarithm finite for a silent peak.
int heightFor(float peak) {
  double decibels = 20.0 * std::log10(std::max(peak, 1e-6f));
  return std::clamp(static_cast<int>((1.0 - decibels / kLowestDecibels) * (kBaseline - 4)), 2, kBaseline - 4);
}

Canvas strokeLane(const WaveformColumns& waveform, const StrokeAnalysis& analysis, const FittedRun& fitted) {
  Canvas lane(kWaveformIndent + waveform.columns(), kLaneHeight, Rgb{24, 27, 32});
  lane.fill({kWaveformIndent, 0, waveform.columns(), kLaneHeight}, kLaneColour);
  // The score tells each note's stroke, not each stroke's note, so a first pass over the notes
  // turns it round before the strokes are coloured.
  std::vector<bool> matched(analysis.strokes.size(), false);
  for (std::size_t n = 0; n < fitted.notes.size(); ++n) {
    int stroke = fitted.score.strokeOfNote[n];
    if (stroke >= 0) {
      matched[static_cast<std::size_t>(stroke)] = true;
    } else {
      int x = kWaveformIndent + waveform.columnOf(fitted.notes[n].sample);
      // Hangs from row 92 and is 26 rows high whatever the note's velocity, which keeps it clear
      // of the baseline.
      lane.fill({x, kBaseline + 2, 1, kLaneHeight - kBaseline - 4}, kFalseNote);
    }
  }
  for (const AnalysedStroke& stroke : analysis.bleed) {
    int height = heightFor(stroke.peak);
    lane.fill({kWaveformIndent + waveform.columnOf(stroke.sample), kBaseline - height, 1, height}, kBleed);
  }
  // Strokes are painted after the bleed, so in a shared column the stroke's colour covers the grey
  // as far up as its own bar reaches.
  for (std::size_t i = 0; i < analysis.strokes.size(); ++i) {
    int height = heightFor(analysis.strokes[i].peak);
    lane.fill(
        {kWaveformIndent + waveform.columnOf(analysis.strokes[i].sample), kBaseline - height, 1, height},
        matched[i] ? kMatched : kMissed);
  }
  lane.fill({kWaveformIndent, kBaseline, waveform.columns(), 1}, Rgb{52, 58, 68});
  return lane;
}

// Fills in only the sample and the velocity, the two things a FitNote supplies here.
std::vector<RenderedNote> renderedNotes(const std::vector<FitNote>& notes) {
  std::vector<RenderedNote> result;
  for (const FitNote& note : notes) {
    RenderedNote rendered;
    rendered.sample = note.sample;
    rendered.velocity = note.velocity;
    result.push_back(rendered);
  }
  return result;
}

} // namespace

bool writeFitPlot(std::FILE* out, const Recording& recording, const StrokeAnalysis& analysis,
                  const FitOutcome& outcome) {
  WaveformColumns waveform(plotColumns(kPlotWidth), static_cast<std::int64_t>(recording.samples.size()));
  waveform.add(recording.samples.data(), static_cast<int>(recording.samples.size()));
  std::vector<PlotInset> insets = {
      {strokeLane(waveform, analysis, outcome.fitted), 1,
       "STROKES FOUND   GREEN WITH A NOTE   RED WITHOUT   GREY BLEED   ORANGE BELOW "
       "NOTES WITHOUT A STROKE"}};
  Canvas picture = drawPlot(waveform, renderedNotes(outcome.fitted.notes),
                            PlotCaption{recording.sampleRate, recording.channel}, insets);
  return writePng(out, pixelsOf(picture));
}
