// A small RGB canvas and the few drawing operations the tools need: flat and graded fills,
// anti-aliased discs and strokes, and blits between canvases.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/draw/artwork_regions.h"

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Linear mix of two colours: t 0 gives a, t 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
// Scales every channel by factor (above 1 brightens), limited to 0..255.
Rgb shade(Rgb colour, double factor);

struct Point {
  double x;
  double y;
};

class Canvas {
public:
  Canvas(int width, int height, Rgb fill);

  int width() const { return canvasWidth; }
  int height() const { return canvasHeight; }
  const std::vector<Rgb>& pixels() const { return canvasPixels; }

  Rgb at(int x, int y) const { return canvasPixels[index(x, y)]; }
  void set(int x, int y, Rgb colour);
  // Lays colour over the pixel with the given coverage (0 keeps it, 1 replaces it).
  void blend(int x, int y, Rgb colour, double coverage);

  void fill(ArtworkRegion area, Rgb colour);
  // Top row gets `top`, bottom row `bottom`, rows between a linear mix.
  void fillVertical(ArtworkRegion area, Rgb top, Rgb bottom);
  // Paints every pixel of the area with the colour the function gives for its position.
  void paint(ArtworkRegion area, const std::function<Rgb(int x, int y)>& colourAt);
  // Copies a rectangle of another canvas to (x, y) of this one.
  void copyFrom(const Canvas& source, ArtworkRegion from, int x, int y);

  // Anti-aliased shapes, clipped to the canvas and to `clip`. Coordinates are in pixels with pixel
  // (x, y) covering x..x+1, so the centre of pixel 3 is 3.5.
  void disc(Point centre, double radius, Rgb colour, ArtworkRegion clip);
  void stroke(const std::vector<Point>& polyline, double width, Rgb colour, ArtworkRegion clip);
  // Blends colour by the coverage the function gives for each pixel of the area.
  void cover(ArtworkRegion area, Rgb colour, const std::function<double(double x, double y)>& coverageAt);

  ArtworkRegion bounds() const { return {0, 0, canvasWidth, canvasHeight}; }

private:
  int index(int x, int y) const { return y * canvasWidth + x; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < canvasWidth && y < canvasHeight; }

  int canvasWidth;
  int canvasHeight;
  std::vector<Rgb> canvasPixels;
};

// Distance from p to the segment a-b.
double segmentDistance(Point p, Point a, Point b);
// Fraction of a pixel centred at distance d from an edge that lies inside a shape reaching to
// `reach` (a one-pixel ramp across the edge).
double edgeCoverage(double reach, double distance);
// The intersection of two rectangles (empty rectangles have zero width or height).
ArtworkRegion intersect(ArtworkRegion a, ArtworkRegion b);
