/*
 * Draws the title picture in layers: a darkened field with a faint grid, a decaying trace, then
 * two words over it. Letters are centre lines in a unit box, which layoutWord scales and places in
 * pixels. drawWord then colours each pixel by its distance to the nearest of those lines, so glow,
 * outline and fill all come from one measurement. Since each word blends with what the canvas
 * already holds, the layers must be drawn in this order.
 */
#include "tools/artwork/title_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "tools/artwork/palette.h"
#include "tools/artwork/scope_field.h"

namespace {

using Polyline = std::vector<Point>;
using Strokes = std::vector<Polyline>;

// An elliptical arc in the unit box, from one angle to another (radians, y down, 0 = right).
Polyline arc(double cx, double cy, double rx, double ry, double from, double to) {
  Polyline points;
  const int steps = 24;
  // Both ends are included, so 24 steps give 25 points and a full circle closes on itself.
  for (int i = 0; i <= steps; ++i) {
    const double angle = from + (to - from) * i / steps;
    points.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
  }
  return points;
}

// The last point of the first line and the first point of the second become neighbours, so a
// straight segment links them.
Polyline joined(Polyline first, const Polyline& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Letter shapes in a unit box (x 0..width, y 0..1) as centre lines of strokes.
struct StrokeLetter {
  char code;
  double width;
  Strokes strokes;
};

const std::vector<StrokeLetter>& strokeLetters() {
  constexpr double pi = std::numbers::pi;
  // Built on the first call and kept, so the returned reference stays valid between the many
  // lookups.
  static const std::vector<StrokeLetter> letters = {
      {'V', 0.9, {{{0, 0}, {0.45, 1}, {0.9, 0}}}},
      {'O', 0.95, {arc(0.475, 0.5, 0.475, 0.5, 0, 2 * pi)}},
      {'R',
       0.8,
       {joined({{0, 1}, {0, 0}, {0.45, 0}}, joined(arc(0.45, 0.25, 0.33, 0.25, -pi / 2, pi / 2), {{0, 0.5}})),
        {{0.4, 0.5}, {0.8, 1}}}},
      {'I', 0.0, {{{0, 0}, {0, 1}}}},
      {'X', 0.9, {{{0, 0}, {0.9, 1}}, {{0.9, 0}, {0, 1}}}},
      {'T', 0.8, {{{0, 0}, {0.8, 0}}, {{0.4, 0}, {0.4, 1}}}},
      {'G',
       0.9,
       {joined(arc(0.47, 0.5, 0.45, 0.5, -0.22 * pi, -1.999 * pi), {{0.92, 0.55}, {0.92, 0.58}}),
        {{0.5, 0.58}, {0.92, 0.58}}}},
      {'E', 0.7, {{{0.7, 0}, {0, 0}, {0, 1}, {0.7, 1}}, {{0, 0.5}, {0.55, 0.5}}}},
  };
  return letters;
}

// Lays a word out as strokes in pixels: letters `height` tall, `tracking` pixels apart, centred on
// centreX with their tops at y `top`.
Strokes layoutWord(std::string_view word, double centreX, double top, double height, double tracking) {
  // Measures first and places second, since centring needs the total width. A character without an
  // entry in the table adds no width and draws nothing.
  double width = 0.0;
  for (char code : word) {
    for (const StrokeLetter& letter : strokeLetters()) {
      width += letter.code == code ? letter.width * height + tracking : 0.0;
    }
  }
  // Takes off the gap after the last letter. VORIX at height 22 and tracking 6.5 has 3.55 * 22 + 5
  // * 6.5 - 6.5 = 104.1 pixels, so the pen starts 52.05 left of the centre.
  width -= tracking;
  Strokes placed;
  double pen = centreX - width / 2.0;
  for (char code : word) {
    for (const StrokeLetter& letter : strokeLetters()) {
      if (letter.code != code) {
        continue;
      }
      for (const Polyline& line : letter.strokes) {
        Polyline moved;
        for (const Point& p : line) {
          moved.push_back({pen + p.x * height, top + p.y * height});
        }
        placed.push_back(moved);
      }
      pen += letter.width * height + tracking;
    }
  }
  return placed;
}

double distanceTo(const Strokes& strokes, Point p) {
  // Without any segment this large value is returned, and neither glow, outline nor fill then
  // shows.
  double nearest = 1e9;
  for (const Polyline& line : strokes) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      nearest = std::min(nearest, segmentDistance(p, line[i], line[i + 1]));
    }
  }
  return nearest;
}

// Colour of the brushed-chrome letters by height inside the word: bright sky above a dark horizon.
Rgb chrome(double t) {
  // The jump at 0.52 is the horizon: the upper ramp ends in light blue-grey and the lower one
  // starts at dark blue.
  if (t < 0.52) {
    return mix(kWhite, {150, 172, 200}, t / 0.52);
  }
  return mix({52, 70, 100}, {215, 228, 240}, (t - 0.52) / 0.48);
}

struct WordStyle {
  double strokeWidth;
  // Pixels the dark rim extends beyond the stroke's edge: a width of 4.2 with an outline of 1.3
  // darkens up to 2.1 + 1.3 = 3.4 from the centre line.
  double outline;
  Rgb glow;
  double glowStrength;
};

void drawWord(Canvas& canvas, ArtworkRegion area, const Strokes& word, double top, double height,
              const WordStyle& style, const std::function<Rgb(double t)>& fillColour) {
  const double half = style.strokeWidth / 2.0;
  canvas.paint(area, [&](int x, int y) {
    const Point centre{x + 0.5, y + 0.5};
    const double distance = distanceTo(word, centre);
    // Reading the canvas inside paint works because the callback looks only at the pixel that is
    // about to be replaced.
    Rgb pixel = canvas.at(x, y);
    // Full strength across the stroke itself, then falling by a factor of e for every 2.2 pixels
    // outside it.
    const double glow = style.glowStrength * std::exp(-std::max(0.0, distance - half) / 2.2);
    pixel = mix(pixel, style.glow, glow);
    pixel = mix(pixel, {3, 8, 20}, edgeCoverage(half + style.outline, distance));
    // Runs from 0 to 1 over the inked height, which exceeds the letter height by half a stroke at
    // the top and at the bottom.
    const double t = std::clamp((centre.y - top + half) / (height + 2.0 * half), 0.0, 1.0);
    return mix(pixel, fillColour(t), edgeCoverage(half, distance));
  });
}

// A drum stroke as the scope would show it: a sharp attack ringing away.
void drawStrokeTrace(Canvas& canvas, ArtworkRegion area) {
  Polyline trace;
  const double baseline = area.y + 52.5;
  for (double x = 0.0; x <= area.width; x += 0.5) {
    const double since = x - 22.0;
    // Flat until column 22, then a sine under a falling exponential; the first peak stands about
    // 15 pixels above the baseline.
    const double ring = since < 0.0 ? 0.0 : 18.0 * std::exp(-since / 26.0) * std::sin(since / 3.1);
    const double swing = ring > 0.0 ? ring : 0.5 * ring; // the pickup swings back less than it strikes
    // Ramps the swing in over the first 1.5 pixels.
    const double attack = since < 0.0 ? 0.0 : std::min(1.0, since / 1.5);
    trace.push_back({area.x + x, baseline - swing * attack});
  }
  // The wide dark stroke goes first, so that the thin bright one lies on top and keeps a dim halo.
  canvas.stroke(trace, 3.6, {20, 90, 40}, area);
  canvas.stroke(trace, 1.2, {60, 230, 40}, area);
}

} // namespace

void drawTitlePicture(Canvas& canvas, ArtworkPoint origin) {
  const ArtworkRegion area{origin.x, origin.y, kScopeSurface.width, kScopeSurface.height};
  canvas.paint(area, [&](int x, int y) {
    const int column = x - origin.x;
    const int row = y - origin.y;
    const Rgb field = shade(scopeFieldColour(column, row), 0.85);
    // The grid is mixed in at 0.16, weaker than the 0.42 of the plain scope field, so it stays
    // behind the lettering.
    return column % 8 == 0 || row % 8 == 0 ? mix(field, kGridLine, 0.16) : field;
  });
  drawStrokeTrace(canvas, area);

  const double centreX = origin.x + area.width / 2.0;
  const double nameTop = origin.y + 9.0;
  const double nameHeight = 22.0;
  const Strokes name = layoutWord("VORIX", centreX, nameTop, nameHeight, 6.5);
  drawWord(canvas, area, name, nameTop, nameHeight, {4.2, 1.3, {70, 170, 255}, 0.45}, chrome);

  const double subTop = origin.y + 38.0;
  const double subHeight = 8.0;
  const Strokes sub = layoutWord("TRIGGER", centreX, subTop, subHeight, 5.0);
  drawWord(canvas, area, sub, subTop, subHeight, {1.6, 1.0, {255, 190, 40}, 0.25}, [](double t) {
    return mix({255, 236, 120}, {240, 170, 20}, t);
  });
}
