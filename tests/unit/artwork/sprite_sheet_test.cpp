// Checks the committed sprite sheet against the facts the panel and the scope drawing rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "editor/draw/artwork_regions.h"
#include "tests/unit/artwork/committed_bitmaps.h"

namespace {

constexpr Colour kTeal{66, 129, 140};
constexpr Colour kYellow{255, 255, 0};
constexpr Colour kCurveRed{200, 0, 37};
constexpr Colour kDigitBlue{16, 51, 86};
constexpr Colour kSmallDigitInk{255, 255, 255};
constexpr Colour kLargeGlyphInk{175, 188, 160};

bool near(Colour a, Colour b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

int brightness(Colour c) {
  return c.r + c.g + c.b;
}

class SpriteSheetTest : public testing::Test {
protected:
  // A fatal failure here makes GoogleTest skip the test body, so the fixed coordinates below are
  // read only from a sheet of the expected size, stored as three bytes per pixel without row
  // padding.
  void SetUp() override {
    ASSERT_EQ(sheet().width, kSpriteSheetWidth);
    ASSERT_EQ(sheet().height, kSpriteSheetHeight);
    ASSERT_EQ(sheet().rgb.size(), std::size_t{kSpriteSheetWidth * kSpriteSheetHeight * 3});
  }

  static const PixelSurface& sheet() { return committedBitmap("sprites.bmp"); }
  static Colour at(int x, int y) { return colourAt(sheet(), x, y); }
};

// Every painted area of the sheet; the nested ones (zoom arrows, velocity bar, digit areas) lie in
// these.
const ArtworkRegion kPaintedAreas[] = {
    kScopeSurface,   kScopeGrid,        kTraceScanColumn,  kFilterTypeIcons, kMarkerDash,       kTraceColumn,
    kTraceColumnCap, kCurveAboveColumn, kCurveBelowColumn, kVelocityBlock,   kCurveOriginLabel, kKnobFrames,
    kToggleLarge,    kToggleSmall,      kDigitStrip,       kLargeGlyphs,     kMarginBarStrip,
};

bool painted(int x, int y) {
  for (const ArtworkRegion& area : kPaintedAreas) {
    if (area.contains(x, y)) {
      return true;
    }
  }
  return false;
}

TEST_F(SpriteSheetTest, FileIsTwentyFourBitBottomUpAtItsSize) {
  for (const char* name : {"sprites.bmp", "background.bmp"}) {
    // The reader finds a layout only in an uncompressed 24-bit file.
    const std::optional<BmpLayout> layout = readBmpLayout(committedFile(name));
    ASSERT_TRUE(layout.has_value()) << name;
    EXPECT_TRUE(layout->bottomUp) << name;
  }
  EXPECT_EQ(committedBitmap("background.bmp").width, kBackgroundWidth);
  EXPECT_EQ(committedBitmap("background.bmp").height, kBackgroundHeight);
}

TEST_F(SpriteSheetTest, RegionsLieInsideTheSheetWithoutOverlapping) {
  for (const ArtworkRegion& area : kPaintedAreas) {
    EXPECT_TRUE(area.x >= 0 && area.y >= 0 && area.right() <= kSpriteSheetWidth &&
                area.bottom() <= kSpriteSheetHeight);
  }
  for (const ArtworkRegion& a : kPaintedAreas) {
    for (const ArtworkRegion& b : kPaintedAreas) {
      // Regions are half-open: right() and bottom() are the first column and row past the area.
      // Two areas that only touch, where one's right() equals the other's x, therefore count as
      // apart.
      const bool apart = a.right() <= b.x || b.right() <= a.x || a.bottom() <= b.y || b.bottom() <= a.y;
      // The olive column runs down through the digit strip's unused left edge.
      const bool crossing =
          (a == kTraceScanColumn && b == kDigitStrip) || (a == kDigitStrip && b == kTraceScanColumn);
      // The double loop also pairs each area with itself. Comparing addresses skips just that
      // pairing, so two separate entries with the same coordinates would still be reported.
      EXPECT_TRUE(&a == &b || apart || crossing) << a.x << "," << a.y << " meets " << b.x << "," << b.y;
    }
  }
  const struct {
    ArtworkRegion inner, outer;
  } nested[] = {{kZoomArrows, kScopeGrid},
                {kVelocityBarStrip, kVelocityBlock},
                {kDigitScratch, kDigitStrip},
                {kDigitBlank, kDigitStrip},
                {kSmallDigits, kDigitStrip}};
  for (const auto& pair : nested) {
    // For rectangles it is enough to test two opposite corners. The far corner is right() - 1,
    // bottom() - 1, the last pixel that still belongs to the inner area.
    EXPECT_TRUE(pair.outer.contains(pair.inner.x, pair.inner.y) &&
                pair.outer.contains(pair.inner.right() - 1, pair.inner.bottom() - 1));
  }
}

TEST_F(SpriteSheetTest, TealFillsEverythingOutsideTheRegionsAndNothingInside) {
  // The two counts check the region table and the picture against each other: a stray pixel
  // outside the areas raises the first, and a teal pixel inside one, as when an area is listed too
  // large, raises the second.
  int wrongOutside = 0;
  int tealInside = 0;
  for (int y = 0; y < kSpriteSheetHeight; ++y) {
    for (int x = 0; x < kSpriteSheetWidth; ++x) {
      const bool isTeal = at(x, y) == kTeal;
      wrongOutside += !painted(x, y) && !isTeal;
      tealInside += painted(x, y) && isTeal;
    }
  }
  EXPECT_EQ(wrongOutside, 0);
  EXPECT_EQ(tealInside, 0);
}

TEST_F(SpriteSheetTest, CurveColumnsHaveTheirRedPixelOnlyAtTheirEdge) {
  EXPECT_EQ(at(212, 3), kCurveRed);
  EXPECT_EQ(at(213, 79), kCurveRed);
  for (int y = 4; y < 80; ++y) {
    EXPECT_NE(at(212, y), kCurveRed) << "row " << y;
  }
  for (int y = 0; y < 79; ++y) {
    EXPECT_NE(at(213, y), kCurveRed) << "row " << y;
  }
}

struct StatedColour {
  int x;
  int y;
  Colour colour;
  int tolerance;
};

TEST_F(SpriteSheetTest, ColumnsAndStripsHaveTheirStatedColours) {
  const StatedColour stated[] = {
      // olive scan column
      {193, 0, {97, 116, 0}, 0},
      {193, 63, {75, 89, 0}, 0},
      {193, 124, {53, 61, 0}, 2},
      {193, 127, {53, 61, 0}, 2},
      // marker dash and the trace column with its yellow cap
      {210, 0, kYellow, 0},
      {211, 0, kYellow, 0},
      {212, 0, kYellow, 0},
      {211, 2, kYellow, 0},
      {211, 3, {216, 224, 0}, 0},
      {211, 79, {216, 224, 0}, 0},
      // curve above the line: blue fading away, then steel blue
      {212, 4, {0, 79, 125}, 0},
      {212, 51, {0, 20, 31}, 0},
      {212, 52, {40, 115, 150}, 4},
      {212, 79, {40, 115, 150}, 4},
      // curve below the line: rising to row 33, falling to row 78
      {213, 0, {0, 34, 54}, 0},
      {213, 33, {0, 80, 126}, 0},
      {213, 78, {0, 20, 31}, 0},
      // velocity bar rows at both ends
      {226, 0, {185, 0, 52}, 0},
      {353, 0, {185, 0, 52}, 0},
      {226, 1, {150, 0, 17}, 0},
      {353, 1, {150, 0, 17}, 0},
      // margin bar ramp, bright row and darker row
      {194, 126, {0, 202, 0}, 0},
      {243, 126, {0, 202, 0}, 0},
      {260, 126, {202, 202, 0}, 0},
      {280, 126, {202, 202, 0}, 0},
      {301, 126, {202, 0, 0}, 0},
      {359, 126, {202, 0, 0}, 0},
      {194, 127, {0, 122, 0}, 0},
      {243, 127, {0, 122, 0}, 0},
      {270, 127, {122, 122, 0}, 0},
      {359, 127, {122, 0, 0}, 0},
      // digit strip
      {kDigitBlank.x, kDigitBlank.y, kDigitBlue, 0},
      {192, 125, kDigitBlue, 0},
  };
  for (const StatedColour& expected : stated) {
    const Colour actual = at(expected.x, expected.y);
    EXPECT_TRUE(near(actual, expected.colour, expected.tolerance))
        << "(" << expected.x << ", " << expected.y << ") is " << actual.r << "," << actual.g << ","
        << actual.b;
  }
}

// A run of pixels along a column or a row whose brightness only rises or only falls.
struct MonotonicRun {
  // Pixel i lies at x0 + dx * i, y0 + dy * i. The count is of pixels and includes the first, so a
  // run of 48 from row 4 ends at row 51 and gives 47 comparisons.
  int x0, y0, dx, dy, count;
  int direction; // +1 never darker, -1 never brighter
};

TEST_F(SpriteSheetTest, GradientsRunOneWay) {
  // The two runs in column 213 share row 33: 0 + 34 - 1 = 33 ends the rise and 33 + 46 - 1 = 78
  // ends the fall, so no step between them goes unchecked.
  const MonotonicRun runs[] = {
      {193, 0, 0, 1, 128, -1},  // olive darkening downward
      {212, 4, 0, 1, 48, -1},   // above the curve, fading away from it
      {213, 0, 0, 1, 34, +1},   // below the curve, rising to row 33
      {213, 33, 0, 1, 46, -1},  // and falling to row 78
      {243, 126, 1, 0, 18, +1}, // green shading into yellow
      {280, 126, 1, 0, 22, -1}, // yellow shading into red
  };
  for (const MonotonicRun& run : runs) {
    for (int i = 1; i < run.count; ++i) {
      const Colour before = at(run.x0 + run.dx * (i - 1), run.y0 + run.dy * (i - 1));
      const Colour after = at(run.x0 + run.dx * i, run.y0 + run.dy * i);
      // Multiplying by the direction turns both cases into one test. On a falling run a drop from
      // 213 to 211 gives -2 * -1 = 2 and passes, a rise of 2 gives -2 and fails, and equal
      // neighbours give 0 and pass.
      EXPECT_GE((brightness(after) - brightness(before)) * run.direction, 0)
          << "run from (" << run.x0 << ", " << run.y0 << ") step " << i;
    }
  }
}

TEST_F(SpriteSheetTest, DigitWorkAreasAreBlankDarkBlue) {
  for (const ArtworkRegion area : {kDigitScratch, kDigitBlank}) {
    for (int y = area.y; y < area.bottom(); ++y) {
      for (int x = area.x; x < area.right(); ++x) {
        ASSERT_EQ(at(x, y), kDigitBlue) << x << "," << y;
      }
    }
  }
}

TEST_F(SpriteSheetTest, SmallDigitsAreWhiteFiveWideWithABlankColumn) {
  std::set<std::string> shapes;
  for (int code = '0'; code <= '9'; ++code) {
    const ArtworkRegion cell = smallDigitCell(code);
    ASSERT_EQ(cell.x, 194 + 6 * (code - '0'));
    std::string shape;
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cell.width; ++x) {
        const Colour pixel = at(cell.x + x, cell.y + y);
        EXPECT_TRUE(pixel == kSmallDigitInk || pixel == kDigitBlue) << char(code) << " at " << x << "," << y;
        if (x >= kSmallDigitInkWidth) {
          EXPECT_EQ(pixel, kDigitBlue) << char(code) << " inks its blank column at row " << y;
        }
        // The cell is written out row by row as a pattern. The set drops repeated patterns, so ten
        // entries at the end mean that no two digits look alike.
        shape += pixel == kSmallDigitInk ? '#' : '.';
      }
    }
    EXPECT_NE(shape.find('#'), std::string::npos) << char(code) << " has no ink";
    shapes.insert(shape);
  }
  EXPECT_EQ(shapes.size(), 10u);
}

struct LargeGlyphCase {
  char code;
  ArtworkRegion ink; // in cell coordinates
};

TEST_F(SpriteSheetTest, LargeGlyphsKeepTheirInkInsideTheirExtents) {
  std::vector<LargeGlyphCase> cases;
  for (char code = '0'; code <= '9'; ++code) {
    cases.push_back({code, kLargeDigitInk});
  }
  cases.push_back({kLargeGlyphPoint, kLargePointInk});
  cases.push_back({kLargeGlyphUnit, kLargeUnitInk});
  std::set<std::string> shapes;
  for (const LargeGlyphCase& glyph : cases) {
    const ArtworkRegion cell = largeGlyphCell(glyph.code);
    // Large cells are 16 columns apart from column 328; the digit 3 starts at 328 + 16 * 3 = 376.
    // The point and the unit go through the same formula by their character codes.
    ASSERT_EQ(cell.x, 328 + 16 * (glyph.code - '0'));
    std::string shape;
    int brightest = 0;
    for (int y = 0; y < cell.height; ++y) {
      // The ground darkens from the top of a cell to its bottom, so one colour cannot serve for
      // the whole cell. Each row is compared with its own first pixel, which works as long as no
      // glyph puts ink in column 0.
      const Colour ground = at(cell.x, cell.y + y);
      for (int x = 0; x < cell.width; ++x) {
        const Colour pixel = at(cell.x + x, cell.y + y);
        if (!glyph.ink.contains(x, y)) {
          EXPECT_EQ(pixel, ground) << glyph.code << " inks (" << x << ", " << y << ") outside its extent";
        }
        brightest = std::max(brightest, brightness(pixel));
        shape += pixel == ground ? '.' : '#';
      }
    }
    EXPECT_EQ(brightest, brightness(kLargeGlyphInk)) << glyph.code << " has no fully inked pixel";
    shapes.insert(shape);
  }
  EXPECT_EQ(shapes.size(), cases.size());
}

TEST_F(SpriteSheetTest, LargeGlyphGroundRunsFromTealToDarkerTeal) {
  for (char code = '0'; code <= kLargeGlyphUnit; ++code) {
    const ArtworkRegion cell = largeGlyphCell(code);
    // The parentheses around the braced colour are needed because the preprocessor would otherwise
    // split it at its commas into extra macro arguments.
    EXPECT_EQ(at(cell.x, cell.y), (Colour{9, 101, 137})) << code;
    EXPECT_EQ(at(cell.x, cell.bottom() - 1), (Colour{6, 73, 106})) << code;
  }
}

TEST_F(SpriteSheetTest, DecimalPointIsATwoByTwoDot) {
  const ArtworkRegion cell = largeGlyphCell(kLargeGlyphPoint);
  for (int y = 14; y <= 15; ++y) {
    for (int x = 7; x <= 8; ++x) {
      EXPECT_EQ(at(cell.x + x, cell.y + y), kLargeGlyphInk);
    }
  }
}

// The angle of the pointer's white pixels around the frame's centre, clockwise from straight down.
double pointerAngle(const PixelSurface& sheet, ArtworkPoint frame, int* whitePixels) {
  double sumX = 0.0;
  double sumY = 0.0;
  *whitePixels = 0;
  for (int y = 0; y < kKnobFrameSize; ++y) {
    for (int x = 0; x < kKnobFrameSize; ++x) {
      const Colour pixel = colourAt(sheet, frame.x + x, frame.y + y);
      // The darkest channel has to reach 248, so a tinted bright pixel does not count.
      // KnobFramesAreGreyKnobsOnDarkSquares holds the knob's shading away from the pointer to at
      // most 240, which keeps it out of these sums.
      if (std::min({pixel.r, pixel.g, pixel.b}) >= 248) {
        // Half a pixel is added to measure from pixel centres. In a frame 16 pixels wide, columns
        // 0 and 15 give -7.5 and +7.5, so the offsets are symmetrical about the centre.
        sumX += x + 0.5 - kKnobFrameSize / 2.0;
        sumY += y + 0.5 - kKnobFrameSize / 2.0;
        ++*whitePixels;
      }
    }
  }
  // Rows grow downward, so a pointer straight down has sums (0, +) and gives 0; straight left has
  // (-, 0) and gives 90, and straight right gives -90, returned as 270. With no white pixels both
  // sums are 0 and the angle is 0 as well, so a caller has to look at the pixel count to tell the
  // two apart.
  const double degrees = std::atan2(-sumX, sumY) * 180.0 / std::numbers::pi;
  return degrees < 0.0 ? degrees + 360.0 : degrees;
}

TEST_F(SpriteSheetTest, KnobFramePointerTurnsFiveDegreesClockwisePerFrame) {
  for (int frame = 0; frame < kKnobFrameCount; ++frame) {
    const ArtworkPoint position = knobFramePosition(frame);
    int whitePixels = 0;
    const double angle = pointerAngle(sheet(), position, &whitePixels);
    EXPECT_GE(whitePixels, 2) << "frame " << frame;
    // Brings the difference into -180 to 180 so that angles on either side of straight down
    // compare correctly. For frame 0 a measured 359 gives 359 + 540 = 899, which leaves 179 after
    // fmod and -1 after the subtraction, not 359.
    double error = std::fmod(angle - frame * 5.0 + 540.0, 360.0) - 180.0;
    // Half of a five-degree step: a pointer farther off would be nearer to a neighbouring frame's
    // angle.
    EXPECT_LE(std::abs(error), 2.5) << "frame " << frame << " points at " << angle;
  }
}

TEST_F(SpriteSheetTest, KnobFramesAreGreyKnobsOnDarkSquares) {
  for (int frame = 0; frame < kKnobFrameCount; ++frame) {
    const ArtworkPoint p = knobFramePosition(frame);
    for (const ArtworkPoint corner : {ArtworkPoint{0, 0}, {15, 0}, {0, 15}, {15, 15}}) {
      EXPECT_EQ(at(p.x + corner.x, p.y + corner.y), (Colour{38, 38, 38})) << "frame " << frame;
    }
    // The knob's own shading, away from the pointer and its groove.
    int brightestKnob = 0;
    for (int y = 0; y < kKnobFrameSize; ++y) {
      for (int x = 0; x < kKnobFrameSize; ++x) {
        const Colour pixel = at(p.x + x, p.y + y);
        EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << "frame " << frame << " is not grey";
        const double dx = x + 0.5 - kKnobFrameSize / 2.0;
        const double dy = y + 0.5 - kKnobFrameSize / 2.0;
        const double angle = std::atan2(-dx, dy) * 180.0 / std::numbers::pi;
        // The distance from the pointer, 0 to 180 degrees either way round. The angle here can be
        // negative, hence the larger offset to keep fmod's argument positive. In frame 2 the
        // pointer is at 10; a pixel at -20 gives -30 + 900 = 870, then 150 after fmod, and |150 -
        // 180| = 30, too near to count.
        const double fromPointer = std::abs(std::fmod(angle - frame * 5.0 + 720.0 + 180.0, 360.0) - 180.0);
        if (fromPointer > 60.0) {
          brightestKnob = std::max(brightestKnob, pixel.r);
        }
      }
    }
    EXPECT_LE(brightestKnob, 240);
    EXPECT_GE(brightestKnob, 200) << "frame " << frame << " is not a light knob";
  }
}

struct ToggleCase {
  ArtworkRegion cell;
  Colour frame;
  bool on;
};

TEST_F(SpriteSheetTest, TogglesShowKhakiOffAndBlueOnInTheirFrames) {
  const ToggleCase cases[] = {
      {largeToggleState(0), {24, 47, 39}, false},
      {largeToggleState(1), {49, 21, 50}, true},
      {smallToggleState(0), {24, 47, 39}, false},
      {smallToggleState(1), {49, 21, 50}, true},
  };
  for (const ToggleCase& toggle : cases) {
    const ArtworkRegion c = toggle.cell;
    EXPECT_EQ(at(c.x, c.y), toggle.frame);
    EXPECT_EQ(at(c.right() - 1, c.bottom() - 1), toggle.frame);
    for (int y = c.y + 1; y < c.bottom() - 1; ++y) {
      const Colour face = at(c.x + c.width / 2, y);
      if (toggle.on) {
        EXPECT_TRUE(face.r == 0 && face.g >= 130 && face.g <= 175 && face.b >= 195) << "row " << y;
      } else {
        EXPECT_TRUE(face.r >= 128 && face.r <= 168 && face.g >= face.r && face.b < face.r) << "row " << y;
      }
    }
  }
}

// Mean row of the icon's ink in a range of columns (smaller is higher on screen).
double inkRow(const PixelSurface& sheet, ArtworkRegion icon, int firstColumn, int lastColumn) {
  double rows = 0.0;
  double weight = 0.0;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = firstColumn; x <= lastColumn; ++x) {
      const Colour pixel = colourAt(sheet, icon.x + x, icon.y + y);
      // Full ink has red 215 and weighs 1.0. Pixels at half weight or less, red 107 and below, are
      // ignored as ground or faint edge. One pixel in row 4 at 1.0 and one in row 5 at 0.6 average
      // (4 + 3) / 1.6 = 4.375.
      const double ink = pixel.r / 215.0; // the teal ground has little red
      if (ink > 0.5) {
        rows += y * ink;
        weight += ink;
      }
    }
  }
  return weight > 0.0 ? rows / weight : -1.0;
}

TEST_F(SpriteSheetTest, FilterIconsDrawTheirResponseCurves) {
  // Rows are numbered downward, so a larger mean row is a lower stretch of curve. The columns
  // sample the icon's left, middle and right, and the extra 4 rows demand a clear difference in
  // height.
  const auto left = [&](int t) { return inkRow(sheet(), filterTypeIcon(t), 1, 4); };
  const auto middle = [&](int t) { return inkRow(sheet(), filterTypeIcon(t), 7, 8); };
  const auto right = [&](int t) { return inkRow(sheet(), filterTypeIcon(t), 11, 14); };
  EXPECT_GT(left(0), right(0) + 4) << "high-pass rises to the right";
  EXPECT_LT(left(1) + 4, right(1)) << "low-pass falls to the right";
  EXPECT_LT(middle(2) + 4, std::min(left(2), right(2))) << "band-pass is a hump";
  EXPECT_GT(middle(3), std::max(left(3), right(3)) + 4) << "notch is a dip";
  std::set<std::string> shapes;
  for (int type = 0; type < kFilterTypeCount; ++type) {
    const ArtworkRegion icon = filterTypeIcon(type);
    std::string shape;
    bool fullInk = false;
    for (int y = icon.y; y < icon.bottom(); ++y) {
      for (int x = icon.x; x < icon.right(); ++x) {
        fullInk = fullInk || at(x, y) == (Colour{215, 210, 48});
        shape += at(x, y).r > 100 ? '#' : '.';
      }
    }
    EXPECT_TRUE(fullInk) << "type " << type;
    shapes.insert(shape);
  }
  // Types 0 to 3 have their curves checked above; the fifth only has to contain full ink and
  // differ in shape from the rest.
  EXPECT_EQ(shapes.size(), 5u);
}

TEST_F(SpriteSheetTest, CurveOriginLabelIsASmallYellowZero) {
  const ArtworkRegion label = kCurveOriginLabel;
  for (int y = 0; y < label.height; ++y) {
    for (int x = 0; x < label.width; ++x) {
      const Colour pixel = at(label.x + x, label.y + y);
      // The zero is a box of columns 7 to 9 and rows 2 to 6 with a hole at column 8, rows 3 to 5:
      // 3 * 5 - 3 = 12 yellow pixels. The hole must not be yellow, but the dark blue test applies
      // only outside the box.
      const bool inZero = x >= 7 && x <= 9 && y >= 2 && y <= 6;
      const bool yellow = pixel.r > 200 && pixel.g > 180 && pixel.b < 100;
      if (!inZero) {
        EXPECT_TRUE(pixel.b > pixel.r && pixel.b >= pixel.g && pixel.r < 40)
            << x << "," << y << " is not dark blue";
      }
      EXPECT_EQ(yellow, inZero && !(x == 8 && y >= 3 && y <= 5)) << x << "," << y;
    }
  }
}

// The grid's own pixel at a scope position (rows 0 to 63 of kScopeGrid).
Colour gridAt(const PixelSurface& sheet, int x, int y) {
  return colourAt(sheet, kScopeGrid.x + x, kScopeGrid.y + y);
}

TEST_F(SpriteSheetTest, ScopeGridIsBrightestInTheMiddleWithLinesEveryEighthPixel) {
  // None of these columns and rows is a multiple of 8, so the three samples lie between grid lines
  // and compare the field's own brightness.
  EXPECT_GT(brightness(gridAt(sheet(), 99, 33)), brightness(gridAt(sheet(), 99, 62)) + 20);
  EXPECT_GT(brightness(gridAt(sheet(), 99, 33)), brightness(gridAt(sheet(), 3, 33)) + 20);
  for (int y = 9; y < 56; ++y) {
    // Rows that are multiples of 8 are skipped through the loop condition: there both x and x + 1
    // lie on a horizontal line, and the column line would not stand out.
    for (int x = 40; x < 152 && y % 8 != 0; x += 8) {
      EXPECT_GT(gridAt(sheet(), x, y).b, gridAt(sheet(), x + 1, y).b + 10) << "column " << x << " row " << y;
    }
  }
  for (int y = 8; y < 56; y += 8) {
    EXPECT_GT(gridAt(sheet(), 45, y).b, gridAt(sheet(), 45, y + 1).b + 10) << "row " << y;
  }
}

// Where label ink may be within a band of scope rows: the columns of the stated labels and arrows.
struct LabelBand {
  // Rows and columns are inclusive at both ends.
  int firstRow, lastRow;
  std::vector<std::pair<int, int>> columns;
};

TEST_F(SpriteSheetTest, ScopeGridLabelsAndArrowsStayInTheirColumns) {
  const auto inkAt = [&](int x, int y) {
    const Colour pixel = gridAt(sheet(), x, y);
    return pixel.r > 150; // yellow, white and grey labels; the blue field never reaches this
  };
  const LabelBand bands[] = {
      {0, 5, {{21, 23}, {26, 31}, {160, 166}, {169, 177}, {185, 190}}},
      {56, 60, {{2, 11}, {164, 189}}},
      {1, 22, {{185, 190}}},
  };
  // First each column range has to show some ink, so a missing label fails; the pass over the
  // whole grid afterwards finds ink that lies in no range. Bands may overlap, as the first and
  // third do in rows 1 to 5, and a pixel is allowed if any band admits it.
  for (const LabelBand& band : bands) {
    for (const auto& [first, last] : band.columns) {
      bool inked = false;
      for (int y = band.firstRow; y <= band.lastRow; ++y) {
        for (int x = first; x <= last; ++x) {
          inked = inked || inkAt(x, y);
        }
      }
      EXPECT_TRUE(inked) << "nothing drawn at columns " << first << " to " << last;
    }
  }
  for (int y = 0; y < kScopeGrid.height; ++y) {
    for (int x = 0; x < kScopeGrid.width; ++x) {
      bool allowed = false;
      for (const LabelBand& band : bands) {
        for (const auto& [first, last] : band.columns) {
          allowed = allowed || (y >= band.firstRow && y <= band.lastRow && x >= first && x <= last);
        }
      }
      EXPECT_TRUE(allowed || !inkAt(x, y)) << "label ink at scope " << x << "," << y;
    }
  }
}

TEST_F(SpriteSheetTest, ZoomArrowsHaveUpArrowBoxAndDownArrowRows) {
  const auto rowInked = [&](int y) {
    for (int x = kZoomArrows.x; x < kZoomArrows.right(); ++x) {
      if (at(x, y).r > 150) {
        return true;
      }
    }
    return false;
  };
  for (int y = 65; y <= 86; ++y) {
    // Rows 72 and 79 are blank and separate the shapes: 7 rows of up arrow, 6 of box and 7 of down
    // arrow, 22 rows with the gaps.
    const bool expected = (y >= 65 && y <= 71) || (y >= 73 && y <= 78) || (y >= 80 && y <= 86);
    EXPECT_EQ(rowInked(y), expected) << "row " << y;
  }
  EXPECT_GT(at(187, 65).r, 150) << "the up arrow's tip is at the top";
  EXPECT_GT(at(187, 86).r, 150) << "the down arrow's tip is at the bottom";
  EXPECT_LE(at(185, 65).r, 150);
  EXPECT_LE(at(185, 86).r, 150);
}

TEST_F(SpriteSheetTest, TitlePictureIsAPictureNotTheGrid) {
  std::set<int> colours;
  int differing = 0;
  for (int y = 0; y < kScopeSurface.height; ++y) {
    for (int x = 0; x < kScopeSurface.width; ++x) {
      const Colour pixel = at(x, y);
      // Colour has no ordering, which std::set needs, so the channels are packed into one number:
      // {200, 0, 37} becomes 0xC80025.
      colours.insert(pixel.r << 16 | pixel.g << 8 | pixel.b);
      differing += !(pixel == at(kScopeGrid.x + x, kScopeGrid.y + y));
    }
  }
  EXPECT_GT(colours.size(), 500u);
  EXPECT_GT(differing, kScopeSurface.width * kScopeSurface.height / 2);
}

} // namespace
