// Where every picture lies in the editor's two bitmaps: the sprite sheet (an atlas of everything that
// moves) and the background (the panel with no values on it). The editor copies rectangles from these
// places and the artwork generator draws into them, so both read this one table.
#pragma once

struct ArtworkRegion {
  int x;
  int y;
  int width;
  int height;

  constexpr int right() const { return x + width; }
  constexpr int bottom() const { return y + height; }
  constexpr bool contains(int px, int py) const {
    return px >= x && px < right() && py >= y && py < bottom();
  }
  friend constexpr bool operator==(const ArtworkRegion&, const ArtworkRegion&) = default;
};

struct ArtworkPoint {
  int x;
  int y;
};

// Module resource numbers of the two bitmaps.
inline constexpr int kSpriteSheetResourceId = 134;
inline constexpr int kBackgroundResourceId = 135;

inline constexpr int kSpriteSheetWidth = 520;
inline constexpr int kSpriteSheetHeight = 136;
inline constexpr int kBackgroundWidth = 224;
inline constexpr int kBackgroundHeight = 192;

// ---- Sprite sheet ----------------------------------------------------------------------------------

// Work area the scope is drawn in; holds the title picture as loaded.
inline constexpr ArtworkRegion kScopeSurface{0, 0, 192, 64};
// The clean scope picture: grid, axis labels and zoom arrows.
inline constexpr ArtworkRegion kScopeGrid{0, 64, 192, 64};
// Inside kScopeGrid: up arrow, zoom box, down arrow.
inline constexpr ArtworkRegion kZoomArrows{185, 65, 6, 22};
inline constexpr ArtworkRegion kZoomUpArrow{185, 65, 6, 7};
inline constexpr ArtworkRegion kZoomBox{185, 73, 6, 6};
inline constexpr ArtworkRegion kZoomDownArrow{185, 80, 6, 7};

// One-pixel-wide colour columns from which the scope's bars are copied.
inline constexpr ArtworkRegion kTraceScanColumn{193, 0, 1, 128};
inline constexpr ArtworkRegion kTraceColumn{211, 3, 1, 77};
// Yellow pixels above kTraceColumn (its row 0 belongs to kMarkerDash, yellow too).
inline constexpr ArtworkRegion kTraceColumnCap{211, 1, 1, 2};
inline constexpr ArtworkRegion kCurveAboveColumn{212, 3, 1, 77};
inline constexpr ArtworkRegion kCurveBelowColumn{213, 0, 1, 80};

inline constexpr ArtworkRegion kFilterTypeIcons{194, 0, 16, 80};
inline constexpr int kFilterTypeCount = 5;
inline constexpr ArtworkRegion kMarkerDash{210, 0, 3, 1};

// A red block; its top two rows from x 226 are the velocity bar.
inline constexpr ArtworkRegion kVelocityBlock{216, 0, 304, 24};
inline constexpr ArtworkRegion kVelocityBarStrip{226, 0, 128, 2};
inline constexpr ArtworkRegion kCurveOriginLabel{216, 24, 16, 8};

inline constexpr ArtworkRegion kKnobFrames{232, 32, 288, 64};
inline constexpr int kKnobFrameSize = 16;
inline constexpr int kKnobFramesPerRow = 18;
inline constexpr int kKnobFrameCount = 72;
// Each frame turns the pointer this many degrees clockwise from the one before; frame 0 points down.
inline constexpr int kKnobDegreesPerFrame = 5;

inline constexpr ArtworkRegion kToggleLarge{194, 88, 16, 16};
inline constexpr ArtworkRegion kToggleSmall{210, 88, 16, 8};
inline constexpr int kToggleLargeWidth = 8;
inline constexpr int kToggleLargeHeight = 16;
inline constexpr int kToggleSmallWidth = 8;
inline constexpr int kToggleSmallHeight = 8;

// The dark blue strip whose top half holds the two digit work areas and whose bottom half the digits.
// kTraceScanColumn crosses it at x 193, outside the parts the editor reads.
inline constexpr ArtworkRegion kDigitStrip{192, 112, 120, 14};
inline constexpr ArtworkRegion kDigitScratch{194, 112, 56, 7};
inline constexpr ArtworkRegion kDigitBlank{251, 112, 56, 7};
inline constexpr ArtworkRegion kSmallDigits{194, 119, 60, 7};
inline constexpr int kSmallDigitWidth = 6;
inline constexpr int kSmallDigitHeight = 7;
// The glyph's own width inside its cell; the last column is ground.
inline constexpr int kSmallDigitInkWidth = 5;

inline constexpr ArtworkRegion kLargeGlyphs{328, 104, 192, 17};
inline constexpr int kLargeGlyphWidth = 16;
inline constexpr int kLargeGlyphHeight = 17;
inline constexpr char kLargeGlyphFirst = '0';
// ':' is drawn as a decimal point and ';' as the unit "ms".
inline constexpr char kLargeGlyphPoint = ':';
inline constexpr char kLargeGlyphUnit = ';';
// Where the ink may lie inside a cell (cell coordinates); the rest of the cell is ground.
inline constexpr ArtworkRegion kLargeDigitInk{4, 2, 10, 14};
inline constexpr ArtworkRegion kLargePointInk{7, 14, 2, 2};
inline constexpr ArtworkRegion kLargeUnitInk{1, 11, 14, 5};

inline constexpr ArtworkRegion kMarginBarStrip{194, 126, 166, 2};

// ---- Background ------------------------------------------------------------------------------------

struct DigitFieldArt {
  ArtworkRegion recess;
  ArtworkRegion digits;
};

inline constexpr DigitFieldArt kNoteField{{18, 16, 28, 8}, {22, 17, 21, 7}};
inline constexpr DigitFieldArt kChannelField{{58, 16, 28, 8}, {62, 17, 21, 7}};
inline constexpr DigitFieldArt kLengthField{{98, 16, 28, 8}, {102, 17, 21, 7}};
inline constexpr DigitFieldArt kFilterFreqField{{104, 160, 40, 8}, {106, 160, 35, 7}};

// Small toggles T, C, M of the scope views.
inline constexpr ArtworkPoint kScopeToggleCells[] = {{144, 16}, {152, 16}, {160, 16}};
inline constexpr ArtworkRegion kBadge{181, 6, 31, 25};
inline constexpr ArtworkRegion kScopeWindow{16, 40, 192, 64};
// GAIN, THRESH, P.SCAN, SLOPE, HEADROOM.
inline constexpr ArtworkPoint kKnobRowPositions[] = {{24, 120}, {56, 120}, {96, 120}, {136, 120}, {176, 120}};
inline constexpr ArtworkPoint kInputGainKnob{32, 160};
// Large toggles M, S, T of the monitor.
inline constexpr ArtworkPoint kMonitorToggleCells[] = {{64, 160}, {72, 160}, {80, 160}};
inline constexpr ArtworkPoint kResonanceKnob{160, 160};
inline constexpr ArtworkRegion kFilterTypeBox{192, 160, 16, 16};

// ---- How a value selects a picture -----------------------------------------------------------------

// Top-left pixel of knob frame n, 0 to 71.
constexpr ArtworkPoint knobFramePosition(int frame) {
  return {(frame % kKnobFramesPerRow) * kKnobFrameSize + kKnobFrames.x,
          (frame / kKnobFramesPerRow + 2) * kKnobFrameSize};
}

// The 6 x 7 small-digit cell for character code c; '0' to '9' have glyphs.
constexpr ArtworkRegion smallDigitCell(int code) {
  return {kSmallDigitWidth * code - 94, kSmallDigits.y, kSmallDigitWidth, kSmallDigitHeight};
}

// The 16 x 17 large-glyph cell for character code c; '0' to '9', ':' and ';' have glyphs.
constexpr ArtworkRegion largeGlyphCell(int code) {
  return {kLargeGlyphWidth * code - 440, kLargeGlyphs.y, kLargeGlyphWidth, kLargeGlyphHeight};
}

// The 16 x 16 icon of filter type t, 0 to 4.
constexpr ArtworkRegion filterTypeIcon(int type) {
  return {kFilterTypeIcons.x, kFilterTypeIcons.width * type, kFilterTypeIcons.width, kFilterTypeIcons.width};
}

// Toggle pictures for state s (0 off, 1 on).
constexpr ArtworkRegion largeToggleState(int state) {
  return {kToggleLarge.x + kToggleLargeWidth * state, kToggleLarge.y, kToggleLargeWidth, kToggleLargeHeight};
}
constexpr ArtworkRegion smallToggleState(int state) {
  return {kToggleSmall.x + kToggleSmallWidth * state, kToggleSmall.y, kToggleSmallWidth, kToggleSmallHeight};
}

static_assert(knobFramePosition(0).x == 232 && knobFramePosition(0).y == 32);
static_assert(knobFramePosition(71).x == 504 && knobFramePosition(71).y == 80);
static_assert(smallDigitCell('0').x == 194 && smallDigitCell('9').x == 248);
static_assert(largeGlyphCell('0').x == 328 && largeGlyphCell(';').x == 504);
static_assert(filterTypeIcon(4).y == 64);
