/*
 * Drives the open editor with mouse messages and timer ticks, then reads back the parameter
 * values, the normalised program slots, the readout and the drawn picture. A press starts a
 * gesture and a release ends it. Number fields step at the press itself and repeat on later ticks,
 * while toggles and knobs change only at a tick, so their tests must call tick() before reading a
 * value. Every test builds a new effect, so the starting values (note 36, channel 10, threshold
 * 22) do not depend on test order.
 */
#include "tests/unit/editor/editor_internals.h"
#include "tests/unit/editor/mouse_test_window.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr ScreenPoint kNoteField{20, 20};
constexpr ScreenPoint kChannelField{60, 20};
// Lies on no control, so moving here ends a hover without starting another.
constexpr ScreenPoint kBarePanel{4, 4};

class MouseGestures : public MouseTest {};

TEST_F(MouseGestures, LeftHoldOnNoteStepsAtOncePausesThenSpeedsUp) {
  ASSERT_FLOAT_EQ(value(kNote), 36.0f);
  leftPress(kNoteField.x, kNoteField.y);
  EXPECT_FLOAT_EQ(value(kNote), 35.0f);
  // The host's slot is updated with the edit itself, as a fraction of the maximum: 35 / 127.
  EXPECT_FLOAT_EQ(programSlot(kNote), 35.0f / 127.0f);
  // Ten ticks of pause, then steps of 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5 down to the minimum.
  const std::vector<float> afterEachTick = {35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 34, 33,
                                            32, 30, 28, 26, 23, 20, 17, 13, 9,  5,  0,  0};
  // Tick 11 is the first to step, and the step grows by 1 after every third one. Tick 23 takes 5
  // from 5 and lands on 0, and tick 24 shows that the value then stays there.
  for (std::size_t t = 0; t < afterEachTick.size(); ++t) {
    tick();
    EXPECT_FLOAT_EQ(value(kNote), afterEachTick[t]) << "tick " << t + 1;
  }
  EXPECT_FLOAT_EQ(programSlot(kNote), 0.0f);
}

TEST_F(MouseGestures, RightHoldOnNoteRisesToTheMaximumAndReleaseStopsIt) {
  hostSets(kNote, 120.0f);
  rightPress(kNoteField.x, kNoteField.y);
  EXPECT_FLOAT_EQ(value(kNote), 121.0f);
  tick(10);
  EXPECT_FLOAT_EQ(value(kNote), 121.0f);
  // Ticks 11 to 13 add 1 each, giving 124. The next three add 2 each and would reach 130, so the
  // last of them must stop at 127.
  tick(3);
  EXPECT_FLOAT_EQ(value(kNote), 124.0f);
  tick(3);
  EXPECT_FLOAT_EQ(value(kNote), 127.0f);
  rightRelease(kNoteField.x, kNoteField.y);
  // A new value from the host makes a repeat that is still running visible, since at 127 it could
  // not rise any further.
  hostSets(kNote, 60.0f);
  tick(30);
  EXPECT_FLOAT_EQ(value(kNote), 60.0f);
}

TEST_F(MouseGestures, ReleaseStopsTheRepeat) {
  leftPress(kChannelField.x, kChannelField.y);
  // The press takes 10 to 9 and the ten-tick pause holds it there; ticks 11 and 12 bring it to 7.
  tick(12);
  EXPECT_FLOAT_EQ(value(kChannel), 7.0f);
  leftRelease(kChannelField.x, kChannelField.y);
  tick(30);
  EXPECT_FLOAT_EQ(value(kChannel), 7.0f);
  EXPECT_FLOAT_EQ(programSlot(kChannel), 7.0f / 16.0f);
}

TEST_F(MouseGestures, ToggleFlipsAtTheFirstTickAndOnlyOncePerPress) {
  struct Case {
    int control;
    ScreenPoint at;
  };
  for (const Case& c :
       {Case{kScopeTrace, {146, 18}}, Case{kScopeCurve, {154, 18}}, Case{kMute, {162, 18}},
        Case{kMonitorMute, {66, 170}}, Case{kMonitorSource, {74, 162}}, Case{kMonitorTrigger, {82, 175}}}) {
    const float before = value(c.control);
    leftPress(c.at.x, c.at.y);
    // Unlike a number field, a toggle does not change at the press, only at the tick that follows.
    EXPECT_FLOAT_EQ(value(c.control), before) << c.control;
    tick();
    const float flipped = 1.0f - before;
    EXPECT_FLOAT_EQ(value(c.control), flipped) << c.control;
    // Fifteen more ticks run past the pause after which a number field would repeat, so a toggle
    // that repeated would flip back here.
    tick(15);
    EXPECT_FLOAT_EQ(value(c.control), flipped) << c.control;
    EXPECT_FLOAT_EQ(programSlot(c.control), flipped) << c.control;
    leftRelease(c.at.x, c.at.y);
    // A second press flips the control back, which shows that the release armed it again.
    leftPress(c.at.x, c.at.y);
    tick(3);
    EXPECT_FLOAT_EQ(value(c.control), before) << c.control;
    leftRelease(c.at.x, c.at.y);
  }
}

TEST_F(MouseGestures, RightPressOnAToggleOrAKnobChangesNothing) {
  // The third point lies to the right of the threshold knob's centre, where a left press would set
  // 192 rather than leave 22.
  for (const ScreenPoint& at : {ScreenPoint{146, 18}, ScreenPoint{66, 170}, ScreenPoint{70, 128}}) {
    rightPress(at.x, at.y);
    tick(20);
    rightRelease(at.x, at.y);
  }
  EXPECT_FLOAT_EQ(value(kScopeTrace), 1.0f);
  EXPECT_FLOAT_EQ(value(kMonitorMute), 1.0f);
  EXPECT_FLOAT_EQ(value(kThreshold), 22.0f);
}

// A knob and the window position its angle is measured around. The centres sit 8 pixels inside the
// knobs' 16 by 16 hit rectangles, so offsets of up to 7 pixels still press the same knob.
struct KnobCase {
  int control;
  ScreenPoint centre;
};

constexpr KnobCase kKnobs[] = {{kVelocityGain, {32, 128}}, {kThreshold, {64, 128}}, {kPeakScan, {104, 128}},
                               {kSlope, {144, 128}},       {kHeadroom, {184, 128}}, {kInputGain, {40, 168}},
                               {kResonance, {168, 168}}};

// The fraction is linear in the ratio of the smaller offset to the larger one within each eighth
// of a turn, not in the true angle. At (-6, 3) the ratio is 0.5, giving 0.25 - 0.125 * 0.5 =
// 0.1875, where the true angle would give about 0.176.
TEST_F(MouseGestures, KnobFollowsThePointerAngleAroundAWholeTurn) {
  struct Position {
    int dx, dy;
    float fractionOfMaximum;
  };
  // Clockwise from the bottom on the left; the diagonals are the middles of the quadrants.
  constexpr Position kPositions[] = {
      {-5, 5, 0.125f}, {-6, 3, 0.1875f}, {-7, 0, 0.25f}, {-5, -5, 0.375f}, {0, -7, 0.5f},
      {5, -5, 0.625f}, {7, 0, 0.75f},    {5, 5, 0.875f}, {0, 7, 1.0f},     {-6, -3, 0.3125f},
  };
  for (const KnobCase& knob : kKnobs) {
    const float maximum = effect->parameters().maximum(knob.control);
    for (const Position& p : kPositions) {
      leftPress(knob.centre.x + p.dx, knob.centre.y + p.dy);
      tick();
      EXPECT_FLOAT_EQ(value(knob.control), p.fractionOfMaximum * maximum)
          << "knob " << knob.control << " at " << p.dx << ", " << p.dy;
      EXPECT_FLOAT_EQ(programSlot(knob.control), p.fractionOfMaximum) << "knob " << knob.control;
      // The release matters between positions: without it the next press would be ignored, and the
      // end stop could carry over from one position to the next.
      leftRelease(knob.centre.x + p.dx, knob.centre.y + p.dy);
    }
  }
}

TEST_F(MouseGestures, KnobDragFollowsThePointerOutsideTheWindowWithSignedPositions) {
  struct Step {
    ScreenPoint at;
    float expected;
  };
  leftPress(25, 128);
  tick();
  EXPECT_FLOAT_EQ(value(kVelocityGain), 25.0f);
  // Coordinates travel as 16-bit halves of lParam: -200 read as unsigned would be 65336, far to
  // the right, and would give 75 instead of 25. The last step points to the lower left, about 12.6
  // by its angle alone, but coming from the right it crosses the gap below the centre and is held
  // at 100.
  for (const Step& s : {Step{{-200, 128}, 25.0f}, Step{{-300, -204}, 37.5f}, Step{{32, -300}, 50.0f},
                        Step{{32000, 128}, 75.0f}, Step{{-32000, 32000}, 100.0f}}) {
    move(s.at.x, s.at.y);
    tick();
    EXPECT_FLOAT_EQ(value(kVelocityGain), s.expected) << s.at.x << ", " << s.at.y;
  }
  leftRelease(-32000, 32000);
}

TEST_F(MouseGestures, KnobEndStopsHoldAcrossTheGapBelowTheCentre) {
  const float maximum = effect->parameters().maximum(kThreshold);
  // What one pixel beside the vertical is worth seven pixels from the centre. With a maximum of
  // 256 it is 256 * 0.125 / 7, about 4.57, so (63, 135) reads 4.57 and (65, 135) reads 251.43.
  const float seventhOfHalfQuarter = maximum * 0.125f / 7.0f;
  struct Step {
    ScreenPoint at;
    float expected;
  };
  // From the bottom end on the left across to the right: held at 0 until back on the left.
  leftPress(63, 135);
  tick();
  EXPECT_FLOAT_EQ(value(kThreshold), seventhOfHalfQuarter);
  // Straight above the centre still counts as held, so (64, 100) gives 0 and not half the range.
  // Only a position on the left, such as (57, 129), lets the knob follow again, at 64 - 4.57.
  for (const Step& s : {Step{{66, 135}, 0.0f}, Step{{71, 122}, 0.0f}, Step{{64, 100}, 0.0f},
                        Step{{57, 129}, maximum * 0.25f - seventhOfHalfQuarter}}) {
    move(s.at.x, s.at.y);
    tick();
    EXPECT_FLOAT_EQ(value(kThreshold), s.expected) << s.at.x << ", " << s.at.y;
  }
  leftRelease(57, 129);
  // From the top end on the right across to the left: held at the maximum until back on the right.
  leftPress(65, 135);
  tick();
  EXPECT_FLOAT_EQ(value(kThreshold), maximum - seventhOfHalfQuarter);
  for (const Step& s : {Step{{62, 135}, maximum}, Step{{57, 122}, maximum},
                        Step{{71, 129}, maximum * 0.75f + seventhOfHalfQuarter}}) {
    move(s.at.x, s.at.y);
    tick();
    EXPECT_FLOAT_EQ(value(kThreshold), s.expected) << s.at.x << ", " << s.at.y;
  }
  leftRelease(71, 129);
}

TEST_F(MouseGestures, OnlyTheLeftReleaseFreesTheEndStop) {
  leftPress(63, 135);
  tick();
  // The right release ends the gesture but keeps the remembered side of the knob. The next press,
  // at (71, 128), therefore looks like a crossing from the left end and reads 0; after a left
  // release the same press reads 192.
  rightRelease(63, 135);
  leftPress(71, 128);
  tick();
  EXPECT_FLOAT_EQ(value(kThreshold), 0.0f);
  leftRelease(71, 128);
  leftPress(71, 128);
  tick();
  EXPECT_FLOAT_EQ(value(kThreshold), 192.0f);
  leftRelease(71, 128);
}

TEST_F(MouseGestures, PointerOnTheKnobCentreKeepsTheValueWithinRange) {
  // Both offsets are 0 here, so there is no angle to read and the value has to stay as it was.
  leftPress(64, 128);
  tick(3);
  EXPECT_FLOAT_EQ(value(kThreshold), 22.0f);
  leftRelease(64, 128);
  // The host sends 300 / 256, about 1.17, which is above the normalised range. Even with no angle
  // to follow, the drag must leave the value at 256 and the slot at 1.
  hostSets(kThreshold, 300.0f);
  leftPress(64, 128);
  tick();
  EXPECT_FLOAT_EQ(value(kThreshold), 256.0f);
  EXPECT_FLOAT_EQ(programSlot(kThreshold), 1.0f);
  leftRelease(64, 128);
}

TEST_F(MouseGestures, HoverOverAKnobOrTheBadgeShowsItsValue) {
  effect->parameters().setValue(kBlockCount, 64.0f);
  struct Case {
    ScreenPoint at;
    const char* text;
  };
  for (const Case& c : {Case{{64, 128}, "22"}, Case{{168, 168}, "680"}, Case{{104, 128}, "3:72;"},
                        Case{{190, 20}, "64:00;"}}) {
    // Going back to the bare panel first hides the readout of the previous case, so each text must
    // come from its own hover.
    move(kBarePanel.x, kBarePanel.y);
    EXPECT_FALSE(editor().readoutShown());
    move(c.at.x, c.at.y);
    EXPECT_TRUE(editor().readoutShown()) << c.text;
    EXPECT_STREQ(editor().readout(), c.text);
  }
  // A number field, the scope and positions beyond two window edges all have to hide the readout.
  for (const ScreenPoint& off :
       {kNoteField, ScreenPoint{100, 70}, ScreenPoint{-5, 128}, ScreenPoint{300, 20}}) {
    move(64, 128);
    move(off.x, off.y);
    EXPECT_FALSE(editor().readoutShown()) << off.x << ", " << off.y;
  }
}

TEST_F(MouseGestures, MovesDuringADragDoNotHideTheReadout) {
  move(32, 128);
  leftPress(32, 128);
  // The pointer leaves the knob while the button is down, so the gesture, not the position, keeps
  // the readout up. The release on the bare panel then hides it without a further move.
  move(kBarePanel.x, kBarePanel.y);
  EXPECT_TRUE(editor().readoutShown());
  tick();
  EXPECT_TRUE(editor().readoutShown());
  leftRelease(kBarePanel.x, kBarePanel.y);
  EXPECT_FALSE(editor().readoutShown());
}

TEST_F(MouseGestures, KnobDragShowsTheValueFromBeforeEachStep) {
  leftPress(71, 128);
  // Each tick writes the readout before it stores the new value: the first shows 22 while setting
  // 192, and the second shows 192.
  tick();
  EXPECT_STREQ(editor().readout(), "22");
  tick();
  EXPECT_STREQ(editor().readout(), "192");
  leftRelease(71, 128);
}

TEST_F(MouseGestures, ASecondPressDuringAGestureIsIgnored) {
  leftPress(kNoteField.x, kNoteField.y);
  rightPress(kNoteField.x, kNoteField.y);
  EXPECT_FLOAT_EQ(value(kNote), 35.0f);
  // The channel would step at the press, while the toggle and the knob would need a tick, so both
  // the presses and the 30 ticks have to pass before the three are checked.
  leftPress(kChannelField.x, kChannelField.y);
  rightPress(kChannelField.x, kChannelField.y);
  leftPress(146, 18);
  leftPress(64, 128);
  tick(30);
  EXPECT_LT(value(kNote), 35.0f);
  EXPECT_FLOAT_EQ(value(kChannel), 10.0f);
  EXPECT_FLOAT_EQ(value(kScopeTrace), 1.0f);
  EXPECT_FLOAT_EQ(value(kThreshold), 22.0f);
  leftRelease(kNoteField.x, kNoteField.y);
}

TEST_F(MouseGestures, EitherReleaseEndsTheGestureAndTheCapture) {
  leftPress(kNoteField.x, kNoteField.y);
  EXPECT_EQ(GetCapture(), editor().window());
  // The button released need not be the one pressed. The capture is checked as well, since a
  // window that kept it would go on receiving the mouse.
  rightRelease(kNoteField.x, kNoteField.y);
  EXPECT_EQ(GetCapture(), nullptr);
  tick(30);
  EXPECT_FLOAT_EQ(value(kNote), 35.0f);
  rightPress(kNoteField.x, kNoteField.y);
  EXPECT_EQ(GetCapture(), editor().window());
  leftRelease(kNoteField.x, kNoteField.y);
  EXPECT_EQ(GetCapture(), nullptr);
  tick(30);
  EXPECT_FLOAT_EQ(value(kNote), 36.0f);
}

TEST_F(MouseGestures, CodesOutsideTheGestureTableOnlyRepaint) {
  dismissTitle();
  // The codes are written straight into the editor, without a press. The negative ones matter
  // because a signed byte used as an index would read before the start of a table.
  for (int code : {41, 64, 127, -1, -128}) {
    float before[kParameterCount];
    for (int i = 0; i < kParameterCount; ++i) {
      before[i] = programSlot(i);
    }
    EditorInternals::setGesture(editor(), static_cast<std::int8_t>(code));
    tick(3);
    for (int i = 0; i < kParameterCount; ++i) {
      EXPECT_EQ(programSlot(i), before[i]) << "code " << code << " parameter " << i;
    }
  }
}

TEST_F(MouseGestures, EveryOpenBuildsTheHitMapsAnew) {
  editor().close();
  std::uint8_t* controls = EditorInternals::controlMap(editor());
  std::uint8_t* pages = EditorInternals::pageMaps(editor());
  // With no control anywhere, the press on the note field below would do nothing unless open()
  // rebuilt the map. The page maps get a button in every cell for the same reason.
  std::fill(controls, controls + kControlMapSize, kControlNone);
  std::fill(pages, pages + kPageMapsSize, kPageItemZoomDown);
  ASSERT_TRUE(editor().open(parent));
  leftPress(kNoteField.x, kNoteField.y);
  EXPECT_FLOAT_EQ(value(kNote), 35.0f);
  leftRelease(kNoteField.x, kNoteField.y);
  EXPECT_EQ(editor().pageItemAt(0, 100, 70), kPageItemScope);
}

TEST_F(MouseGestures, MovesSetTheArrowCursor) {
  // Clearing the cursor first means the arrow found afterwards can only have been set by the move.
  SetCursor(nullptr);
  move(kBarePanel.x, kBarePanel.y);
  EXPECT_EQ(nativeCurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(MouseGestures, PressesOnTheTitlePictureDoNothingAndItsReleaseDismissesIt) {
  // The move and the tick bring the title onto the window before its picture is taken as the
  // reference.
  move(100, 70);
  tick();
  const NativeImage title = picture();
  leftPress(100, 70);
  tick(15);
  rightPress(100, 70);
  tick(15);
  EXPECT_FLOAT_EQ(value(kMaskTime), 400.0f);
  EXPECT_FLOAT_EQ(value(kMaskMarker), 40.0f);
  EXPECT_FLOAT_EQ(value(kFilterFreq), 6492.0f);
  EXPECT_EQ(display().capture.scopeMode.get(), ScopeMode::kScopeModeTitle);
  EXPECT_EQ(picture().rgb, title.rgb);
  // The release switches the mode at once, but the window changes only at the next tick, which is
  // why the picture is compared after it.
  leftRelease(100, 70);
  EXPECT_EQ(display().capture.scopeMode.get(), ScopeMode::kScopeModeScope);
  tick();
  EXPECT_NE(picture().rgb, title.rgb);
}

// The panel drawn after a mouse edit is the panel drawn for the same values set by a host.
TEST_F(MouseGestures, EditedControlsDrawAsTheSameValuesSetByAHost) {
  ReferenceEditor reference;
  dismissTitle();
  reference.dismissTitle();
  const NativeImage before = picture();
  leftClick(kNoteField.x, kNoteField.y);
  leftPress(162, 18);
  tick();
  leftRelease(162, 18);
  leftPress(71, 128);
  tick();
  leftRelease(71, 128);
  // Both editors end with the pointer on the bare panel and one more tick, so neither picture
  // contains a readout.
  move(kBarePanel.x, kBarePanel.y);
  tick();
  reference.hostSets(kNote, 35.0f);
  reference.hostSets(kMute, 1.0f);
  reference.hostSets(kThreshold, 192.0f);
  reference.move(kBarePanel.x, kBarePanel.y);
  reference.tick();
  EXPECT_EQ(picture().rgb, reference.picture().rgb);
  EXPECT_NE(picture().rgb, before.rgb);
}

// The readout's glyphs appear on the scope while the pointer rests on a knob, and go when it leaves.
TEST_F(MouseGestures, HoverReadoutIsDrawnOnTheScope) {
  // The large glyphs lie side by side in character order, so a glyph's column is its distance from
  // the first character times the glyph width.
  const ArtworkRegion two{kLargeGlyphs.x + kLargeGlyphWidth * ('2' - kLargeGlyphFirst), kLargeGlyphs.y,
                          kLargeGlyphWidth, kLargeGlyphHeight};
  dismissTitle();
  move(64, 128);
  tick();
  // The threshold reads "22", so the same glyph must appear twice, 16 pixels apart.
  EXPECT_TRUE(scopeShowsSprite(two, 120, 8));
  EXPECT_TRUE(scopeShowsSprite(two, 136, 8));
  move(kBarePanel.x, kBarePanel.y);
  tick();
  EXPECT_FALSE(scopeShowsSprite(two, 120, 8));
  EXPECT_FALSE(scopeShowsSprite(two, 136, 8));
}

} // namespace
