/*
 * Composes the scope picture on the sprite sheet's work area, from which paintScopeArea copies it
 * to the window. The caller lays the clean grid first, and drawScope then adds layers in a fixed
 * order, later ones covering earlier ones. The inputs are the parameters, the velocity curves, the
 * captured traces and the display state; they are limited before they become coordinates, so the
 * drawing stays on the surface. Bars and glyphs come from other parts of the same sheet, which
 * serves as both source and target.
 */
#include "editor/draw/scope_view.h"

#include "editor/draw/panel_painter.h"
#include "editor/trigger_editor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kEnvelopeColour = RGB(51, 255, 0);
constexpr int kLevelScale = 63;
// One row short of the surface, so a marker leaves the bottom row as it is.
constexpr int kMarkerHeight = 63;
constexpr double kMarginScale = 170000.0;
constexpr int kMarginBarLongest = 160;
constexpr ArtworkPoint kMarginBarAt{16, 8};
constexpr ArtworkPoint kVelocityBarAt{kVelocityAxisX, 1};
constexpr ArtworkPoint kCurveOriginAt{16, 56};
constexpr int kLampX = 16;
// The last two lamps overlap by two rows (47 and 48); both are white, so this shows only as a
// joined edge.
constexpr int kLampRows[4] = {1, 17, 33, 47};
constexpr int kLampHeight = 16;
constexpr int kLampWidest = kScopeColumns - kLampX;
constexpr double kLampScale = 64.0;
// The bars are copied from row 3 of their colour columns down.
constexpr int kBarSourceTop = 3;
constexpr ArtworkPoint kZoomArrowsAt{kZoomArrows.x - kScopeGrid.x, kZoomArrows.y - kScopeGrid.y};
constexpr int kHighestVelocity = 127;

// Copies a part of the sprite sheet onto the scope surface, which lies at the sheet's origin.
void copyOntoSurface(HDC sheet, int x, int y, int sourceX, int sourceY, int width, int height) {
  BitBlt(sheet, kScopeSurface.x + x, kScopeSurface.y + y, width, height, sheet, sourceX, sourceY, SRCCOPY);
}

void fillColumn(HDC sheet, float markerValue, DWORD fill) {
  const double column = markerValue;
  // The test is made on the unconverted value: -0.5 would truncate to column 0, and NaN fails both
  // comparisons. The fill codes need no source, hence the null DC.
  if (column >= 0.0 && column < kScopeColumns) { // a marker beyond the axis is left out
    BitBlt(sheet, kScopeSurface.x + static_cast<int>(column), kScopeSurface.y, 1, kMarkerHeight, nullptr, 0,
           0, fill);
  }
}

// Only the result is limited; rawVelocity is used as an index unchecked, so the caller must keep
// it inside the curve.
int curveValue(const std::int32_t* curve, int rawVelocity) {
  return std::clamp(curve[rawVelocity], 0, kHighestVelocity);
}

bool hasLargeGlyph(char c) {
  return c >= kLargeGlyphFirst && c <= kLargeGlyphUnit;
}

} // namespace

// Four glyphs start at 136 - 32 = 104. Eight would be centred at 72 but end at column 200, so they
// start at 192 - 128 = 64.
int readoutLeft(int length) {
  return std::min(kReadoutCentreX - length * kLargeGlyphWidth / 2, kScopeColumns - length * kLargeGlyphWidth);
}

// Both views may be on, and the trace then lies over the curve. The markers and margin bar follow
// the readout so that its glyphs don't cover them. The zoom arrows are copied again from the clean
// grid because trace bars can run through their columns.
void TriggerEditor::drawScope() {
  const ParameterTable& table = edited.parameters();
  const bool traceView = table.value(kScopeTrace) == 1.0f;
  if (table.value(kScopeCurve) == 1.0f) {
    drawCurveView();
  }
  if (traceView) {
    drawTraceView();
  }
  if (readoutVisible) {
    drawReadoutGlyphs();
  }
  if (traceView) {
    drawTraceOverlays();
  }
  drawVelocityBar();
  copyOntoSurface(spriteDC, kZoomArrowsAt.x, kZoomArrowsAt.y, kZoomArrows.x, kZoomArrows.y, kZoomArrows.width,
                  kZoomArrows.height);
  drawLamps();
}

// Each column is filled between the curve and the straight line, the red end pixel at the curve.
void TriggerEditor::drawCurveView() {
  copyOntoSurface(spriteDC, kCurveOriginAt.x, kCurveOriginAt.y, kCurveOriginLabel.x, kCurveOriginLabel.y,
                  kCurveOriginLabel.width, kCurveOriginLabel.height);
  const std::int32_t* curve =
      edited.velocityCurves()[truncatedWithin(edited.parameters().value(kCurve), 0, kCurveCount - 1)];
  for (int v = 0; v < kCurveLength; ++v) {
    // Two velocity steps share one row. At v = 100 a curve value of 120 gives row 3 against line
    // row 13, so 10 pixels are filled from row 3 down.
    const int curveRow = kScopeBottomRow - curveValue(curve, v) / 2;
    const int lineRow = kScopeBottomRow - v / 2;
    const int x = kVelocityAxisX + v;
    if (curveRow < lineRow) {
      const int height = std::max(lineRow - curveRow, 1);
      copyOntoSurface(spriteDC, x, std::max(curveRow, 1), kCurveAboveColumn.x, kCurveAboveColumn.y, 1,
                      height);
    } else {
      // The source is aligned to the bottom of its column so that its end pixel falls at the
      // curve's end whatever the height. Equal rows still get one pixel.
      const int height = std::max(curveRow - lineRow, 1);
      copyOntoSurface(spriteDC, x, std::max(lineRow, 1), kCurveBelowColumn.x,
                      kCurveBelowColumn.bottom() - height, 1, height);
    }
  }
  const int raw = std::clamp(edited.display().lastRawVelocity.get(), 0, kHighestVelocity);
  // The dash is three pixels wide, so starting one column early centres it on the stroke's raw
  // velocity.
  copyOntoSurface(spriteDC, raw + kVelocityAxisX - 1, kScopeBottomRow - curveValue(curve, raw) / 2,
                  kMarkerDash.x, kMarkerDash.y, kMarkerDash.width, kMarkerDash.height);
}

// Bars of the level, olive while inside the peak-scan window, and the envelope as single pixels.
void TriggerEditor::drawTraceView() {
  const ParameterTable& table = edited.parameters();
  const ScopeCapture& capture = edited.display().capture;
  // Scan time over zoom gives a number of columns: 120 / 4 colours columns 0 to 29 as scan.
  // Dividing by a zoom of 0 gives infinity or NaN, which become 192 or 0.
  const int scanLimit = truncatedWithin(static_cast<double>(table.value(kPeakScan)) / table.value(kScopeZoom),
                                        0, kScopeColumns);
  for (int x = 0; x < kScopeColumns; ++x) {
    // A level of 0.5 gives 31.5, so 31 pixels in rows 32 to 62; the bottom row stays free of bars.
    const int level =
        truncatedWithin(static_cast<double>(capture.levelTrace[x].get()) * kLevelScale, 0, kLevelScale);
    if (level > 0) {
      const int sourceX = x < scanLimit ? kTraceScanColumn.x : kTraceColumn.x;
      copyOntoSurface(spriteDC, x, kScopeBottomRow - level, sourceX, kBarSourceTop, 1, level);
    }
  }
  for (int x = 0; x < kScopeColumns; ++x) {
    const int envelope =
        truncatedWithin(static_cast<double>(capture.envelopeTrace[x].get()) * kLevelScale, 0, kLevelScale);
    SetPixel(spriteDC, kScopeSurface.x + x, kScopeSurface.y + kScopeBottomRow - envelope, kEnvelopeColour);
  }
}

void TriggerEditor::drawReadoutGlyphs() {
  // The search is bounded, so a text that fills the whole buffer without a terminator is still
  // read within it.
  const void* end = std::memchr(readoutText, 0, kReadoutTextSize);
  const int length =
      end == nullptr ? kReadoutTextSize : static_cast<int>(static_cast<const char*>(end) - readoutText);
  const int left = readoutLeft(length);
  for (int i = 0; i < length; ++i) {
    const int x = left + kLargeGlyphWidth * i;
    // Skipped characters keep their cell and leave a gap. A text too long for the scope loses its
    // leading glyphs.
    if (x >= 0 && hasLargeGlyph(readoutText[i])) {
      const ArtworkRegion glyph = largeGlyphCell(readoutText[i]);
      copyOntoSurface(spriteDC, x, kReadoutTop, glyph.x, glyph.y, glyph.width, glyph.height);
    }
  }
}

// The margin bar grows from 1 pixel at rest to its full length, green to red, as the margin falls.
void TriggerEditor::drawTraceOverlays() {
  double c = edited.display().triggerMargin.get() * kMarginScale;
  if (c > kMarginBarLongest) {
    c = kMarginBarLongest;
  }
  // Written as a negation so that NaN, like a negative margin, counts as 0 and shows the full 161
  // pixels. A scaled margin of 40.5 gives 119 + 1 = 120.
  if (!(c >= 0.0)) {
    c = 0.0;
  }
  const int width = static_cast<int>(kMarginBarLongest - c) + 1;
  copyOntoSurface(spriteDC, kMarginBarAt.x, kMarginBarAt.y, kMarginBarStrip.x, kMarginBarStrip.y, width,
                  kMarginBarStrip.height);
  fillColumn(spriteDC, edited.parameters().value(kFilterMarker), BLACKNESS);
  // Drawn second, so the white marker wins where both fall on one column.
  fillColumn(spriteDC, edited.parameters().value(kMaskMarker), WHITENESS);
}

void TriggerEditor::drawVelocityBar() {
  const int velocity = std::clamp(edited.display().lastVelocity.get(), 0, kHighestVelocity);
  // Velocity 0 still shows one pixel, and 127 uses the strip's full 128.
  copyOntoSurface(spriteDC, kVelocityBarAt.x, kVelocityBarAt.y, kVelocityBarStrip.x, kVelocityBarStrip.y,
                  velocity + 1, kVelocityBarStrip.height);
}

// A lamp is a white block 1 + 64 times its indicator wide; never less than the 1-pixel line.
void TriggerEditor::drawLamps() {
  for (int k = 0; k < kHitIndicators; ++k) {
    const double grown = static_cast<double>(edited.display().hitIndicators[k].get()) * kLampScale;
    // An indicator of 1.0 gives 65 pixels. The limit leaves room for the added pixel, so the
    // widest lamp ends at column 191.
    const int width = 1 + truncatedWithin(grown, 0, kLampWidest - 1);
    BitBlt(spriteDC, kScopeSurface.x + kLampX, kScopeSurface.y + kLampRows[k], width, kLampHeight, nullptr, 0,
           0, WHITENESS);
  }
}
