// The edit operation: stepping with its limits and acceleration, toggling and the two exclusive scope
// views, setting and refreshing, the derived markers and the hand-over to the filter design.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "editor/trigger_editor.h"
#include "tests/unit/plugin/effect_fixture.h"

namespace {

using Values = std::initializer_list<std::pair<int, float>>;

// One row of the table below. after lists only the values worth checking, so other changes go
// unnoticed. The lists do not own their pairs, which live as long as the array of rows, so a
// copied row must not outlive it.
struct EditCase {
  const char* what;
  Values before;
  std::int32_t editStep;
  int index;
  float amount;
  EditMode mode;
  Values after;
};

TEST(EditParameter, ValuesAfterOneEdit) {
  // Stepping adds the amount, or amount times editStep on a repeat, and then limits the result:
  // 1000 + 7 gives 1007, while 22 - 5 = 17 stops at 20. Setting stores the value as it comes. A
  // toggle ignores the amount and flips the lowest bit of the whole part, so 0.5 becomes 1, 1.7
  // becomes 0 and 3 becomes 2; a non-number counts as 0.
  const EditCase cases[] = {
      {"step down at the minimum", {{kChannel, 1}}, 0, kChannel, -1, EditMode::kEditStep, {{kChannel, 1}}},
      {"step up at the maximum", {{kNote, 127}}, 0, kNote, 1, EditMode::kEditStep, {{kNote, 127}}},
      {"step down", {{kNote, 40}}, 0, kNote, -1, EditMode::kEditStep, {{kNote, 39}}},
      {"a step is 1 whatever editStep is", {{kNote, 40}}, 9, kNote, 1, EditMode::kEditStep, {{kNote, 41}}},
      {"repeat by editStep",
       {{kFilterFreq, 1000}},
       7,
       kFilterFreq,
       1,
       EditMode::kEditRepeat,
       {{kFilterFreq, 1007}}},
      {"repeat stops at the minimum",
       {{kFilterFreq, 22}},
       5,
       kFilterFreq,
       -1,
       EditMode::kEditRepeat,
       {{kFilterFreq, 20}}},
      {"repeat with editStep 0 moves nothing",
       {{kThreshold, 30}},
       0,
       kThreshold,
       1,
       EditMode::kEditRepeat,
       {{kThreshold, 30}}},
      {"an amount other than -1 or +1 moves nothing",
       {{kNote, 40}},
       0,
       kNote,
       0.5f,
       EditMode::kEditStep,
       {{kNote, 40}}},
      {"a step from below the minimum",
       {{kChannel, 0}},
       0,
       kChannel,
       1,
       EditMode::kEditStep,
       {{kChannel, 1}}},
      {"a step from above the maximum", {{kNote, 200}}, 0, kNote, 1, EditMode::kEditStep, {{kNote, 127}}},
      {"set without clamping", {{kNote, 40}}, 0, kNote, 200, EditMode::kEditSet, {{kNote, 200}}},
      {"set below the minimum", {{kChannel, 5}}, 0, kChannel, -4, EditMode::kEditSet, {{kChannel, -4}}},
      {"refresh keeps the value", {{kNote, 40}}, 3, kNote, 1, EditMode::kEditRefresh, {{kNote, 40}}},
      {"toggle 0 to 1", {{kMute, 0}}, 0, kMute, 1, EditMode::kEditStep, {{kMute, 1}}},
      {"toggle 1 to 0 on a repeat", {{kMute, 1}}, 4, kMute, -1, EditMode::kEditRepeat, {{kMute, 0}}},
      {"toggle on the whole part", {{kMute, 0.5f}}, 0, kMute, 0, EditMode::kEditStep, {{kMute, 1}}},
      {"toggle 1.7",
       {{kMonitorSource, 1.7f}},
       0,
       kMonitorSource,
       1,
       EditMode::kEditStep,
       {{kMonitorSource, 0}}},
      {"toggle 3", {{kMonitorSource, 3}}, 0, kMonitorSource, 1, EditMode::kEditStep, {{kMonitorSource, 2}}},
      {"toggle a non-number", {{kMute, NAN}}, 0, kMute, 1, EditMode::kEditStep, {{kMute, 1}}},
      {"curve view on turns the trace view off",
       {{kScopeTrace, 1}, {kScopeCurve, 0}},
       0,
       kScopeCurve,
       -1,
       EditMode::kEditStep,
       {{kScopeCurve, 1}, {kScopeTrace, 0}}},
      {"trace view on turns the curve view off",
       {{kScopeTrace, 0}, {kScopeCurve, 1}},
       0,
       kScopeTrace,
       -1,
       EditMode::kEditStep,
       {{kScopeTrace, 1}, {kScopeCurve, 0}}},
      {"trace view off leaves both off",
       {{kScopeTrace, 1}, {kScopeCurve, 0}},
       0,
       kScopeTrace,
       -1,
       EditMode::kEditStep,
       {{kScopeTrace, 0}, {kScopeCurve, 0}}},
      {"curve view off while both are on turns both off",
       {{kScopeTrace, 1}, {kScopeCurve, 1}},
       0,
       kScopeCurve,
       1,
       EditMode::kEditStep,
       {{kScopeCurve, 0}, {kScopeTrace, 0}}},
      {"the trace view at 0.5 is not exactly on",
       {{kScopeTrace, 0.5f}, {kScopeCurve, 0}},
       0,
       kScopeCurve,
       1,
       EditMode::kEditStep,
       {{kScopeCurve, 1}, {kScopeTrace, 0.5f}}},
      {"zoom step derives the mask marker",
       {{kScopeZoom, 10}, {kMaskTime, 400}},
       0,
       kScopeZoom,
       1,
       EditMode::kEditStep,
       {{kScopeZoom, 11}, {kMaskMarker, 400.0f / 11.0f}}},
      {"mask time refresh derives the mask marker",
       {{kScopeZoom, 20}, {kMaskTime, 955}},
       0,
       kMaskTime,
       0,
       EditMode::kEditRefresh,
       {{kMaskMarker, 955.0f / 20.0f}}},
      {"quiet zoom derives the mask marker too",
       {{kScopeZoom, 5}, {kMaskTime, 1000}},
       0,
       kScopeZoom,
       0,
       EditMode::kEditQuiet,
       {{kMaskMarker, 200}}},
      {"a zoom of 0 puts the mask marker on the last column",
       {{kScopeZoom, 0}, {kMaskTime, 400}},
       0,
       kScopeZoom,
       0,
       EditMode::kEditQuiet,
       {{kMaskMarker, 191}}},
      {"frequency refresh derives the filter marker",
       {{kFilterFreq, 20000}},
       0,
       kFilterFreq,
       0,
       EditMode::kEditRefresh,
       {{kFilterMarker, 20000 * 0.00955f}}},
      {"resonance derives the filter marker",
       {{kFilterFreq, 6492}, {kFilterMarker, 61}},
       0,
       kResonance,
       0,
       EditMode::kEditQuiet,
       {{kFilterMarker, 6492 * 0.00955f}}},
      {"a non-number frequency marks the default",
       {{kFilterFreq, NAN}},
       0,
       kFilterType,
       0,
       EditMode::kEditQuiet,
       {{kFilterMarker, 6492 * 0.00955f}}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto effect = makeEffect();
    // Written straight into the values without an edit, so no marker is derived and no other view
    // is switched off before the edit under test.
    for (const auto& [index, value] : c.before) {
      effect->parameters().setValue(index, value);
    }
    EditRepeat repeat{0, c.editStep};
    // The mask marker is mask time / zoom, so 400 and 11 give about 36.4, and a zoom of 0 gives
    // 191. The filter marker is frequency * 0.00955, so 20000 Hz lands on 191 as well. Either
    // source refreshes its marker, even in quiet mode.
    effect->editParameter(c.index, c.amount, c.mode, repeat);
    for (const auto& [index, value] : c.after) {
      // A NaN is unequal to itself, so it needs its own check.
      if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(effect->parameters().value(index))) << index;
      } else {
        EXPECT_EQ(effect->parameters().value(index), value) << "index " << index;
      }
    }
  }
}

// Every mode but the quiet one stores the value for the host and the current program, and asks the
// editor for a redraw; the stored marker follows its source the same way.
TEST(EditParameter, WhatIsStoredForTheHostByMode) {
  struct Case {
    EditMode mode;
    bool stored;
  };
  for (const Case& c : {Case{EditMode::kEditRepeat, true}, Case{EditMode::kEditStep, true},
                        Case{EditMode::kEditSet, true}, Case{EditMode::kEditRefresh, true},
                        Case{EditMode::kEditToggled, true}, Case{EditMode::kEditQuiet, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto effect = makeEffect();
    TriggerProgram& program = effect->program(0);
    // Cleared in the program first, so a 0 afterwards means that the edit stored nothing.
    program.setValue(kFilterFreq, 0.0f);
    program.setValue(kFilterMarker, 0.0f);
    program.setValue(kMaskMarker, 0.0f);
    effect->display().capture.scopeRedraw.set(ScopeRedraw::kRedrawNone);
    effect->parameters().setValue(kFilterFreq, 10000.0f);
    // In set mode the amount is the new value itself. In the others it is 0, which moves nothing,
    // so all modes end on the same 10000 Hz and only the storing differs.
    effect->editParameter(kFilterFreq, c.mode == EditMode::kEditSet ? 10000.0f : 0.0f, c.mode);
    effect->editParameter(kScopeZoom, c.mode == EditMode::kEditSet ? 10.0f : 0.0f, c.mode);
    // The program holds normalised values: 10000 of 20000 Hz is 0.5, and the markers are divided
    // by their last column, 191. The mask marker of 40 is a mask time of 400 over a zoom of 10.
    EXPECT_EQ(program.value(kFilterFreq), c.stored ? 0.5f : 0.0f);
    EXPECT_EQ(program.value(kFilterMarker), c.stored ? 10000 * 0.00955f / 191 : 0.0f);
    EXPECT_EQ(program.value(kMaskMarker), c.stored ? 40.0f / 191 : 0.0f);
    EXPECT_EQ(effect->display().capture.scopeRedraw.get(),
              c.stored ? ScopeRedraw::kRedrawRequested : ScopeRedraw::kRedrawNone);
  }
}

TEST(EditParameter, OnlySteppingEditsCountRepeatsAndRestartDetection) {
  struct Case {
    int index;
    float amount;
    EditMode mode;
    bool stepping;
  };
  // The mode decides, not the outcome: an amount of 0.5 moves nothing but still counts as a repeat
  // and restarts detection, while a set that brings a new value does neither.
  for (const Case& c :
       {Case{kNote, 1, EditMode::kEditStep, true}, Case{kNote, 0.5f, EditMode::kEditRepeat, true},
        Case{kMute, 1, EditMode::kEditStep, true}, Case{kNote, 40, EditMode::kEditSet, false},
        Case{kNote, 0, EditMode::kEditRefresh, false}, Case{kNote, 0, EditMode::kEditToggled, false},
        Case{kNote, 0, EditMode::kEditQuiet, false}}) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " mode " << static_cast<int>(c.mode));
    auto effect = makeEffect();
    effect->resume();
    // A clock and envelope that a restart must visibly change. Restarting puts the clock one past
    // the peak scan, here 200 + 1 = 201, and clears the envelope with its two earlier values.
    effect->parameters().setValue(kPeakScan, 200.0f);
    effect->engine().sampleClock = 5000.0f;
    effect->engine().envelope = effect->engine().envelopeBack1 = effect->engine().envelopeBack2 = 0.3f;
    EditRepeat repeat{3, 0};
    effect->editParameter(c.index, c.amount, c.mode, repeat);
    EXPECT_EQ(repeat.count, c.stepping ? 4 : 3);
    // The engine is examined only after a block has run, so the edit itself need not have touched
    // it.
    runEmptyBlock(*effect);
    EXPECT_EQ(effect->engine().sampleClock, c.stepping ? 201.0f : 5000.0f);
    for (float envelope :
         {effect->engine().envelope, effect->engine().envelopeBack1, effect->engine().envelopeBack2}) {
      EXPECT_EQ(envelope, c.stepping ? 0.0f : 0.3f);
    }
  }
}

// A press steps by 1; then the timer's repeats move nothing for ten ticks and from then on one more
// every third tick, never more than 1000 a tick.
TEST(EditParameter, HeldButtonsAccelerate) {
  auto effect = makeEffect();
  effect->parameters().setValue(kFilterFreq, 1000.0f);
  // The count and step carry over from call to call, and this is what makes a held button speed
  // up. A new press needs a fresh one.
  EditRepeat repeat;
  effect->editParameter(kFilterFreq, 1.0f, EditMode::kEditStep, repeat);
  std::vector<float> moves;
  float last = effect->parameters().value(kFilterFreq);
  for (int tick = 0; tick < 19; ++tick) {
    effect->editParameter(kFilterFreq, 1.0f, EditMode::kEditRepeat, repeat);
    // The value makes a round trip through the host's normalised form, which can move it by a
    // fraction of the last place.
    moves.push_back(std::round(effect->parameters().value(kFilterFreq) - last));
    last = effect->parameters().value(kFilterFreq);
  }
  // The press moves 1, and the ticks move 1, 2 and 3 three times each, so the total is 1 + 3 * 6 =
  // 19.
  EXPECT_NEAR(last - 1000.0f, 1.0f + 3 * (1 + 2 + 3), 0.01f);
  const std::vector<float> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  EXPECT_EQ(moves, expected);

  // At count 10 the next repeat raises the step and sets the count back to 8, which is why the
  // step then grows every third tick. Here the step is already 1000 and must stay there while the
  // count still drops back.
  repeat = EditRepeat{10, 1000};
  effect->editParameter(kFilterFreq, -1.0f, EditMode::kEditRepeat, repeat);
  EXPECT_EQ(repeat.step, 1000);
  EXPECT_EQ(repeat.count, 8);
}

// A stepping edit of a toggle flips it and says so, so that the gesture holding it can end.
TEST(EditParameter, ASteppingEditOfAToggleFlipsItAndSaysSo) {
  auto effect = makeEffect();
  EditRepeat repeat;
  effect->parameters().setValue(kMute, 0.0f);
  // The amount of -1 still switches the mute on: a toggle has no direction. A repeat flips it just
  // as a step does, so the caller must stop on true or the next tick would flip it back.
  EXPECT_TRUE(effect->editParameter(kMute, -1.0f, EditMode::kEditRepeat, repeat));
  EXPECT_EQ(effect->parameters().value(kMute), 1.0f);
  // An ordinary step returns false although it changes the value, and a refresh of a toggle
  // returns false because it flips nothing.
  EXPECT_FALSE(effect->editParameter(kNote, 1.0f, EditMode::kEditStep, repeat));
  EXPECT_FALSE(effect->editParameter(kMute, 0.0f, EditMode::kEditRefresh, repeat));
  EXPECT_EQ(effect->parameters().value(kMute), 1.0f);
}

// The design gets the values as the engine reads them, and the type change clears the pass
// section's history when the band-pass or notch is chosen.
TEST(EditParameter, FilterEditsDesignTheFilter) {
  auto effect = makeEffect();
  // Needed because a block call does nothing until the effect is running, and the design would
  // never reach the engine.
  effect->resume();
  // The next block takes the design and applies the history's clear.
  const auto designed = [&effect]() -> const TriggerFilter& {
    runEmptyBlock(*effect);
    return effect->engine().filter;
  };
  // setValue alone designs nothing. The quiet edit that follows, with an amount of 0, triggers the
  // design and leaves the values as they are.
  effect->parameters().setValue(kFilterFreq, 11025.0f);
  effect->parameters().setValue(kFilterType, 1.0f);
  effect->editParameter(kFilterFreq, 0.0f, EditMode::kEditQuiet);
  // A second filter designed directly from the same values serves as the reference, so the test
  // needs no coefficients written out.
  TriggerFilter expected;
  expected.design(11025.0f, 680.0f, 924.0f, 1.0f, false);
  EXPECT_EQ(designed().passSection.c0, expected.passSection.c0);
  EXPECT_EQ(designed().passSection.d1, expected.passSection.d1);

  // A planted history value. The resonance edit must keep it even though the type value has
  // changed as well; only the edit of the type itself clears it.
  effect->engine().filter.passSection.y1 = 0.25f;
  effect->parameters().setValue(kResonance, 2.0f);
  effect->parameters().setValue(kFilterType, 2.0f);
  effect->editParameter(kResonance, 0.0f, EditMode::kEditRefresh);
  EXPECT_EQ(designed().passSection.y1, 0.25f);
  expected.design(11025.0f, 2.0f, 924.0f, 2.0f, false);
  EXPECT_EQ(designed().notchSection.a2, expected.notchSection.a2);
  effect->editParameter(kFilterType, 0.0f, EditMode::kEditRefresh);
  EXPECT_EQ(designed().passSection.y1, 0.0f);

  // The design falls back to 6492 for the frequency and 680 for the resonance, while the type
  // stays 2 from before.
  effect->parameters().setValue(kFilterFreq, std::numeric_limits<float>::quiet_NaN());
  effect->parameters().setValue(kResonance, std::numeric_limits<float>::infinity());
  effect->editParameter(kFilterFreq, 0.0f, EditMode::kEditRefresh);
  expected.design(6492.0f, 680.0f, 924.0f, 2.0f, false);
  EXPECT_EQ(designed().notchSection.b0, expected.notchSection.b0);
  EXPECT_EQ(designed().notchSection.b1, expected.notchSection.b1);
}

TEST(EditParameter, IndicesOutsideTheTableAreIgnored) {
  auto effect = makeEffect();
  // Every slot is compared afterwards, so a write that landed in some other parameter would show
  // too.
  float before[kParameterSlots];
  for (int i = 0; i < kParameterSlots; ++i) {
    before[i] = effect->parameters().value(i);
  }
  EditRepeat repeat;
  for (int index : {-1, 25, 199, 100000}) {
    for (EditMode mode : {EditMode::kEditRepeat, EditMode::kEditStep, EditMode::kEditSet,
                          EditMode::kEditRefresh, EditMode::kEditQuiet}) {
      effect->editParameter(index, 1.0f, mode, repeat);
    }
  }
  for (int i = 0; i < kParameterSlots; ++i) {
    EXPECT_EQ(effect->parameters().value(i), before[i]) << i;
  }
  // Stepping modes were among those tried, so a rejected index must return before the repeat is
  // counted.
  EXPECT_EQ(repeat.count, 0);
}

} // namespace
