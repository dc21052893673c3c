/*
 * Reduces a stream of samples to a low and a high value per pixel column and paints the plots from
 * those columns and the notes. WaveformColumns is filled while the input runs, and its columnOf
 * also places the notes and the axis ticks, so all of them share one time scale. plotArea lays out
 * a lane; the waveform and the velocity grid must be painted into it before the notes, because
 * both fill their background. drawPlot puts one lane, the axis and the insets below each other,
 * drawKitPlot a lane per drum above a single axis.
 */
#include "tools/vorix-render/waveform_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/canvas/pixel_font.h"

namespace {

constexpr int kMargin = 12;
constexpr int kLeftGutter = 28; // room for the velocity labels
constexpr int kHeadingHeight = 20;
constexpr int kWaveformHeight = 220;
constexpr int kLaneWaveformHeight = 110; // a drum's lane in the plot of a kit
constexpr int kLaneGap = 10;
// One row per velocity step, which lets drawNotes use the velocity itself as the stem's height in
// pixels.
constexpr int kVelocityHeight = 128;
constexpr int kAxisHeight = 22;
constexpr int kCaptionHeight = 10;

constexpr Rgb kBackground{24, 27, 32};
constexpr Rgb kLane{34, 38, 45};
constexpr Rgb kGrid{52, 58, 68};
constexpr Rgb kText{200, 206, 214};
constexpr Rgb kWave{110, 168, 214};
constexpr Rgb kNoteLine{255, 150, 60};
constexpr Rgb kDroppedLine{150, 150, 160};
constexpr Rgb kSoft{90, 200, 120};
constexpr Rgb kHard{240, 80, 70};

// One lane: a waveform above its notes' velocities.
struct PlotArea {
  int left;
  int width;
  int waveformTop;
  int waveformHeight;
  int velocityTop;
  int axisTop; // where the next lane or the time axis begins
};

// Stacks the parts downwards from `top`. For drawPlot, with top 32 and a waveform of 220, the
// velocities start at 32 + 220 + 10 = 262 and the axis at 262 + 128 = 390.
PlotArea plotArea(int pictureWidth, int top, int waveformHeight) {
  PlotArea area{};
  area.left = kMargin + kLeftGutter;
  area.width = plotColumns(pictureWidth);
  area.waveformTop = top;
  area.waveformHeight = waveformHeight;
  area.velocityTop = area.waveformTop + waveformHeight + kLaneGap;
  area.axisTop = area.velocityTop + kVelocityHeight;
  return area;
}

// Maps 1 to the first row and -1 to the last, top + height - 1; louder samples are held at the
// edge. With top 32 and height 220, a value of 0 gives 109.5, rounded to 110, so row 142, which is
// where drawWaveform puts its centre line.
int valueRow(float value, int top, int height) {
  double limited = std::clamp(static_cast<double>(value), -1.0, 1.0);
  return top + static_cast<int>(std::lround((1.0 - limited) * 0.5 * (height - 1)));
}

void drawWaveform(Canvas& canvas, const WaveformColumns& waveform, const PlotArea& area) {
  canvas.fill({area.left, area.waveformTop, area.width, area.waveformHeight}, kLane);
  canvas.fill({area.left, area.waveformTop + area.waveformHeight / 2, area.width, 1}, kGrid);
  for (int column = 0; column < waveform.columns(); ++column) {
    int top = valueRow(waveform.high(column), area.waveformTop, area.waveformHeight);
    int bottom = valueRow(waveform.low(column), area.waveformTop, area.waveformHeight);
    // The + 1 keeps a silent column visible as one pixel. The height can't go negative, since a
    // column's high is at least 0 and its low at most 0.
    canvas.fill({area.left + column, top, 1, bottom - top + 1}, kWave);
  }
}

void drawVelocityGrid(Canvas& canvas, const PlotArea& area) {
  canvas.fill({area.left, area.velocityTop, area.width, kVelocityHeight}, kLane);
  for (int velocity : {32, 64, 96, 127}) {
    // The row where drawNotes ends a stem of this velocity, so the stems can be read against the
    // lines.
    int row = area.velocityTop + kVelocityHeight - velocity;
    canvas.fill({area.left, row, area.width, 1}, kGrid);
    std::string label = std::to_string(velocity);
    // Right-aligned: each label ends four pixels before the lane, inside the left gutter.
    drawText(canvas, kPanelFont, area.left - 4 - textWidth(kPanelFont, label), row - 2, label, kText);
  }
}

// Lines through the waveform where the bleed guard dropped notes.
void drawDroppedNotes(Canvas& canvas, const WaveformColumns& waveform, const std::vector<RenderedNote>& notes,
                      const PlotArea& area) {
  for (const RenderedNote& note : notes) {
    int x = area.left + waveform.columnOf(note.sample);
    // Every second row is skipped, which sets these lines apart from the solid ones of drawNotes.
    for (int y = area.waveformTop; y < area.waveformTop + area.waveformHeight; y += 2) {
      canvas.blend(x, y, kDroppedLine, 0.7);
    }
  }
}

void drawNotes(Canvas& canvas, const WaveformColumns& waveform, const std::vector<RenderedNote>& notes,
               const PlotArea& area) {
  // The right end of the last label drawn. A label that would start within two pixels of it is
  // left out, though its stem is still drawn; this relies on the notes coming in time order.
  int labelEnd = area.left - 1;
  for (const RenderedNote& note : notes) {
    int x = area.left + waveform.columnOf(note.sample);
    for (int y = area.waveformTop; y < area.waveformTop + area.waveformHeight; ++y) {
      canvas.blend(x, y, kNoteLine, 0.55);
    }
    Rgb colour = mix(kSoft, kHard, note.velocity / 127.0);
    // Velocity 0 still gets a stem of one pixel, and nothing grows past the lane's 128 rows.
    int height = std::clamp(note.velocity, 1, kVelocityHeight - 1);
    int base = area.velocityTop + kVelocityHeight;
    canvas.fill({x, base - height, 1, height}, colour);
    canvas.disc({x + 0.5, base - height + 0.5}, 1.8, colour, canvas.bounds());
    std::string label = std::to_string(note.velocity);
    int width = textWidth(kPanelFont, label);
    // A hard note's label would leave the lane: at velocity 127 it would start 8 rows above the
    // lane's top, so it is held just inside.
    int labelTop = std::max(area.velocityTop + 1, base - height - 9);
    if (x - width / 2 > labelEnd + 2) {
      drawText(canvas, kPanelFont, x - width / 2, labelTop, label, kText);
      labelEnd = x - width / 2 + width;
    }
  }
}

// Ticks at the finest of a few round spacings that leaves room for the labels.
double tickSpacing(double seconds, int width) {
  constexpr double kSpacings[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05,  0.1,  0.2, 0.5,
                                  1,     2,     5,     10,   15,   30,    60,   120, 300,
                                  600,   900,   1800,  3600, 7200, 18000, 36000};
  for (double spacing : kSpacings) {
    // Ticks need at least 90 pixels between them. For 10 s over 1000 columns, a spacing of 0.5
    // gives 50 pixels and is passed over; 1 gives 100 and is taken.
    if (spacing / seconds * width >= 90) {
      return spacing;
    }
  }
  // No spacing fits, so the axis gets just two ticks, at the start and at the end.
  return seconds;
}

void drawTimeAxis(Canvas& canvas, const WaveformColumns& waveform, int sampleRate, const PlotArea& area) {
  double seconds = static_cast<double>(waveform.frames()) / sampleRate;
  double spacing = tickSpacing(seconds, area.width);
  // Each time is multiplied out from the tick's number, not summed up, so rounding errors don't
  // grow along the axis.
  for (int tick = 0; tick * spacing <= seconds; ++tick) {
    double time = tick * spacing;
    // A tick at the very end falls one sample past the input; columnOf holds it in the last
    // column.
    int x = area.left + waveform.columnOf(static_cast<std::int64_t>(std::llround(time * sampleRate)));
    canvas.fill({x, area.axisTop, 1, 5}, kText);
    char label[32];
    std::snprintf(label, sizeof label, "%gs", time);
    drawCentredText(canvas, kPanelFont, x, area.axisTop + 8, label, kText);
  }
}

void drawHeading(Canvas& canvas, const std::vector<RenderedNote>& notes, const WaveformColumns& waveform,
                 const PlotCaption& caption) {
  char heading[160];
  std::snprintf(heading, sizeof heading, "VORIX RENDER   %zu NOTES   %.3fs   %d HZ   CHANNEL %d",
                notes.size(), static_cast<double>(waveform.frames()) / caption.sampleRate, caption.sampleRate,
                caption.channel);
  drawText(canvas, kPanelFont, kMargin, kMargin, heading, kText);
}

void drawInset(Canvas& canvas, const PlotInset& inset, int left, int top) {
  drawText(canvas, kPanelFont, left, top, inset.caption, kText);
  for (int y = 0; y < inset.picture.height() * inset.scale; ++y) {
    for (int x = 0; x < inset.picture.width() * inset.scale; ++x) {
      // The integer division repeats each source pixel: at scale 3, columns 0 to 2 all show source
      // column 0.
      canvas.set(left + x, top + kCaptionHeight + y, inset.picture.at(x / inset.scale, y / inset.scale));
    }
  }
}

int insetsHeight(const std::vector<PlotInset>& insets) {
  int height = 0;
  for (const PlotInset& inset : insets) {
    height = std::max(height, kCaptionHeight + inset.picture.height() * inset.scale);
  }
  return height;
}

} // namespace

// At least one frame is assumed, so that columnOf can divide for an empty input too. There must be
// at least one column, as columnOf limits its result to columns - 1.
WaveformColumns::WaveformColumns(int columns, std::int64_t frames)
    : totalFrames(std::max<std::int64_t>(frames, 1)), lows(static_cast<std::size_t>(columns), 0.0f),
      highs(static_cast<std::size_t>(columns), 0.0f) {}

// Multiplies before it divides, in 64 bits, to keep the fraction. With 1000 columns and 44100
// frames, sample 22050 falls in column 500, and sample 44100 would give 1000 and is held at 999.
int WaveformColumns::columnOf(std::int64_t sample) const {
  std::int64_t column = sample * static_cast<std::int64_t>(lows.size()) / totalFrames;
  return static_cast<int>(std::clamp<std::int64_t>(column, 0, static_cast<std::int64_t>(lows.size()) - 1));
}

// `position` carries on from call to call, so the blocks must come in input order, each once.
// Samples beyond the announced length all go into the last column.
void WaveformColumns::add(const float* samples, int count) {
  for (int i = 0; i < count; ++i, ++position) {
    auto column = static_cast<std::size_t>(columnOf(position));
    lows[column] = std::min(lows[column], samples[i]);
    highs[column] = std::max(highs[column], samples[i]);
  }
}

int plotColumns(int width) {
  return width - 2 * kMargin - kLeftGutter;
}

int insetsWidth(const std::vector<PlotInset>& insets) {
  int width = 0;
  for (const PlotInset& inset : insets) {
    // The margin goes between insets, so the first adds none.
    width += (width > 0 ? kMargin : 0) + inset.picture.width() * inset.scale;
  }
  return width;
}

Canvas drawPlot(const WaveformColumns& waveform, const std::vector<RenderedNote>& notes,
                const PlotCaption& caption, const std::vector<PlotInset>& insets) {
  // Undoes plotColumns, so that plotArea arrives at exactly the number of columns the waveform
  // has.
  int width = waveform.columns() + 2 * kMargin + kLeftGutter;
  PlotArea area = plotArea(width, kMargin + kHeadingHeight, kWaveformHeight);
  int insetsTop = area.axisTop + kAxisHeight + kLaneGap;
  int height = insets.empty() ? insetsTop : insetsTop + insetsHeight(insets) + kMargin;
  // Insets wider than the plot widen the whole picture; the lane keeps its width.
  Canvas canvas(std::max(width, insetsWidth(insets) + 2 * kMargin), height, kBackground);
  drawHeading(canvas, notes, waveform, caption);
  drawWaveform(canvas, waveform, area);
  drawVelocityGrid(canvas, area);
  drawNotes(canvas, waveform, notes, area);
  drawTimeAxis(canvas, waveform, caption.sampleRate, area);
  int left = kMargin;
  for (const PlotInset& inset : insets) {
    drawInset(canvas, inset, left, insetsTop);
    left += inset.picture.width() * inset.scale + kMargin;
  }
  return canvas;
}

Canvas drawKitPlot(const std::vector<PlotLane>& lanes, int sampleRate, const std::string& heading) {
  // The first lane sets the width, and later its length sets the time axis, so all lanes should
  // share its column count and length.
  int width = lanes.front().waveform->columns() + 2 * kMargin + kLeftGutter;
  // Must equal the step `top` makes per lane below: 10 + 110 + 10 + 128 + 10 = 268.
  int laneHeight = kCaptionHeight + kLaneWaveformHeight + kLaneGap + kVelocityHeight + kLaneGap;
  int height = kMargin + kHeadingHeight + laneHeight * static_cast<int>(lanes.size()) + kAxisHeight + kMargin;
  Canvas canvas(width, height, kBackground);
  drawText(canvas, kPanelFont, kMargin, kMargin, heading, kText);
  int top = kMargin + kHeadingHeight;
  // Kept outside the loop because the time axis is drawn below the last lane's area.
  PlotArea area{};
  for (const PlotLane& lane : lanes) {
    // The panel font has capitals only.
    std::string name = lane.name;
    // Taken as unsigned char because toupper is undefined for negative values, which a plain char
    // can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    char caption[96];
    // A long name is cut to fit the buffer. The temporary string behind c_str() lives until this
    // call is done.
    std::snprintf(caption, sizeof caption, "%s   %zu NOTES%s", name.c_str(), lane.notes->size(),
                  lane.dropped->empty()
                      ? ""
                      : ("   " + std::to_string(lane.dropped->size()) + " DROPPED AS BLEED").c_str());
    drawText(canvas, kPanelFont, kMargin + kLeftGutter, top, caption, kText);
    area = plotArea(width, top + kCaptionHeight, kLaneWaveformHeight);
    drawWaveform(canvas, *lane.waveform, area);
    drawVelocityGrid(canvas, area);
    drawDroppedNotes(canvas, *lane.waveform, *lane.dropped, area);
    drawNotes(canvas, *lane.waveform, *lane.notes, area);
    top = area.axisTop + kLaneGap;
  }
  drawTimeAxis(canvas, *lanes.front().waveform, sampleRate, area);
  return canvas;
}
