/*
 * Fills an editor's two hit maps without opening a window and checks the lookups that read them.
 * controlAt turns a window position into the control under it, and pageItemAt turns a page number
 * and a position into a scope button. Each test gets a fresh effect, which hands out the editor,
 * and SetUp builds the maps before any lookup. The expected edges all fall on multiples of 8
 * pixels, so the cases probe the first and last pixel of a cell and its neighbours.
 */
#include "editor/hit_maps.h"
#include "editor/trigger_editor.h"
#include "plugin/trigger_effect.h"
#include "tests/unit/editor/editor_internals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Reports VST 2.4 when asked for the version and answers 0 to every other opcode, so the effect
// runs without host services. The unnamed namespace keeps it apart from the external function of
// the same name in open_editor.cpp.
VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Point {
  int x, y;
};

class HitMaps : public ::testing::Test {
protected:
  void SetUp() override {
    editor = effect->triggerEditor();
    ASSERT_NE(editor, nullptr);
    EditorInternals::buildHitMaps(*editor);
  }

  std::unique_ptr<TriggerEffect> effect = std::make_unique<TriggerEffect>(silentHost);
  // Points at the editor obtained from the effect, so it must not be used after the effect is
  // gone.
  TriggerEditor* editor = nullptr;
};

TEST_F(HitMaps, ControlsAnswerOnTheirWholeCellRectangle) {
  struct Case {
    Point at;
    int control;
  };
  // Opposite corners are paired with the pixel just past them: the note field spans x 16 to 47 and
  // y 16 to 23, so (47, 23) hits while (48, 16) and (16, 24) give 0.
  for (const Case& c : {Case{{16, 16}, kNote},
                        Case{{47, 23}, kNote},
                        Case{{15, 16}, 0},
                        Case{{48, 16}, 0},
                        Case{{16, 24}, 0},
                        Case{{56, 16}, kChannel},
                        Case{{127, 23}, kLength},
                        Case{{144, 16}, kScopeTrace},
                        Case{{152, 16}, kScopeCurve},
                        Case{{167, 23}, kMute},
                        Case{{24, 120}, kVelocityGain},
                        Case{{39, 135}, kVelocityGain},
                        Case{{40, 135}, 0},
                        Case{{111, 135}, kPeakScan},
                        Case{{190, 130}, kHeadroom},
                        Case{{32, 160}, kInputGain},
                        Case{{64, 175}, kMonitorMute},
                        Case{{72, 160}, kMonitorSource},
                        Case{{80, 160}, kMonitorTrigger},
                        Case{{143, 167}, kFilterFreq},
                        Case{{143, 168}, 0},
                        Case{{168, 168}, kResonance},
                        Case{{207, 175}, kFilterType},
                        Case{{176, 8}, kControlBadge},
                        Case{{207, 31}, kControlBadge},
                        Case{{175, 8}, 0},
                        Case{{16, 40}, kControlScope},
                        Case{{203, 44}, kControlScope},
                        Case{{207, 103}, kControlScope},
                        Case{{208, 40}, 0},
                        Case{{100, 104}, 0}}) {
    EXPECT_EQ(editor->controlAt(c.at.x, c.at.y), c.control) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(HitMaps, PositionsOutsideTheWindowHitNothing) {
  // Small negative positions need their own check, because integer division truncates towards
  // zero: -7 / 8 is 0, which a bare division would take for the first column.
  for (const Point& p : {Point{-1, 20}, Point{-7, 130}, Point{20, -1}, Point{224, 16}, Point{100, 192},
                         Point{700, 20}, Point{20, 300}, Point{32767, 32767}, Point{-32768, -32768}}) {
    EXPECT_EQ(editor->controlAt(p.x, p.y), kControlNone) << p.x << ", " << p.y;
    EXPECT_EQ(editor->pageItemAt(0, p.x, p.y), kPageItemScope) << p.x << ", " << p.y;
  }
}

TEST_F(HitMaps, ScopeButtonsOfPageZeroAreTheTwoArrows) {
  struct Case {
    Point at;
    int item;
  };
  // Each arrow is a single 8 by 8 cell: up covers (200, 40) to (207, 47), down covers (200, 56) to
  // (207, 63). The cell between them, at y 52, belongs to the scope.
  for (const Case& c :
       {Case{{203, 44}, kPageItemZoomUp}, Case{{200, 40}, kPageItemZoomUp}, Case{{207, 47}, kPageItemZoomUp},
        Case{{203, 52}, kPageItemScope}, Case{{203, 60}, kPageItemZoomDown},
        Case{{200, 63}, kPageItemZoomDown}, Case{{203, 64}, kPageItemScope}, Case{{199, 44}, kPageItemScope},
        Case{{16, 40}, kPageItemScope}, Case{{203, 39}, kPageItemScope}, Case{{208, 44}, kPageItemScope}}) {
    EXPECT_EQ(editor->pageItemAt(0, c.at.x, c.at.y), c.item) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(HitMaps, OtherPagesHoldNoButtons) {
  // Page numbers below zero and far above the range must also answer, at the very positions where
  // page 0 has its arrows.
  for (int page : {-1, 1, 9, 10, 128}) {
    EXPECT_EQ(editor->pageItemAt(page, 203, 44), kPageItemScope) << page;
    EXPECT_EQ(editor->pageItemAt(page, 203, 60), kPageItemScope) << page;
  }
}

TEST_F(HitMaps, BuildingAgainStartsFromClearedMaps) {
  std::uint8_t* controls = EditorInternals::controlMap(*editor);
  std::uint8_t* pages = EditorInternals::pageMaps(*editor);
  // Junk in every cell shows whether the build clears the maps or merely writes its own entries
  // over them.
  std::fill(controls, controls + kControlMapSize, 77);
  std::fill(pages, pages + kPageMapsSize, 5);
  EditorInternals::buildHitMaps(*editor);
  EXPECT_EQ(editor->controlAt(0, 0), kControlNone);
  EXPECT_EQ(editor->controlAt(48, 16), kControlNone);
  EXPECT_EQ(editor->controlAt(16, 16), kNote);
  EXPECT_EQ(editor->pageItemAt(0, 203, 52), kPageItemScope);
  EXPECT_EQ(editor->pageItemAt(0, 203, 60), kPageItemZoomDown);
  // Only the two arrow cells may differ from 0 across all pages, so leftover 5s or an extra button
  // would lower this count.
  EXPECT_EQ(std::count(pages, pages + kPageMapsSize, 0), kPageMapsSize - 2);
}

} // namespace
