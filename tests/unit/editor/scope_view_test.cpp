/*
 * Paints the editor's scope from values put straight into the parameter table and the engine's
 * display data, and compares the pixels with fixed colours, the background grid or pieces of the
 * artwork. A test stores its inputs first, then calls showScope or paintScope, then reads the
 * picture. ScopeView holds the trace view and the parts drawn in either view; CurveView builds on
 * it and switches to the velocity curve. Rows count downwards, with 63 at the bottom.
 */
#include "editor/draw/scope_view.h"

#include "open_editor.h"

#include <limits>

namespace {

constexpr COLORREF kEnvelopeGreen = RGB(51, 255, 0);
constexpr COLORREF kCurveRed = RGB(200, 0, 37);

// The trace view with nothing on it but what a test puts there: markers and readout out of the way.
class ScopeView : public OpenEditor {
protected:
  void SetUp() override {
    OpenEditor::SetUp();
    // 1000 lies beyond the 192 columns, and a marker out there is not drawn.
    setValue(kFilterMarker, 1000);
    setValue(kMaskMarker, 1000);
  }

  void fillLevels(float level) {
    for (int x = 0; x < kScopeColumns; ++x) {
      display().capture.levelTrace[x].set(level);
    }
  }

  // Whether scope column x shows rows top to bottom - 1 of a 1-pixel sprite column starting at
  // source row sourceTop.
  ::testing::AssertionResult columnShows(int x, int top, int bottom, int sourceX, int sourceTop) const {
    return scopeShowsSprite({sourceX, sourceTop, 1, bottom - top}, x, top);
  }
};

// The olive part is peak scan divided by zoom, cut to whole columns: 512 / 5 gives 102. A zoom of
// 0 makes the full width olive. The edge itself is compared in the 102 case; in the others it is
// skipped and column 100 tells the colour.
TEST_F(ScopeView, LevelBarsAreOliveInsideThePeakScanWindow) {
  struct Case {
    float peakScan;
    float zoom;
    int oliveColumns;
  };
  for (const Case c : {Case{120, 10, 12}, Case{512, 5, 102}, Case{0, 10, 0}, Case{120, 0, 192}}) {
    setValue(kPeakScan, c.peakScan);
    setValue(kScopeZoom, c.zoom);
    fillLevels(1.0f);
    showScope();
    for (int x : {c.oliveColumns - 1, c.oliveColumns, 100}) {
      if (x < 20 || x >= 185) {
        continue; // under the lamps and the arrows
      }
      const int source = x < c.oliveColumns ? kTraceScanColumn.x : kTraceColumn.x;
      // Row 10 is just below the velocity bar and the margin bar. A level bar's top shows source
      // row 3 whatever its height, so with the top at row 0, row 10 shows source row 13.
      EXPECT_TRUE(columnShows(x, 10, kScopeBottomRow, source, 13)) << "column " << x << " zoom " << c.zoom;
      EXPECT_EQ(scopePixel(x, kScopeBottomRow), kEnvelopeGreen);
    }
  }
}

TEST_F(ScopeView, ABarRisesFromRow62ToItsLevel) {
  struct Case {
    float level;
    int top; // first row of the bar; 63 = no bar
  };
  const int x = 100;
  // Levels above 1 fill the column. A negative level, NaN and a level as small as 1/64 leave it
  // without a bar.
  for (const Case c : {Case{1.0f, 0}, Case{5.0f, 0}, Case{0.5f, 32}, Case{1.0f / 64, 63}, Case{-1, 63},
                       Case{std::numeric_limits<float>::quiet_NaN(), 63}}) {
    display().capture.levelTrace[x].set(c.level);
    showScope();
    if (c.top < kScopeBottomRow) {
      EXPECT_TRUE(columnShows(x, c.top, kScopeBottomRow, kTraceColumn.x, 3)) << c.level;
      if (c.top > 0) {
        EXPECT_EQ(scopePixel(x, c.top - 1), gridPixel(x, c.top - 1)) << c.level;
      }
    } else {
      EXPECT_EQ(scopePixel(x, 40), gridPixel(x, 40)) << c.level;
    }
  }
}

TEST_F(ScopeView, TheEnvelopeIsOneGreenPixelPerColumn) {
  const int x = 120;
  struct Case {
    float envelope;
    int row;
  };
  for (const Case c : {Case{0, 63}, Case{0.5f, 32}, Case{1, 0}, Case{3, 0}, Case{-2, 63}}) {
    display().capture.envelopeTrace[x].set(c.envelope);
    showScope();
    EXPECT_EQ(scopePixel(x, c.row), kEnvelopeGreen) << c.envelope;
    const int other = c.row == 0 ? 1 : c.row - 1;
    EXPECT_EQ(scopePixel(x, other), gridPixel(x, other));
  }
}

// The bar starts at column 16; zero, negative and NaN margins give it the full width of 161. The
// scale is not linear: a margin of 1/2048 still fills 77 columns.
TEST_F(ScopeView, TheMarginBarGrowsAsTheMarginFalls) {
  struct Case {
    float margin;
    int width;
  };
  for (const Case c : {Case{1.0f, 1}, Case{0.0f, 161}, Case{-3.0f, 161},
                       Case{std::numeric_limits<float>::quiet_NaN(), 161}, Case{0.00048828125f, 77}}) {
    engine().display.triggerMargin.set(c.margin);
    showScope();
    // Its first column lies under the lamps' line.
    EXPECT_TRUE(scopeShowsSprite({kMarginBarStrip.x + 1, kMarginBarStrip.y, c.width - 1, 2}, 17, 8))
        << c.margin;
    EXPECT_EQ(scopePixel(16 + c.width, 8), gridPixel(16 + c.width, 8)) << c.margin;
  }
}

TEST_F(ScopeView, MarkersAreLinesOverRows0To62) {
  setValue(kFilterMarker, 0);
  setValue(kMaskMarker, 191);
  showScope();
  for (int y = 0; y < kScopeBottomRow; ++y) {
    ASSERT_EQ(scopePixel(0, y), kBlack) << y;
    ASSERT_EQ(scopePixel(191, y), kWhite) << y;
  }
  // The markers stop one row above the bottom, so the envelope at 0 stays visible beneath them.
  EXPECT_EQ(scopePixel(0, kScopeBottomRow), kEnvelopeGreen);
}

// A marker beyond the axis is left out rather than pinned to an edge it does not stand for.
TEST_F(ScopeView, MarkersBeyondTheAxisAreLeftOut) {
  for (float column : {192.0f, 200.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    setValue(kMaskMarker, column);
    setValue(kFilterMarker, column);
    showScope();
    for (int x : {0, 100, 191}) {
      EXPECT_EQ(scopePixel(x, 40), gridPixel(x, 40)) << column;
    }
  }
}

// The indicator's value sets the length of its lamp: 1.0 fills columns 16 to 80, and 0 still
// leaves column 16. Idle lamps therefore join into the line over rows 1 to 62.
TEST_F(ScopeView, LampsShowTheLastStrokesPolarity) {
  engine().display.hitIndicators[0].set(1.0f);
  showScope();
  for (int y = 1; y <= 16; ++y) {
    EXPECT_EQ(scopePixel(16, y), kWhite);
    EXPECT_EQ(scopePixel(80, y), kWhite);
    EXPECT_NE(scopePixel(81, y), kWhite);
  }
  engine().display.hitIndicators[0].set(0.0f);
  paintScope();
  for (int y = 1; y <= 62; ++y) {
    EXPECT_EQ(scopePixel(16, y), kWhite) << y;
    EXPECT_EQ(scopePixel(17, y), gridPixel(17, y)) << y;
  }
  EXPECT_NE(scopePixel(16, 63), kWhite);
  engine().display.hitIndicators[2].set(
      1e9f); // only a host-side fault could give this; the lamp ends at the edge
  paintScope();
  EXPECT_EQ(scopePixel(191, 40), kWhite);
}

TEST_F(ScopeView, TheVelocityBarBeforeTheFirstNoteIsOnePixel) {
  showScope();
  EXPECT_TRUE(scopeShowsSprite({kVelocityBarStrip.x, 0, 1, 2}, kVelocityAxisX, 1));
  EXPECT_EQ(scopePixel(kVelocityAxisX + 1, 1), gridPixel(kVelocityAxisX + 1, 1));
  // The bar is one column wider than the velocity, so 127 fills 128 columns; 5000 is held to the
  // same width.
  engine().display.lastVelocity.set(127);
  paintScope();
  EXPECT_TRUE(scopeShowsSprite({kVelocityBarStrip.x, 0, 128, 2}, kVelocityAxisX, 1));
  engine().display.lastVelocity.set(5000);
  paintScope();
  EXPECT_TRUE(scopeShowsSprite({kVelocityBarStrip.x, 0, 128, 2}, kVelocityAxisX, 1));
  EXPECT_EQ(scopePixel(kVelocityAxisX + 128, 1), gridPixel(kVelocityAxisX + 128, 1));
}

TEST_F(ScopeView, BothViewsOffShowTheGridWithTheLampsBarAndArrows) {
  setValue(kScopeTrace, 0);
  setValue(kScopeCurve, 0);
  fillLevels(1.0f);
  showScope();
  for (int y = 0; y < kScopeRows; ++y) {
    for (int x = 0; x < kScopeColumns; ++x) {
      const bool lamp = x == 16 && y >= 1 && y <= 62;
      const bool bar = x == kVelocityAxisX && (y == 1 || y == 2);
      if (!lamp && !bar) {
        ASSERT_EQ(scopePixel(x, y), gridPixel(x, y)) << x << ", " << y;
      }
    }
  }
}

class CurveView : public ScopeView {
protected:
  void showCurve(float curve) {
    setValue(kScopeTrace, 0);
    setValue(kScopeCurve, 1);
    setValue(kCurve, curve);
    showScope();
  }
  // Two neighbouring velocities share a row: 0 and 1 lie on row 63, 126 and 127 on row 0.
  static int lineRow(int v) { return 63 - v / 2; }
};

TEST_F(CurveView, TheMiddleCurveIsTheStraightLine) {
  showCurve(96);
  for (int v = 3; v < 128; ++v) {
    // The curve is kept off row 0, so the top two velocities are drawn on row 1.
    const int row = v >= 126 ? 1 : lineRow(v);
    EXPECT_EQ(scopePixel(kVelocityAxisX + v, row), kCurveRed) << v;
    EXPECT_EQ(scopePixel(kVelocityAxisX + v, row + 1), gridPixel(kVelocityAxisX + v, row + 1)) << v;
  }
}

// The curve runs along row 62 and the gap up to the straight line is filled. The fill is aligned
// with the bottom of its sprite: velocity 95 has its line at row 16, so the last 47 sprite rows
// are shown, ending in the red curve pixel.
TEST_F(CurveView, TheSoftestCurveLiesBelowTheLine) {
  engine().display.lastRawVelocity.set(120); // the stroke's dash out of the way
  showCurve(0);
  for (int v = 2; v <= 95; ++v) {
    const int x = kVelocityAxisX + v;
    const int height = 62 - lineRow(v) + 1;
    EXPECT_TRUE(columnShows(x, lineRow(v), 63, kCurveBelowColumn.x, kCurveBelowColumn.bottom() - height))
        << v;
    EXPECT_EQ(scopePixel(x, 62), kCurveRed) << v;
  }
  for (int v : {0, 1}) {
    EXPECT_EQ(scopePixel(kVelocityAxisX + v, 63), kCurveRed) << v;
  }
}

// Here the fill hangs from the curve at row 1 down to the straight line, so it is aligned with the
// top of its sprite: velocity 32 shows 47 rows.
TEST_F(CurveView, TheHardestCurveLiesAboveTheLine) {
  showCurve(192);
  for (int v = 32; v <= 125; ++v) {
    const int x = kVelocityAxisX + v;
    EXPECT_EQ(scopePixel(x, 1), kCurveRed) << v;
    EXPECT_TRUE(columnShows(x, 1, lineRow(v) + 1, kCurveAboveColumn.x, kCurveAboveColumn.y)) << v;
  }
}

// The dash moves one column per raw velocity from column 31, at the height the selected curve
// gives: raw 100 is column 131. Raw 900 is held to 127, column 158, for both the position and the
// table lookup.
TEST_F(CurveView, TheLastStrokeIsADashOnTheCurve) {
  showCurve(96);
  EXPECT_TRUE(scopeShowsSprite(kMarkerDash, 31, 63 - engine().velocityCurves[96][0] / 2));
  engine().display.lastRawVelocity.set(100);
  const int dm = engine().velocityCurves[96][100];
  paintScope();
  EXPECT_TRUE(scopeShowsSprite(kMarkerDash, 131, 63 - dm / 2));
  engine().display.lastRawVelocity.set(900); // beyond the table: the last raw velocity there is
  paintScope();
  EXPECT_TRUE(scopeShowsSprite(kMarkerDash, 158, 63 - engine().velocityCurves[96][127] / 2));
}

TEST_F(CurveView, CurvesBeyondTheTableShowTheNearestOne) {
  showCurve(192);
  const COLORREF atHardest = scopePixel(kVelocityAxisX + 60, 1);
  showCurve(5000);
  EXPECT_EQ(scopePixel(kVelocityAxisX + 60, 1), atHardest);
  // NaN is drawn like the softest curve here, whereas readBlockSettings turns it into curve 96.
  showCurve(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(scopePixel(kVelocityAxisX + 60, 62), kCurveRed);
}

} // namespace
