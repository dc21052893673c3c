/*
 * Paints the editor's empty panel in layers on one canvas, each step covering what lies beneath
 * it. Brushed metal fills the whole area, then come raised plates, and on them the sunken fields,
 * controls and labels, so a plate must be drawn before its contents. Knobs and toggles are copied
 * from the finished sprite sheet in their state 0. Colours come from pixel coordinates and
 * constants alone, so the same sheet gives the same picture.
 */
#include "tools/artwork/background.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/artwork/palette.h"
#include "tools/artwork/scope_field.h"
#include "tools/canvas/pixel_font.h"

namespace {

constexpr int kLabelGap = 3; // rows between a label's last ink row and its control

// Small deterministic noise so the metal's grain is the same on every machine.
double hashNoise(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 16 bits map onto -1 to 1: 0 gives -1 and 65535 gives 65535 / 32767.5 - 1 = 1.
  return (h & 0xFFFF) / 32767.5 - 1.0;
}

// Noise smooth along x, a new value every `period` pixels: the long streaks of brushing.
double streakNoise(int x, int y, int period, std::uint32_t seed) {
  const int cell = x / period;
  const double t = double(x % period) / period;
  // Easing flattens the blend at both ends of a cell, so neighbouring cells join without a kink.
  // With x = 30 and period 23, cell is 1 and t is 7/23, about 0.30; eased is about 0.22, so cell 1
  // still counts for 0.78.
  const double eased = t * t * (3.0 - 2.0 * t);
  return hashNoise(cell + seed, y) * (1.0 - eased) + hashNoise(cell + 1 + seed, y) * eased;
}

// Adds a tone per row, two widths of streak, single-pixel grain and a light that falls from +6 in
// the top row to almost -4 in the bottom one. The sum stays between about -16 and 18, so the
// factor given to shade stays between about 0.92 and 1.09.
Rgb brushedMetal(int x, int y) {
  const double rowTone = hashNoise(7, y) * 3.0;
  const double streaks = streakNoise(x, y, 23, 101) * 5.0 + streakNoise(x, y, 7, 211) * 2.5;
  const double grain = hashNoise(x, y + 1000) * 1.5;
  const double light = 10.0 * (1.0 - double(y) / kBackgroundHeight) - 4.0;
  return shade(kMetal, 1.0 + (rowTone + streaks + grain + light) / 200.0);
}

// One-pixel lines round a rectangle: `topLeft` along its top and left, `bottomRight` along the rest.
void drawEdges(Canvas& canvas, ArtworkRegion box, Rgb topLeft, Rgb bottomRight) {
  canvas.fill({box.x, box.y, box.width, 1}, topLeft);
  canvas.fill({box.x, box.y, 1, box.height}, topLeft);
  // Drawn after the top and left lines, these two take the top-right and bottom-left corner
  // pixels.
  canvas.fill({box.x, box.bottom() - 1, box.width, 1}, bottomRight);
  canvas.fill({box.right() - 1, box.y, 1, box.height}, bottomRight);
}

// Moves all four sides outwards by the same amount, or inwards when it is negative: {10, 4, 124,
// 26} grown by -1 is {11, 5, 122, 24}.
ArtworkRegion grown(ArtworkRegion box, int by) {
  return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

// A raised plate with an engraved outline: shadow line, then the plate's lit and shaded rims.
void drawBevelledBox(Canvas& canvas, ArtworkRegion box) {
  // The two rims take the outer two pixels, so the face starts two pixels in. It uses the same
  // metal at the same coordinates, and the grain runs on across the plate's edge.
  canvas.paint(grown(box, -2), [](int x, int y) { return shade(brushedMetal(x, y), 1.035); });
  drawEdges(canvas, box, {150, 153, 158}, {236, 238, 241});
  drawEdges(canvas, grown(box, -1), kBevelLight, kBevelShadow);
}

// Sunken rectangle: dark above and left, bright below and right, just outside `inner`.
void drawSunkenFrame(Canvas& canvas, ArtworkRegion inner, int depth) {
  for (int ring = 1; ring <= depth; ++ring) {
    // Rings fade outwards: depth 3 gives weights 1/3, 2/3 and 1. A frame of depth 1 has weight 1
    // at once and so shows only the softer pair of colours.
    const double weight = double(ring) / depth;
    drawEdges(canvas, grown(inner, ring), mix({40, 44, 52}, {120, 124, 130}, weight),
              mix({250, 251, 252}, {214, 216, 220}, weight));
  }
}

void drawRecess(Canvas& canvas, ArtworkRegion recess) {
  drawSunkenFrame(canvas, recess, 1);
  canvas.fill(recess, kDigitBlue);
}

void labelAbove(Canvas& canvas, int centreX, int controlTop, std::string_view text) {
  drawCentredText(canvas, kPanelFont, centreX, controlTop - kLabelGap - kPanelFont.height, text, kLabelInk);
}

void drawOuterEdge(Canvas& canvas) {
  const ArtworkRegion whole = canvas.bounds();
  drawEdges(canvas, whole, kOuterEdge, kOuterEdge);
  drawEdges(canvas, grown(whole, -1), {70, 73, 78}, {40, 42, 46});
  drawEdges(canvas, grown(whole, -2), {232, 234, 237}, {132, 135, 140});
}

void drawDigitFields(Canvas& canvas) {
  drawBevelledBox(canvas, {10, 4, 124, 26});
  const struct {
    const DigitFieldArt& field;
    std::string_view label;
  } fields[] = {{kNoteField, "NOTE"}, {kChannelField, "CHAN."}, {kLengthField, "LENGTH"}};
  for (const auto& entry : fields) {
    const ArtworkRegion recess = entry.field.recess;
    drawRecess(canvas, recess);
    // The frame's ring lies one row above the recess, so the label keeps its gap from that row.
    labelAbove(canvas, recess.x + recess.width / 2, recess.y - 1, entry.label);
  }
}

// Needs three cells and at least three characters in labels, one for each cell. The shared frame
// is measured from the first cell and three picture widths, so the cells must adjoin in one row,
// left to right.
void drawToggleRow(Canvas& canvas, const Canvas& sprites, const ArtworkPoint* cells, ArtworkRegion picture,
                   std::string_view labels) {
  for (int i = 0; i < 3; ++i) {
    const ArtworkRegion cell{cells[i].x, cells[i].y, picture.width, picture.height};
    canvas.copyFrom(sprites, picture, cell.x, cell.y);
    labelAbove(canvas, cell.x + cell.width / 2, cell.y - 1, labels.substr(static_cast<std::size_t>(i), 1));
  }
  drawSunkenFrame(canvas, {cells[0].x, cells[0].y, 3 * picture.width, picture.height}, 1);
}

// Coverage of a rounded rectangle: distance outside the rectangle shrunk by the corner radius.
double roundedCoverage(ArtworkRegion box, double radius, double x, double y) {
  // Each term is zero between the corner centres, so along a straight side only one axis counts.
  // With radius 3.5, the centre of the outermost pixel is 3.0 away, just the radius - 0.5 used as
  // the edge.
  const double dx = std::max({box.x + radius - x, 0.0, x - (box.right() - radius)});
  const double dy = std::max({box.y + radius - y, 0.0, y - (box.bottom() - radius)});
  return edgeCoverage(radius - 0.5, std::hypot(dx, dy));
}

// Three nested shapes, each one pixel further in with a radius one smaller (5.5, 4.5, 3.5), which
// keeps their corners concentric.
void drawBadge(Canvas& canvas) {
  const ArtworkRegion badge = kBadge;
  const ArtworkRegion plate = grown(badge, -1);
  canvas.cover(grown(badge, 1), {60, 64, 72},
               [&](double x, double y) { return 0.6 * roundedCoverage(grown(badge, 1), 5.5, x, y); });
  canvas.cover(badge, {150, 175, 215}, [&](double x, double y) { return roundedCoverage(badge, 4.5, x, y); });
  canvas.paint(plate, [&](int x, int y) {
    const double down = double(y - plate.y) / (plate.height - 1);
    // A glassy sheen over the upper part of the plate.
    const Rgb face = mix(mix({36, 74, 134}, {8, 22, 52}, down), {120, 150, 200}, down < 0.42 ? 0.22 : 0.0);
    // Coverage is taken at the pixel's centre, hence the 0.5. Mixing with what is already there
    // lets the rim show through at the rounded corners.
    return mix(canvas.at(x, y), face, roundedCoverage(plate, 3.5, x + 0.5, y + 0.5));
  });
  // The emblem: a trigger pulse whose spike draws a V.
  const auto at = [&](double x, double y) { return Point{badge.x + x, badge.y + y}; };
  const std::vector<Point> pulse = {at(4.0, 9.5),  at(9.5, 9.5),  at(15.5, 20.5),
                                    at(22.0, 4.5), at(24.5, 9.5), at(27.0, 9.5)};
  const ArtworkRegion inside = grown(badge, -2);
  // The same line three times, narrower each time: a dark outline, the gold body and a bright
  // core. The order matters, since the widest would hide the others.
  canvas.stroke(pulse, 4.2, {90, 60, 10}, inside);
  canvas.stroke(pulse, 2.2, {255, 206, 40}, inside);
  canvas.stroke(pulse, 0.8, {255, 246, 190}, inside);
}

void drawScopeWindow(Canvas& canvas) {
  drawSunkenFrame(canvas, kScopeWindow, 3);
  drawScopeField(canvas, {kScopeWindow.x, kScopeWindow.y});
}

void drawKnob(Canvas& canvas, const Canvas& sprites, ArtworkPoint at, std::string_view label) {
  const Point centre{at.x + kKnobFrameSize / 2.0, at.y + kKnobFrameSize / 2.0};
  // Slightly larger and 0.6 lower than the ring, this disc shows as a bright lip under the knob.
  canvas.disc({centre.x, centre.y + 0.6}, 12.0, {238, 240, 243}, canvas.bounds());
  canvas.disc(centre, 11.6, kKnobRing, canvas.bounds());
  const ArtworkPoint rest = knobFramePosition(0);
  canvas.copyFrom(sprites, {rest.x, rest.y, kKnobFrameSize, kKnobFrameSize}, at.x, at.y);
  if (!label.empty()) {
    drawCentredText(canvas, kPanelFont, at.x + kKnobFrameSize / 2, at.y - 10, label, kLabelInk);
  }
}

void drawKnobRow(Canvas& canvas, const Canvas& sprites) {
  drawBevelledBox(canvas, {10, 106, 204, 39});
  // Labels and kKnobRowPositions are matched by index, so both must keep the same order.
  const std::string_view labels[] = {"GAIN", "THRESH", "P.SCAN", "SLOPE", "HEADROOM"};
  for (int i = 0; i < 5; ++i) {
    drawKnob(canvas, sprites, kKnobRowPositions[i], labels[i]);
  }
}

void drawInputBox(Canvas& canvas, const Canvas& sprites) {
  drawBevelledBox(canvas, {10, 146, 84, 42});
  drawKnob(canvas, sprites, kInputGainKnob, "GAIN");
  drawText(canvas, kPanelFont, kInputGainKnob.x - 14, kInputGainKnob.y + 6, "IN", kLabelInk);
  drawToggleRow(canvas, sprites, kMonitorToggleCells, largeToggleState(0), "MST");
}

void drawFilterBox(Canvas& canvas, const Canvas& sprites) {
  drawBevelledBox(canvas, {96, 146, 118, 42});
  const ArtworkRegion recess = kFilterFreqField.recess;
  drawRecess(canvas, recess);
  // The recess's middle column, shared by the label above and the unit below.
  const int centre = recess.x + recess.width / 2;
  labelAbove(canvas, centre, recess.y - 1, "FILTER");
  drawText(canvas, kPanelFont, centre - textWidth(kPanelFont, "HZ") / 2, recess.bottom() + 3, "HZ",
           kLabelInk);
  drawKnob(canvas, sprites, kResonanceKnob, "RES");
  drawSunkenFrame(canvas, kFilterTypeBox, 1);
  canvas.fillVertical(kFilterTypeBox, {20, 58, 96}, {10, 38, 66});
  labelAbove(canvas, kFilterTypeBox.x + kFilterTypeBox.width / 2, kFilterTypeBox.y - 1, "TYPE");
}

} // namespace

// The sheet must already be drawn. The metal goes down first because it covers every pixel, and
// drawOuterEdge then takes the outermost three.
Canvas drawBackground(const Canvas& spriteSheet) {
  Canvas panel(kBackgroundWidth, kBackgroundHeight, kMetal);
  panel.paint(panel.bounds(), brushedMetal);
  drawOuterEdge(panel);
  drawDigitFields(panel);
  drawBevelledBox(panel, {138, 4, 36, 26});
  drawToggleRow(panel, spriteSheet, kScopeToggleCells, smallToggleState(0), "TCM");
  drawBadge(panel);
  drawScopeWindow(panel);
  drawKnobRow(panel, spriteSheet);
  drawInputBox(panel, spriteSheet);
  drawFilterBox(panel, spriteSheet);
  return panel;
}
