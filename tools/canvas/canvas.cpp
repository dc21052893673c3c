/*
 * Implements the pixel canvas and the geometry its anti-aliased shapes rest on. Opaque drawing
 * runs through paint, which asks a callback for each pixel's colour; soft shapes run through
 * cover, which asks for a coverage and blends. Both clip the area to the canvas first, so a shape
 * may hang over the edge. disc and stroke only work out a bounding box and a distance, and
 * edgeCoverage turns that distance into a soft edge one pixel wide.
 */
#include "tools/canvas/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t channel(double value) {
  // Clamped before the narrowing cast, because a value such as 256 would otherwise wrap to 0.
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

// A t of 0 gives a and 1 gives b; beyond that range the line is continued and each channel is
// clamped.
Rgb mix(Rgb a, Rgb b, double t) {
  return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t)};
}

Rgb shade(Rgb colour, double factor) {
  return {channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : canvasWidth(width), canvasHeight(height),
      canvasPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::set(int x, int y, Rgb colour) {
  if (inside(x, y)) {
    canvasPixels[index(x, y)] = colour;
  }
}

void Canvas::blend(int x, int y, Rgb colour, double coverage) {
  if (!inside(x, y) || coverage <= 0.0) {
    return;
  }
  Rgb& pixel = canvasPixels[index(x, y)];
  pixel = coverage >= 1.0 ? colour : mix(pixel, colour, coverage);
}

void Canvas::fill(ArtworkRegion area, Rgb colour) {
  paint(area, [colour](int, int) { return colour; });
}

void Canvas::fillVertical(ArtworkRegion area, Rgb top, Rgb bottom) {
  // Dividing by height - 1 makes the last row exactly the bottom colour; the minimum of 1 avoids
  // dividing by zero for a single row.
  const double span = std::max(1, area.height - 1);
  paint(area, [&](int, int y) { return mix(top, bottom, (y - area.y) / span); });
}

// The callback gets canvas coordinates, not offsets into the area, and runs before its pixel is
// stored.
void Canvas::paint(ArtworkRegion area, const std::function<Rgb(int x, int y)>& colourAt) {
  const ArtworkRegion clipped = intersect(area, bounds());
  for (int y = clipped.y; y < clipped.bottom(); ++y) {
    for (int x = clipped.x; x < clipped.right(); ++x) {
      canvasPixels[index(x, y)] = colourAt(x, y);
    }
  }
}

// Target pixels outside the canvas are dropped by set. The source may be this same canvas, but
// pixels are copied one at a time from the top left, so an overlapping copy to the right or
// downward would read pixels it has already changed.
void Canvas::copyFrom(const Canvas& source, ArtworkRegion from, int x, int y) {
  for (int row = 0; row < from.height; ++row) {
    for (int column = 0; column < from.width; ++column) {
      set(x + column, y + row, source.at(from.x + column, from.y + row));
    }
  }
}

void Canvas::cover(ArtworkRegion area, Rgb colour,
                   const std::function<double(double x, double y)>& coverageAt) {
  const ArtworkRegion clipped = intersect(area, bounds());
  for (int y = clipped.y; y < clipped.bottom(); ++y) {
    for (int x = clipped.x; x < clipped.right(); ++x) {
      // Sampled at the pixel's centre, so pixel 0 is measured at 0.5.
      blend(x, y, colour, coverageAt(x + 0.5, y + 0.5));
    }
  }
}

void Canvas::disc(Point centre, double radius, Rgb colour, ArtworkRegion clip) {
  // Coverage ends at radius + 0.5, so this box loses none of the soft edge.
  const int reach = static_cast<int>(std::ceil(radius + 1.0));
  const ArtworkRegion box{static_cast<int>(centre.x) - reach, static_cast<int>(centre.y) - reach,
                          2 * reach + 1, 2 * reach + 1};
  cover(intersect(box, clip), colour,
        [&](double x, double y) { return edgeCoverage(radius, std::hypot(x - centre.x, y - centre.y)); });
}

void Canvas::stroke(const std::vector<Point>& polyline, double width, Rgb colour, ArtworkRegion clip) {
  if (polyline.empty()) {
    return;
  }
  double left = polyline[0].x, right = left, top = polyline[0].y, bottom = top;
  for (const Point& p : polyline) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Coverage ends at half the width plus 0.5. For a width of 1.4 that is 1.2 pixels, against a
  // margin of 3, and the spare also absorbs the truncating casts.
  const int margin = static_cast<int>(std::ceil(width)) + 1;
  const ArtworkRegion box{static_cast<int>(left) - margin, static_cast<int>(top) - margin,
                          static_cast<int>(right - left) + 2 * margin + 1,
                          static_cast<int>(bottom - top) + 2 * margin + 1};
  cover(intersect(box, clip), colour, [&](double x, double y) {
    // Starts with the first point as a segment of no length, so a polyline of one point still
    // draws a round dot.
    double nearest = segmentDistance({x, y}, polyline[0], polyline[0]);
    for (std::size_t i = 1; i < polyline.size(); ++i) {
      nearest = std::min(nearest, segmentDistance({x, y}, polyline[i - 1], polyline[i]));
    }
    return edgeCoverage(width / 2.0, nearest);
  });
}

double segmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  // Position of the nearest point along the line, 0 at a and 1 at b; the clamp below keeps it on
  // the segment. For p (3, 4) and a segment from (0, 0) to (10, 0), t is 0.3 and the distance 4.
  // Equal ends use 0, which avoids a division by zero.
  double t = lengthSquared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double edgeCoverage(double reach, double distance) {
  // With a reach of 1 the coverage is full up to 0.5, one half at 1 and zero from 1.5.
  return std::clamp(reach + 0.5 - distance, 0.0, 1.0);
}

ArtworkRegion intersect(ArtworkRegion a, ArtworkRegion b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.right(), b.right());
  const int bottom = std::min(a.bottom(), b.bottom());
  // Regions that do not meet get a width or height of 0 instead of a negative one, so loops over
  // the result do nothing.
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
