// Checks the committed background: the panel's controls sit where the editor draws them, on the
// pictures that belong under them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/draw/artwork_regions.h"
#include "tests/unit/artwork/committed_bitmaps.h"

namespace {

// These are compared for exact equality, so even a slight recolouring of the picture fails; the
// brightness limits further down leave room for texture.
constexpr Colour kKnobRing{48, 48, 48};
constexpr Colour kKnobCorner{38, 38, 38};
constexpr Colour kDigitBlue{16, 51, 86};

// The sum runs from 0 to 765. Limits are written as 3 * n, where n is the average channel value.
int brightness(Colour c) {
  return c.r + c.g + c.b;
}

class BackgroundTest : public testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no pixel is looked up in a
    // picture of the wrong size.
    ASSERT_EQ(panel().width, kBackgroundWidth);
    ASSERT_EQ(panel().height, kBackgroundHeight);
    ASSERT_EQ(sprites().width, kSpriteSheetWidth);
  }

  static const PixelSurface& panel() { return committedBitmap("background.bmp"); }
  static const PixelSurface& sprites() { return committedBitmap("sprites.bmp"); }
  static Colour at(int x, int y) { return colourAt(panel(), x, y); }
};

const ArtworkPoint kAllKnobs[] = {kKnobRowPositions[0], kKnobRowPositions[1], kKnobRowPositions[2],
                                  kKnobRowPositions[3], kKnobRowPositions[4], kInputGainKnob,
                                  kResonanceKnob};

TEST_F(BackgroundTest, EveryKnobSitsInADarkRingWithDarkCorners) {
  for (const ArtworkPoint knob : kAllKnobs) {
    // The knob's square is 16 pixels wide and covers cx - 8 to cx + 7. The ring points at -10 and
    // +9 are therefore both two pixels outside it, though the offsets differ.
    const int cx = knob.x + 8;
    const int cy = knob.y + 8;
    // Just outside the knob's square, inside the ring.
    for (const ArtworkPoint ring : {ArtworkPoint{cx, cy - 10}, {cx, cy + 9}, {cx - 10, cy}, {cx + 9, cy}}) {
      EXPECT_EQ(at(ring.x, ring.y), kKnobRing) << "knob at " << knob.x << "," << knob.y;
    }
    // The first and last pixels of the square are opposite corners, which a round knob leaves
    // uncovered.
    EXPECT_EQ(at(knob.x, knob.y), kKnobCorner);
    EXPECT_EQ(at(knob.x + 15, knob.y + 15), kKnobCorner);
    // Well outside the ring the panel is light metal again.
    EXPECT_GT(brightness(at(cx + 14, cy)), 3 * 140) << "knob at " << knob.x << "," << knob.y;
  }
}

TEST_F(BackgroundTest, DigitFieldsAreDarkBlueRecessesMatchingTheBlankDigits) {
  for (const DigitFieldArt& field : {kNoteField, kChannelField, kLengthField, kFilterFreqField}) {
    // bottom() and right() are one past the last row and column, so the loops cover the whole
    // recess. The ASSERT stops at the first wrong pixel instead of reporting a whole field.
    for (int y = field.recess.y; y < field.recess.bottom(); ++y) {
      for (int x = field.recess.x; x < field.recess.right(); ++x) {
        ASSERT_EQ(at(x, y), kDigitBlue) << x << "," << y;
      }
    }
    // Both areas are upright rectangles, so if the first and last digit pixels are inside the
    // recess, all the digits are.
    EXPECT_TRUE(field.recess.contains(field.digits.x, field.digits.y) &&
                field.recess.contains(field.digits.right() - 1, field.digits.bottom() - 1));
    // Sunken: darker just above, brighter just below.
    EXPECT_LT(brightness(at(field.recess.x + 4, field.recess.y - 1)), 3 * 130);
    // bottom() is already the first row below the recess, while the row above it needs y - 1.
    EXPECT_GT(brightness(at(field.recess.x + 4, field.recess.bottom())), 3 * 200);
  }
}

TEST_F(BackgroundTest, ScopeWindowShowsTheGridWithoutItsLabels) {
  // Away from the labels and arrows the window is the sprite sheet's clean grid, pixel for pixel.
  int compared = 0;
  // Rows 6 to 55 and columns 0 to 183 give 9200 compared pixels. The label points checked below,
  // in rows 3 and 58, fall outside this range.
  for (int y = 6; y < 56; ++y) {
    for (int x = 0; x < 184; ++x) {
      ASSERT_EQ(at(kScopeWindow.x + x, kScopeWindow.y + y),
                colourAt(sprites(), kScopeGrid.x + x, kScopeGrid.y + y))
          << "scope " << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
  // Where the grid has labels and arrows, the window has none.
  for (const ArtworkPoint label : {ArtworkPoint{22, 3}, {28, 3}, {170, 3}, {187, 3}, {3, 58}, {176, 58}}) {
    EXPECT_LT(at(kScopeWindow.x + label.x, kScopeWindow.y + label.y).r, 120)
        << "label ink at scope " << label.x << "," << label.y;
  }
}

TEST_F(BackgroundTest, PanelIsLightGreyMetalWithADarkOuterEdge) {
  for (int x = 0; x < kBackgroundWidth; ++x) {
    EXPECT_LT(brightness(at(x, 0)), 3 * 40);
    EXPECT_LT(brightness(at(x, kBackgroundHeight - 1)), 3 * 40);
  }
  for (int y = 0; y < kBackgroundHeight; ++y) {
    EXPECT_LT(brightness(at(0, y)), 3 * 40);
    EXPECT_LT(brightness(at(kBackgroundWidth - 1, y)), 3 * 40);
  }
  // Open metal between the boxes: light, grey and brushed (not one flat colour).
  int distinct = 0;
  // This is also the first pixel the loop visits, so the first pass adds nothing and 60 rows can
  // give at most 59 changes.
  Colour previous = at(5, 40);
  for (int y = 40; y < 100; ++y) {
    const Colour metal = at(5, y);
    EXPECT_GT(brightness(metal), 3 * 170);
    // Red and blue close together keep the metal from looking warm or cold.
    EXPECT_LE(std::abs(metal.r - metal.b), 12);
    // Counts changes from the row above, not different colours: two shades in alternate rows would
    // count each time.
    distinct += !(metal == previous);
    previous = metal;
  }
  EXPECT_GT(distinct, 20);
}

// The text is not read from the picture. Its length sets how much ink is expected, and it names
// the case when a check fails.
struct LabelCase {
  std::string label;
  ArtworkRegion band; // where its dark capitals are printed
};

TEST_F(BackgroundTest, LabelsAreDarkCapitalsBesideTheirControls) {
  const LabelCase labels[] = {
      {"NOTE", {18, 8, 28, 5}},      {"CHAN.", {58, 8, 28, 5}},    {"LENGTH", {98, 8, 28, 5}},
      {"T C M", {144, 8, 24, 5}},    {"GAIN", {20, 110, 24, 5}},   {"THRESH", {48, 110, 32, 5}},
      {"P.SCAN", {88, 110, 32, 5}},  {"SLOPE", {128, 110, 32, 5}}, {"HEADROOM", {164, 110, 40, 5}},
      {"IN GAIN", {28, 150, 24, 5}}, {"IN", {16, 164, 12, 8}},     {"M S T", {64, 152, 24, 5}},
      {"FILTER", {104, 152, 40, 5}}, {"HZ", {114, 170, 20, 6}},    {"RES", {156, 150, 24, 5}},
      {"TYPE", {188, 152, 24, 5}},
  };
  for (const LabelCase& label : labels) {
    int dark = 0;
    for (int y = label.band.y; y < label.band.bottom(); ++y) {
      for (int x = label.band.x; x < label.band.right(); ++x) {
        // The comparison adds 1 for a pixel whose channels average below 60.
        dark += brightness(at(x, y)) < 3 * 60;
      }
    }
    // Three dark pixels are asked for per character, spaces and dots included: "NOTE" needs 12 of
    // the 140 pixels in its 28 by 5 band, and "CHAN." needs 15.
    EXPECT_GE(dark, 3 * static_cast<int>(label.label.size())) << label.label;
  }
}

TEST_F(BackgroundTest, FilterTypeBoxAndBadgeAreDarkBluePictures) {
  const ArtworkRegion box = kFilterTypeBox;
  const Colour centre = at(box.x + 8, box.y + 8);
  // Blue has to lead red by more than 30, so a dark grey box would fail even though it is dark
  // enough.
  EXPECT_TRUE(centre.b > centre.r + 30 && brightness(centre) < 3 * 80);
  int blue = 0;
  // The outer 3 pixels on each side are left out, so the badge's edge does not count.
  for (int y = kBadge.y + 3; y < kBadge.bottom() - 3; ++y) {
    for (int x = kBadge.x + 3; x < kBadge.right() - 3; ++x) {
      blue += at(x, y).b > at(x, y).r + 20;
    }
  }
  // The 6 is the margin of 3 taken from both sides; it must change with the loop bounds, or the
  // half would be of another area.
  EXPECT_GT(blue, (kBadge.width - 6) * (kBadge.height - 6) / 2);
}

} // namespace
