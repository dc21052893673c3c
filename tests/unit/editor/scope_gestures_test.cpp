/*
 * Drives the scope area of the editor with simulated presses, moves and ticks, and checks which
 * parameters a gesture changes. The button, the spot pressed and the views switched on decide what
 * a drag edits: filter frequency, mask, curve or zoom. Dragged values are read after a tick, as
 * the plain value and often as its scaled copy in the program slot. Pointer x 16 stands for scope
 * column 0 and x 207 for column 191; positions beyond are held at these ends.
 */
#include "tests/unit/editor/mouse_test_window.h"

#include <string>
#include <vector>

namespace {

constexpr ScreenPoint kPlainScope{100, 70};
constexpr ScreenPoint kZoomUp{203, 44};
constexpr ScreenPoint kBetweenArrows{203, 52};
constexpr ScreenPoint kZoomDown{203, 60};

class ScopeGestures : public MouseTest {
protected:
  void SetUp() override {
    MouseTest::SetUp();
    dismissTitle();
  }

  void showCurveView() {
    hostSets(kScopeTrace, 0.0f);
    hostSets(kScopeCurve, 1.0f);
  }
  void dragTo(int x) {
    move(x, kPlainScope.y);
    tick();
  }
};

// The frequency is the column times 20000 / 191, but at least 20: x 100 is column 84 and gives
// 8795.81, while column 0 gives 20 instead of 0.
TEST_F(ScopeGestures, RightDragSetsTheFilterFrequencyColumnByColumn) {
  struct Case {
    int x;
    float frequency;
  };
  rightPress(kPlainScope.x, kPlainScope.y);
  for (const Case& c :
       {Case{-40, 20.0f}, Case{10, 20.0f}, Case{16, 20.0f}, Case{17, 104.71204f}, Case{18, 209.42408f},
        Case{100, 8795.8114f}, Case{206, 19895.288f}, Case{207, 20000.0f}, Case{400, 20000.0f}}) {
    dragTo(c.x);
    EXPECT_FLOAT_EQ(value(kFilterFreq), c.frequency) << c.x;
    EXPECT_FLOAT_EQ(programSlot(kFilterFreq), c.frequency / 20000.0f) << c.x;
    // The marker is derived anew from the frequency the filter was designed for.
    EXPECT_FLOAT_EQ(value(kFilterMarker), c.frequency * 0.00955f) << c.x;
    // 0.00955 is 191 / 20000, so the marker lands on the dragged column again, except at the lower
    // limit, where 20 gives 0.191.
    EXPECT_FLOAT_EQ(programSlot(kFilterMarker), c.frequency * 0.00955f / 191.0f) << c.x;
  }
  EXPECT_FALSE(editor().readoutShown());
  rightRelease(400, kPlainScope.y);
  dragTo(100);
  EXPECT_FLOAT_EQ(value(kFilterFreq), 20000.0f);
}

// Moving to x 17 would set 104.71 if the press had started a gesture. The spot where the button
// goes down decides, not where the pointer goes later.
TEST_F(ScopeGestures, RightPressStartsNothingOnAnArrowOrOnTheCurveView) {
  rightPress(kZoomUp.x, kZoomUp.y);
  dragTo(17);
  rightRelease(17, kPlainScope.y);
  EXPECT_FLOAT_EQ(value(kFilterFreq), 6492.0f);
  EXPECT_FLOAT_EQ(value(kScopeZoom), 10.0f);
  showCurveView();
  rightPress(kPlainScope.x, kPlainScope.y);
  dragTo(17);
  rightRelease(17, kPlainScope.y);
  EXPECT_FLOAT_EQ(value(kFilterFreq), 6492.0f);
  EXPECT_FLOAT_EQ(value(kCurve), 96.0f);
}

// Mask time is column times zoom, capped at 955, and the marker is the capped time divided by the
// zoom. At zoom 10, x 112 is column 96: 960 is cut to 955 and the marker stops at 95.5, between
// two columns.
TEST_F(ScopeGestures, LeftDragSetsTheMaskWithinTheLongestMask) {
  struct Case {
    float zoom;
    int x;
    float marker;
    float maskTime;
    const char* readout;
  };
  for (const Case& c :
       {Case{10, -30, 0, 0, "1:00;"}, Case{10, 16, 0, 0, "1:00;"}, Case{10, 56, 40, 400, "10:07;"},
        Case{10, 111, 95, 950, "22:54;"}, Case{10, 112, 95.5f, 955, "22:65;"},
        Case{10, 400, 95.5f, 955, "22:65;"}, Case{5, 207, 191, 955, "22:65;"},
        Case{5, 300, 191, 955, "22:65;"}, Case{5, 100, 84, 420, "10:52;"}}) {
    hostSets(kScopeZoom, c.zoom);
    leftPress(kPlainScope.x, kPlainScope.y);
    dragTo(c.x);
    EXPECT_FLOAT_EQ(value(kMaskMarker), c.marker) << c.zoom << " " << c.x;
    EXPECT_FLOAT_EQ(value(kMaskTime), c.maskTime) << c.zoom << " " << c.x;
    EXPECT_FLOAT_EQ(programSlot(kMaskMarker), c.marker / 191.0f) << c.zoom << " " << c.x;
    EXPECT_FLOAT_EQ(programSlot(kMaskTime), c.maskTime / 1000.0f) << c.zoom << " " << c.x;
    EXPECT_TRUE(editor().readoutShown());
    EXPECT_STREQ(editor().readout(), c.readout);
    leftRelease(c.x, kPlainScope.y);
  }
}

// The curve runs against the pointer: it is 191 minus the column, so x 100 picks 107. Dragging
// ends at 191, although the slot is scaled by 192.
TEST_F(ScopeGestures, LeftDragOnTheCurveViewPicksTheCurve) {
  struct Case {
    int x;
    float curve;
  };
  showCurveView();
  leftPress(kPlainScope.x, kPlainScope.y);
  for (const Case& c :
       {Case{3, 191}, Case{16, 191}, Case{17, 190}, Case{100, 107}, Case{207, 0}, Case{400, 0}}) {
    dragTo(c.x);
    EXPECT_FLOAT_EQ(value(kCurve), c.curve) << c.x;
    EXPECT_FLOAT_EQ(programSlot(kCurve), c.curve / 192.0f) << c.x;
  }
  leftRelease(400, kPlainScope.y);
  EXPECT_FLOAT_EQ(value(kMaskTime), 400.0f);
}

TEST_F(ScopeGestures, WithBothViewsOnOneDragSetsMaskAndCurve) {
  hostSets(kScopeCurve, 1.0f);
  leftPress(kPlainScope.x, kPlainScope.y);
  dragTo(46);
  EXPECT_FLOAT_EQ(value(kMaskTime), 300.0f);
  EXPECT_FLOAT_EQ(value(kCurve), 161.0f);
  leftRelease(46, kPlainScope.y);
}

TEST_F(ScopeGestures, WithBothViewsOffADragChangesNothingButRedrawsEveryTick) {
  hostSets(kScopeTrace, 0.0f);
  leftPress(kPlainScope.x, kPlainScope.y);
  dragTo(46);
  const NativeImage before = picture();
  // A note's velocity written behind the editor's back: only a rebuild of the scope shows its bar.
  effect->engine().display.lastVelocity.set(100);
  dragTo(60);
  EXPECT_FLOAT_EQ(value(kMaskTime), 400.0f);
  EXPECT_FLOAT_EQ(value(kCurve), 96.0f);
  EXPECT_FLOAT_EQ(value(kFilterFreq), 6492.0f);
  EXPECT_NE(picture().rgb, before.rgb);
  leftRelease(60, kPlainScope.y);
}

// The press steps at once, then ten ticks pass without a change. From the eleventh on, a tick
// steps again, by 1 three times and then by 2. Downwards the zoom stops at 5. The marker moves to
// 400 / zoom, which keeps the mask time at 400.
TEST_F(ScopeGestures, HeldZoomArrowStepsTheZoomAndKeepsTheMaskTime) {
  struct Case {
    ScreenPoint arrow;
    std::vector<float> zoomAfterEachTick; // the press has stepped once already
  };
  for (const Case& c : {Case{kZoomUp, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12, 13, 14, 16, 18, 20}},
                        Case{kZoomDown, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 8, 7, 6, 5, 5, 5}}}) {
    hostSets(kScopeZoom, 10.0f);
    leftPress(c.arrow.x, c.arrow.y);
    const float afterPress = c.zoomAfterEachTick.front();
    EXPECT_FLOAT_EQ(value(kScopeZoom), afterPress);
    EXPECT_FLOAT_EQ(value(kMaskMarker), 400.0f / afterPress);
    // The readout trails the zoom by one tick: at tick 11 the zoom is 12 while the text still says
    // 11.
    float shown = afterPress;
    for (std::size_t t = 0; t < c.zoomAfterEachTick.size(); ++t) {
      tick();
      const float zoom = c.zoomAfterEachTick[t];
      EXPECT_FLOAT_EQ(value(kScopeZoom), zoom) << "tick " << t + 1;
      EXPECT_FLOAT_EQ(programSlot(kScopeZoom), zoom / 100.0f) << "tick " << t + 1;
      EXPECT_FLOAT_EQ(value(kMaskTime), 400.0f) << "tick " << t + 1;
      EXPECT_FLOAT_EQ(programSlot(kMaskTime), 0.4f) << "tick " << t + 1;
      EXPECT_FLOAT_EQ(value(kMaskMarker), 400.0f / zoom) << "tick " << t + 1;
      EXPECT_EQ(editor().readout(), std::to_string(static_cast<int>(shown))) << "tick " << t + 1;
      shown = zoom;
    }
    leftRelease(c.arrow.x, c.arrow.y);
  }
}

TEST_F(ScopeGestures, TheCellBetweenTheArrowsIsPlainScope) {
  leftPress(kBetweenArrows.x, kBetweenArrows.y);
  EXPECT_FLOAT_EQ(value(kScopeZoom), 10.0f);
  // Column 187 at zoom 10 would be 1870, so the tick puts the mask at its cap although the pointer
  // has not moved.
  tick();
  EXPECT_FLOAT_EQ(value(kMaskTime), 955.0f);
  leftRelease(kBetweenArrows.x, kBetweenArrows.y);
}

} // namespace
