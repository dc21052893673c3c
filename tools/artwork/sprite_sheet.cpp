/*
 * Paints the sheet region by region onto one canvas filled with the ground colour. drawSpriteSheet
 * calls one function per group of sprites, and the order matters where regions meet, because later
 * drawing replaces earlier pixels. Gradients with several stops go through rampColour, while
 * curves and liquid-crystal segments are anti-aliased strokes clipped to their own cell, so they
 * cannot spill into a neighbour. Many positions are written directly as sheet coordinates and must
 * move together with the region they belong to.
 */
#include "tools/artwork/sprite_sheet.h"

#include <cmath>

#include "tools/artwork/knob_frame.h"
#include "tools/artwork/palette.h"
#include "tools/artwork/scope_field.h"
#include "tools/artwork/title_picture.h"
#include "tools/canvas/pixel_font.h"

namespace {

// A colour that runs through the given stops (position, colour): linear between two stops, flat
// before the first and after the last.
struct ColourStop {
  int at;
  Rgb colour;
};

// The stops must be in ascending order and there must be at least one, since the first is read
// without a test.
Rgb rampColour(std::initializer_list<ColourStop> stops, int position) {
  const ColourStop* previous = stops.begin();
  for (const ColourStop& stop : stops) {
    if (position <= stop.at) {
      // At or before the first stop, previous is still that same stop, so the span is 0 and its
      // colour is returned without a division by zero.
      const int span = stop.at - previous->at;
      return span == 0 ? stop.colour
                       : mix(previous->colour, stop.colour, double(position - previous->at) / span);
    }
    previous = &stop;
  }
  return previous->colour;
}

// The stops are matched against the sheet's y, not against an offset from firstRow; a column
// starting at row 4 therefore has its first stop at 4.
void drawColumn(Canvas& canvas, int x, int firstRow, int lastRow, std::initializer_list<ColourStop> stops) {
  canvas.paint({x, firstRow, 1, lastRow - firstRow + 1}, [&](int, int y) { return rampColour(stops, y); });
}

void drawColourColumns(Canvas& canvas) {
  // The last stop is at 124, so rows 125 to 127 stay flat in its colour.
  drawColumn(canvas, kTraceScanColumn.x, 0, 127, {{0, {97, 116, 0}}, {63, {75, 89, 0}}, {124, {53, 61, 0}}});
  canvas.fill(kMarkerDash, kYellow);
  canvas.fill(kTraceColumnCap, kYellow);
  canvas.fill(kTraceColumn, {216, 224, 0});
  canvas.set(kCurveAboveColumn.x, kCurveAboveColumn.y, kCurveRed);
  drawColumn(canvas, kCurveAboveColumn.x, 4, 51, {{4, {0, 79, 125}}, {51, kCurveColumnDark}});
  // Continues the column without shading below the ramp, which ended at row 51: 28 rows, 52 to 79.
  canvas.fill({kCurveAboveColumn.x, 52, 1, 28}, {40, 115, 150});
  drawColumn(canvas, kCurveBelowColumn.x, 0, 78,
             {{0, {0, 34, 54}}, {33, {0, 80, 126}}, {78, kCurveColumnDark}});
  canvas.set(kCurveBelowColumn.x, kCurveBelowColumn.bottom() - 1, kCurveRed);
}

void drawVelocityBlock(Canvas& canvas) {
  const ArtworkRegion block = kVelocityBlock;
  canvas.fill({block.x, 0, block.width, 1}, {185, 0, 52});
  canvas.fill({block.x, 1, block.width, 1}, {150, 0, 17});
  // The two rows above form a brighter top edge, which leaves height - 2 rows for the gradient.
  canvas.fillVertical({block.x, 2, block.width, block.height - 2}, {128, 0, 24}, {70, 0, 14});
}

void drawCurveOriginLabel(Canvas& canvas) {
  const ArtworkRegion label = kCurveOriginLabel;
  // The label is laid over the bottom left of the scope (scope column 16, row 56), so its ground
  // is the field there.
  canvas.paint(label, [&](int x, int y) { return scopeFieldColour(x - label.x + 16, y - label.y + 56); });
  drawText(canvas, kTinyDigitFont, label.x + 7, label.y + 2, "0", kLabelYellow);
}

void drawZoomArrows(Canvas& canvas) {
  drawPixelArt(canvas, kZoomUpArrow.x, kZoomUpArrow.y, "..##..|.####.|######|..##..|..##..|..##..|..##..",
               kArrowGrey);
  drawPixelArt(canvas, kZoomBox.x, kZoomBox.y, "######|#....#|#.##.#|#.##.#|#....#|######", kArrowGrey);
  drawPixelArt(canvas, kZoomDownArrow.x, kZoomDownArrow.y, "..##..|..##..|..##..|..##..|######|.####.|..##..",
               kArrowGrey);
}

void drawScopeGrid(Canvas& canvas) {
  const int top = kScopeGrid.y;
  drawScopeField(canvas, {kScopeGrid.x, top});
  // Velocity axis: "0 ->" and "<- 127" frame columns 32 to 159.
  drawText(canvas, kTinyDigitFont, 21, top + 1, "0", kLabelYellow);
  drawPixelArt(canvas, 26, top + 1, "...#..|....#.|######|....#.|...#..", kLabelYellow);
  drawPixelArt(canvas, 160, top + 1, "..#....|.#.....|#######|.#.....|..#....", kLabelYellow);
  drawText(canvas, kTinyDigitFont, 169, top + 1, "127", kLabelYellow);
  // Filter frequency axis ends.
  drawText(canvas, kPanelFont, 2, top + 56, "20", kLabelWhite);
  // Right-aligned: the start is set back by the text's width so that its last column falls on x
  // 189.
  drawText(canvas, kPanelFont, 189 - textWidth(kPanelFont, "20000") + 1, top + 56, "20000", kLabelWhite);
  drawZoomArrows(canvas);
}

// The response takes an x inside the icon and returns a y inside it, both in pixels. As y grows
// downward, a smaller result is a higher point on the curve. A null response selects the word
// "OFF" instead of a curve.
void drawFilterIcon(Canvas& canvas, int type, double (*response)(double)) {
  const ArtworkRegion icon = filterTypeIcon(type);
  canvas.fillVertical(icon, {14, 86, 104}, {5, 50, 64});
  if (response == nullptr) {
    drawCentredText(canvas, kPanelFont, icon.x + 8, icon.y + 6, "OFF", kIconYellow);
    return;
  }
  std::vector<Point> curve;
  // Steps of 0.25 are exact in binary, so x reaches 14.5 precisely and the limit of 14.51 lets
  // that last point in.
  for (double x = 1.5; x <= 14.51; x += 0.25) {
    curve.push_back({icon.x + x, icon.y + response(x)});
  }
  canvas.stroke(curve, 1.4, kIconYellow, icon);
}

void drawFilterIcons(Canvas& canvas) {
  // Climbs from y 11.8 at the left to 4.2 at the right, steepest at x 7.5: a high-pass shape.
  drawFilterIcon(canvas, 0, [](double x) { return 11.8 - 7.6 / (1.0 + std::exp(-(x - 7.5) * 1.1)); });
  // The same curve mirrored top to bottom, falling towards the right: a low-pass shape.
  drawFilterIcon(canvas, 1, [](double x) { return 4.2 + 7.6 / (1.0 + std::exp(-(x - 7.5) * 1.1)); });
  // A hump whose peak reaches y 4 at x 8 and sinks towards y 12 on both sides: a band-pass shape.
  drawFilterIcon(canvas, 2, [](double x) { return 12.0 - 8.0 * std::exp(-std::pow((x - 8.0) / 2.6, 2.0)); });
  // The reverse, a dip down to y 12 at x 8, narrower because 1.7 replaces 2.6: a notch.
  drawFilterIcon(canvas, 3, [](double x) { return 4.0 + 8.0 * std::exp(-std::pow((x - 8.0) / 1.7, 2.0)); });
  drawFilterIcon(canvas, 4, nullptr);
}

void drawToggle(Canvas& canvas, ArtworkRegion cell, bool on) {
  canvas.fill(cell, on ? Rgb{49, 21, 50} : Rgb{24, 47, 39});
  // Inset by one pixel on each side, so the dark fill of the cell remains as a border.
  const ArtworkRegion face{cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2};
  if (on) {
    canvas.fillVertical(face, {0, 173, 255}, {0, 134, 197});
  } else {
    canvas.fillVertical(face, {166, 168, 142}, {130, 132, 111});
  }
}

void drawToggles(Canvas& canvas) {
  for (int state = 0; state < 2; ++state) {
    drawToggle(canvas, largeToggleState(state), state == 1);
    drawToggle(canvas, smallToggleState(state), state == 1);
  }
}

void drawSmallDigits(Canvas& canvas) {
  canvas.fill(kDigitStrip, kDigitBlue);
  for (char digit = '0'; digit <= '9'; ++digit) {
    const ArtworkRegion cell = smallDigitCell(digit);
    // The view has an explicit length of 1 because a single char has no terminator. It points at
    // the loop variable and is valid only while that digit is being drawn.
    drawText(canvas, kFieldDigitFont, cell.x, cell.y, std::string_view(&digit, 1), kWhite);
  }
}

// Seven segments of a liquid-crystal digit inside the ink box of a large glyph cell. Bit n of a
// digit's pattern lights segment n: top, upper left, upper right, middle, lower left, lower right,
// bottom.
constexpr unsigned char kDigitSegments[10] = {
    0b1110111, 0b0100100, 0b1011101, 0b1101101, 0b0101110,
    0b1101011, 0b1111011, 0b0100101, 0b1111111, 0b1101111,
};

// The digit indexes the pattern table directly and must be 0 to 9.
void drawLcdDigit(Canvas& canvas, ArtworkRegion cell, int digit) {
  // The centre lines sit 1 pixel inside the ink box, half the stroke width of 2, so that the
  // strokes fill the box up to its edge.
  const double left = cell.x + kLargeDigitInk.x + 1.0;
  const double right = cell.x + kLargeDigitInk.right() - 1.0;
  const double top = cell.y + kLargeDigitInk.y + 1.0;
  const double bottom = cell.y + kLargeDigitInk.bottom() - 1.0;
  const double middle = (top + bottom) / 2.0;
  // Ends each segment short of the corners it shares with its neighbours, so that they read as
  // separate bars.
  const double gap = 0.9;
  // The order must match the bits of kDigitSegments. Digit 1 is 0b0100100, with bits 2 and 5 set,
  // and so lights the upper right and lower right segments.
  const Point ends[7][2] = {
      {{left + gap, top}, {right - gap, top}},       {{left, top + gap}, {left, middle - gap}},
      {{right, top + gap}, {right, middle - gap}},   {{left + gap, middle}, {right - gap, middle}},
      {{left, middle + gap}, {left, bottom - gap}},  {{right, middle + gap}, {right, bottom - gap}},
      {{left + gap, bottom}, {right - gap, bottom}},
  };
  const ArtworkRegion ink{cell.x + kLargeDigitInk.x, cell.y + kLargeDigitInk.y, kLargeDigitInk.width,
                          kLargeDigitInk.height};
  for (int segment = 0; segment < 7; ++segment) {
    if (kDigitSegments[digit] & (1 << segment)) {
      canvas.stroke({ends[segment][0], ends[segment][1]}, 2.0, kLcdInk, ink);
    }
  }
}

void drawLargeGlyphs(Canvas& canvas) {
  // Every code other than the point and the unit is taken as a digit counted from
  // kLargeGlyphFirst, so only the ten digits may stand besides those two.
  for (char code = kLargeGlyphFirst; code <= kLargeGlyphUnit; ++code) {
    const ArtworkRegion cell = largeGlyphCell(code);
    canvas.fillVertical(cell, kLcdTop, kLcdBottom);
    if (code == kLargeGlyphPoint) {
      canvas.fill({cell.x + kLargePointInk.x, cell.y + kLargePointInk.y, 2, 2}, kLcdInk);
    } else if (code == kLargeGlyphUnit) {
      drawText(canvas, kPanelFont, cell.x + kLargeUnitInk.x, cell.y + kLargeUnitInk.y, "ms", kLcdInk);
    } else {
      drawLcdDigit(canvas, cell, code - kLargeGlyphFirst);
    }
  }
}

// Green, shading into yellow and then into red; the second row is the same ramp darker.
void drawMarginBar(Canvas& canvas) {
  const ArtworkRegion strip = kMarginBarStrip;
  canvas.paint(strip, [&](int x, int y) {
    const int level = y == strip.y ? 202 : 122;
    const Rgb green{0, static_cast<std::uint8_t>(level), 0};
    const Rgb yellow{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level), 0};
    const Rgb red{static_cast<std::uint8_t>(level), 0, 0};
    // The stops are sheet columns, not offsets into the strip. In the first row, x 250 lies 7/17
    // of the way from green to yellow, which gives a red channel of 83 beside the full green of
    // 202.
    return rampColour({{243, green}, {260, yellow}, {280, yellow}, {301, red}}, x);
  });
}

void drawKnobFrames(Canvas& canvas) {
  // Frame 0 has an angle of 0, which points straight down; each further frame turns the knob
  // clockwise by the same step.
  for (int frame = 0; frame < kKnobFrameCount; ++frame) {
    drawKnobFrame(canvas, knobFramePosition(frame), frame * kKnobDegreesPerFrame);
  }
}

} // namespace

Canvas drawSpriteSheet() {
  Canvas sheet(kSpriteSheetWidth, kSpriteSheetHeight, kSpriteGround);
  drawTitlePicture(sheet, {kScopeSurface.x, kScopeSurface.y});
  drawScopeGrid(sheet);
  drawSmallDigits(sheet);
  // After the digit strip, which the olive column crosses at x 193.
  drawColourColumns(sheet);
  drawFilterIcons(sheet);
  drawVelocityBlock(sheet);
  drawCurveOriginLabel(sheet);
  drawKnobFrames(sheet);
  drawToggles(sheet);
  drawLargeGlyphs(sheet);
  drawMarginBar(sheet);
  return sheet;
}
