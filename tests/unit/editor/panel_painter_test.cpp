/*
 * Sets parameter values and display state, calls paintEditor directly and compares the window with
 * a fresh copy of the artwork. The helpers work backwards from pixels, checking a digit field
 * against its expected text or finding which knob frame is on show. Later tests follow the scope's
 * pending redraw, which is held in shared display state together with the scope mode and changes
 * only when a paint runs. The last test feeds extreme values everywhere and checks that the
 * editor's sprite sheet, which is also its drawing surface, is unharmed outside the work areas.
 */
#include "editor/draw/panel_painter.h"

#include "editor_internals.h"
#include "open_editor.h"

#include <limits>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PanelPainting : public OpenEditor {
protected:
  // Whether the digit field of `cells` at (x, y) shows `text` with its first glyph `offset` pixels in,
  // each glyph followed by one column of ground, and ground everywhere else.
  ::testing::AssertionResult fieldShows(int x, int y, int cells, const std::string& text, int offset) const {
    for (int dy = 0; dy < kSmallDigitHeight; ++dy) {
      for (int dx = 0; dx < 7 * cells; ++dx) {
        const int inText = dx - offset;
        // Pixels left of the text need the explicit -1: with an offset of 4 and dx 3, inText is
        // -1, and -1 / 7 truncates to 0, which would count as the first glyph.
        const int glyph = inText >= 0 ? inText / 7 : -1;
        // Ground is the default expectation. A '-' keeps it too, so a minus sign takes up a cell
        // but shows as blank.
        COLORREF expected = sprites.pixel(kDigitBlank.x + dx, kDigitBlank.y + dy);
        if (glyph >= 0 && glyph < static_cast<int>(text.size()) && inText % 7 < kSmallDigitWidth &&
            text[glyph] != '-') {
          const ArtworkRegion cell = smallDigitCell(text[glyph]);
          expected = sprites.pixel(cell.x + inText % 7, cell.y + dy);
        }
        if (windowPixel(x + dx, y + dy) != expected) {
          return ::testing::AssertionFailure()
                 << "pixel (" << x + dx << ", " << y + dy << ") of \"" << text << "\"";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Returns the lowest frame whose pixels all match at the given position, or -1 when the knob
  // shows none of them.
  int knobFrameShown(ArtworkPoint at) const {
    for (int frame = 0; frame < kKnobFrameCount; ++frame) {
      const ArtworkPoint source = knobFramePosition(frame);
      if (windowShowsSprite({source.x, source.y, kKnobFrameSize, kKnobFrameSize}, at.x, at.y)) {
        return frame;
      }
    }
    return -1;
  }
};

struct DigitCase {
  int parameter;
  float value;
  const char* text;
  int offset; // where the first glyph starts inside the field
};

TEST_F(PanelPainting, DigitFieldsCentreTheirText) {
  const DigitCase cases[] = {
      {kNote, 38, "38", 4},
      {kNote, 5, "5", 8},
      {kNote, 127, "127", 0},
      {kNote, 0, "0", 8},
      {kChannel, 16, "16", 4},
      {kLength, 100, "100", 0},
      {kFilterFreq, 20000, "20000", 0},
      {kFilterFreq, 6492, "6492", 4},
      {kFilterFreq, 20, "20", 12},
      {kLength, 24.9f, "24", 4},
      {kNote, -5, "-5", 4},
  };
  for (const DigitCase& c : cases) {
    setValue(c.parameter, c.value);
    editor().paintEditor(false);
    // Position and cell count come from the control table, so this test covers the offset inside
    // the field; the next one fixes the window coordinates.
    for (const PanelControl& control : kPanelControls) {
      if (control.parameter == c.parameter) {
        EXPECT_TRUE(fieldShows(control.position.x, control.position.y, control.cells, c.text, c.offset));
      }
    }
  }
}

TEST_F(PanelPainting, NoteFieldGlyphsStandWhereThePanelExpectsThem) {
  setValue(kNote, 38);
  editor().paintEditor(false);
  // The field starts at x 22: two digits begin 4 pixels in and stand 7 apart, at 26 and 33, and a
  // single digit begins 8 in, at 30.
  EXPECT_TRUE(windowShowsSprite(smallDigitCell('3'), 26, 17));
  EXPECT_TRUE(windowShowsSprite(smallDigitCell('8'), 33, 17));
  setValue(kNote, 5);
  editor().paintEditor(false);
  EXPECT_TRUE(windowShowsSprite(smallDigitCell('5'), 30, 17));
}

// Values no field range allows show the nearest end of what five cells hold.
TEST_F(PanelPainting, FieldTextsBeyondFiveCellsShowTheNearestEnd) {
  // The minus sign uses one of the five cells, which makes -9999 the lowest text. Converting NaN,
  // infinity or 1e9 sized values needs care, since a float outside the integer's range has no
  // defined conversion in C++; NaN is expected to show 0.
  const DigitCase cases[] = {
      {kFilterFreq, 1e9f, "99999", 0},
      {kFilterFreq, -5e6f, "-9999", 0},
      {kFilterFreq, kNaN, "0", 16},
      {kFilterFreq, std::numeric_limits<float>::infinity(), "99999", 0},
  };
  for (const DigitCase& c : cases) {
    setValue(c.parameter, c.value);
    editor().paintEditor(false);
    EXPECT_TRUE(fieldShows(kFilterFreqField.digits.x, kFilterFreqField.digits.y, 5, c.text, c.offset));
  }
}

struct KnobCase {
  int parameter;
  float value;
  int frame;
};

// The frame is the value's share of the maximum times 71, cut down to a whole number. For the
// threshold, 128 / 256 * 71 = 35.5 gives 35; for the velocity gain, with a maximum of 100, 1 gives
// 0.71 and frame 0, while 2 gives 1.42 and frame 1. Values beyond the range stop at frame 0 or 71,
// and NaN shows frame 0.
TEST_F(PanelPainting, KnobFramesCountAlongTheWholeRange) {
  const KnobCase cases[] = {
      {kResonance, 680, 52}, {kVelocityGain, 1, 0},   {kVelocityGain, 2, 1},
      {kVelocityGain, 0, 0}, {kThreshold, 128, 35},   {kResonance, kNaN, 0},
      {kResonance, -40, 0},  {kResonance, 1e12f, 71}, {kSlope, std::numeric_limits<float>::infinity(), 71},
  };
  for (const KnobCase& c : cases) {
    setValue(c.parameter, c.value);
    editor().paintEditor(false);
    for (const PanelControl& control : kPanelControls) {
      if (control.parameter == c.parameter) {
        EXPECT_EQ(knobFrameShown(control.position), c.frame)
            << "parameter " << c.parameter << " at " << c.value;
      }
    }
  }
}

// Scaling by the frame count less one puts the maximum exactly on the last frame instead of one
// past it.
TEST_F(PanelPainting, EveryKnobAtItsMaximumShowsTheLastFrame) {
  for (const PanelControl& control : kPanelControls) {
    if (control.look == ControlLook::kKnob) {
      setValue(control.parameter, effect->parameters().maximum(control.parameter));
    }
  }
  editor().paintEditor(false);
  for (const PanelControl& control : kPanelControls) {
    if (control.look == ControlLook::kKnob) {
      EXPECT_EQ(knobFrameShown(control.position), kKnobFrameCount - 1) << "parameter " << control.parameter;
    }
  }
}

struct StateCase {
  float value;
  int state;
};

TEST_F(PanelPainting, TogglesAndTheTypeIconFollowTheirValues) {
  // The value is cut to a whole number and then limited to 0 or 1: 0.6 is still off, 7 is on, and
  // both -1 and NaN are off.
  const StateCase toggleCases[] = {{0, 0}, {1, 1}, {0.6f, 0}, {7, 1}, {-1, 0}, {kNaN, 0}};
  for (const StateCase& c : toggleCases) {
    for (const PanelControl& control : kPanelControls) {
      setValue(control.parameter, c.value);
    }
    editor().paintEditor(false);
    for (const PanelControl& control : kPanelControls) {
      if (control.look == ControlLook::kLargeToggle) {
        EXPECT_TRUE(windowShowsSprite(largeToggleState(c.state), control.position.x, control.position.y));
      } else if (control.look == ControlLook::kSmallToggle) {
        EXPECT_TRUE(windowShowsSprite(smallToggleState(c.state), control.position.x, control.position.y));
      }
    }
  }
  // The same rule with five states: 3.9 shows icon 3, 9 stops at 4, and -2 and NaN show 0.
  const StateCase typeCases[] = {{0, 0},    {1, 1},  {2, 2}, {3, 3},   {4, 4},
                                 {3.9f, 3}, {-2, 0}, {9, 4}, {kNaN, 0}};
  for (const StateCase& c : typeCases) {
    setValue(kFilterType, c.value);
    editor().paintEditor(false);
    EXPECT_TRUE(windowShowsSprite(filterTypeIcon(c.state), kFilterTypeBox.x, kFilterTypeBox.y)) << c.value;
  }
}

TEST_F(PanelPainting, OnlyAFullPaintCopiesTheBackground) {
  const ArtworkPoint bare{4, 4}; // panel, no control
  // The white pixel stands in for whatever was on the window before; it survives a partial paint,
  // and only a full one puts the background back.
  scribble(bare.x, bare.y, 1, 1);
  editor().paintEditor(false);
  EXPECT_EQ(windowPixel(bare.x, bare.y), kWhite);
  editor().paintEditor(true);
  EXPECT_EQ(windowPixel(bare.x, bare.y), background.pixel(bare.x, bare.y));
}

// One paint of the scope: the pending state and mode before it, the pending state it must leave,
// and what the scope area must then show.
struct RedrawCase {
  ScopeRedraw before;
  ScopeMode mode;
  ScopeRedraw after;
  enum class Shown { kUntouched, kRebuilt, kTitle } shown;
};

TEST_F(PanelPainting, ScopeRedrawStatesMoveOnOnlyAtAPaint) {
  // With nothing pending, title mode draws nothing but asks for a redraw, so the title appears one
  // paint later. It stays pending for as long as the title mode lasts, whereas scope mode rebuilds
  // once and clears the request.
  const RedrawCase cases[] = {
      {ScopeRedraw::kRedrawNone, ScopeMode::kScopeModeScope, ScopeRedraw::kRedrawNone,
       RedrawCase::Shown::kUntouched},
      {ScopeRedraw::kRedrawNone, ScopeMode::kScopeModeTitle, ScopeRedraw::kRedrawRequested,
       RedrawCase::Shown::kUntouched},
      // The title first: the first rebuild draws over it.
      {ScopeRedraw::kRedrawRequested, ScopeMode::kScopeModeTitle, ScopeRedraw::kRedrawRequested,
       RedrawCase::Shown::kTitle},
      {ScopeRedraw::kRedrawRequested, ScopeMode::kScopeModeScope, ScopeRedraw::kRedrawNone,
       RedrawCase::Shown::kRebuilt},
  };
  const ArtworkPoint probe{100, 40}; // scope position on the grid, away from every overlay
  for (const RedrawCase& c : cases) {
    // White over the whole scope makes an untouched area distinguishable from a grid or title left
    // by the previous case.
    scribble(kScopeWindow.x, kScopeWindow.y, kScopeWindow.width, kScopeWindow.height);
    display().capture.scopeMode.set(c.mode);
    display().capture.scopeRedraw.set(c.before);
    editor().paintEditor(false);
    EXPECT_EQ(display().capture.scopeRedraw.get(), c.after);
    const COLORREF shown = scopePixel(probe.x, probe.y);
    switch (c.shown) {
    case RedrawCase::Shown::kUntouched:
      EXPECT_EQ(shown, kWhite);
      break;
    case RedrawCase::Shown::kRebuilt:
      EXPECT_EQ(shown, gridPixel(probe.x, probe.y));
      break;
    case RedrawCase::Shown::kTitle:
      EXPECT_TRUE(scopeShowsSprite(kScopeSurface, 0, 0));
      break;
    }
  }
}

TEST_F(PanelPainting, TheTitleStaysUntilDismissedAndDoesNotReturnAfterReopening) {
  editor().paintEditor(true); // nothing was pending: the first paint only asks for the title
  // One full paint and two partial ones must each show the title again and leave the redraw
  // pending.
  for (int full : {1, 0, 0}) {
    editor().paintEditor(full);
    EXPECT_EQ(display().capture.scopeRedraw.get(), ScopeRedraw::kRedrawRequested);
    EXPECT_TRUE(scopeShowsSprite(kScopeSurface, 0, 0));
  }
  display().capture.scopeMode.set(ScopeMode::kScopeModeScope);
  editor().paintEditor(false);
  EXPECT_EQ(display().capture.scopeRedraw.get(), ScopeRedraw::kRedrawNone);
  EXPECT_EQ(scopePixel(100, 40), gridPixel(100, 40));

  editor().close();
  // The scope mode belongs to the effect's display state, not to the window, so the dismissal
  // outlasts closing and reopening.
  ASSERT_TRUE(editor().open(parent));
  editor().paintEditor(true);
  paintScope();
  EXPECT_EQ(scopePixel(100, 40), gridPixel(100, 40));
  EXPECT_FALSE(scopeShowsSprite(kScopeSurface, 0, 0));
}

TEST_F(PanelPainting, AFullPaintWithNothingPendingLeavesTheBackgroundsBareGrid) {
  // Rebuilding the scope first uses up the pending redraw. The full paint then covers the scope
  // with the background and has no reason to draw it again.
  showScope();
  editor().paintEditor(true);
  for (int y = 0; y < kScopeWindow.height; y += 7) {
    for (int x = 0; x < kScopeWindow.width; x += 5) {
      ASSERT_EQ(scopePixel(x, y), background.pixel(kScopeWindow.x + x, kScopeWindow.y + y));
    }
  }
}

TEST_F(PanelPainting, NothingIsPaintedOrChangedWhileTheWindowIsNotOpen) {
  scribble(0, 0, kEditorWidth, kEditorHeight);
  EditorInternals::setWindowOpen(editor(), false);
  display().capture.scopeRedraw.set(ScopeRedraw::kRedrawRequested);
  editor().paintEditor(true);
  EXPECT_EQ(windowPixel(30, 20), kWhite);
  EXPECT_EQ(display().capture.scopeRedraw.get(), ScopeRedraw::kRedrawRequested);
  // Set back so that TearDown closes an editor that counts as open, as it would after any other
  // test.
  EditorInternals::setWindowOpen(editor(), true);
}

// Whatever a host sets, the editor writes into the sprite sheet only inside its two work areas.
TEST_F(PanelPainting, NoValueDrawsOutsideTheWorkAreas) {
  struct Extreme {
    float value;
    int velocity;
  };
  // Each row pairs a float for all parameters, indicators and traces with an integer velocity.
  // Together they cover NaN, infinity, magnitudes no integer holds and the velocities just outside
  // 0 to 127.
  const Extreme extremes[] = {{kNaN, -1},
                              {-1e30f, std::numeric_limits<int>::min()},
                              {-3, 128},
                              {1e30f, std::numeric_limits<int>::max()},
                              {std::numeric_limits<float>::infinity(), 1000000},
                              {12345678, -128}};
  for (const auto& [extreme, velocity] : extremes) {
    for (int p = 0; p < kParameterCount; ++p) {
      setValue(p, extreme);
    }
    engine().display.triggerMargin.set(extreme);
    engine().display.lastVelocity.set(velocity);
    engine().display.lastRawVelocity.set(velocity);
    for (SharedWord<float>& indicator : display().hitIndicators) {
      indicator.set(extreme);
    }
    for (int x = 0; x < kScopeSurface.width; ++x) {
      display().capture.levelTrace[x].set(extreme);
      // The opposite sign sends the two traces past different ends of the scope in the same paint.
      display().capture.envelopeTrace[x].set(-extreme);
    }
    editor().showReadout(kPeakScan, extreme);
    // Painted between the two readouts, because the second call replaces the text of the first
    // before it could be drawn.
    showScope();
    editor().showReadout(kBlockCount, extreme);
    showScope();
    editor().paintEditor(true);
  }
  for (int y = 0; y < kSpriteSheetHeight; ++y) {
    for (int x = 0; x < kSpriteSheetWidth; ++x) {
      // The two work areas may hold anything by now. Every other pixel must still match the fresh
      // copy, since later paints take their sprites from this sheet and would repeat any damage.
      if (!kScopeSurface.contains(x, y) && !kDigitScratch.contains(x, y)) {
        ASSERT_EQ(GetPixel(EditorInternals::spriteDC(editor()), x, y), sprites.pixel(x, y))
            << "sprite sheet (" << x << ", " << y << ")";
      }
    }
  }
}

} // namespace
