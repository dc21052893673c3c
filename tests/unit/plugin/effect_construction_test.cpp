/*
 * These tests pin down the state of a newly built effect before a host has sent it a single call:
 * its programs, its current values, its parameter table and its display and editor. A tiny host
 * callback is enough to construct it, and a separate effect is made for each test that needs one,
 * so no state passes between them. The last test needs no effect and works on a program record
 * alone.
 */
#include "editor/trigger_editor.h"
#include "plugin/trigger_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Answers the version query with 2400 and refuses everything else with 0, which is all that
// construction needs here.
VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<TriggerEffect> makeEffect() {
  return std::make_unique<TriggerEffect>(silentHost);
}

TEST(EffectConstruction, EveryProgramHoldsTheDefaultsWhileTheCurrentNoteIsTheStartValue) {
  auto effect = makeEffect();
  for (int p = 0; p < kProgramCount; ++p) {
    for (int i = 0; i < kParameterCount; ++i) {
      const ParameterInfo& info = kParameterInfo[i];
      // A program stores a value as plain value over maximum, without taking the minimum off
      // first. A default of 38 with a maximum of 127 is therefore stored as 38/127.
      EXPECT_FLOAT_EQ(effect->program(p).value(i), info.defaultValue / info.maximum)
          << "program " << p << " index " << i;
    }
  }
  // The current value is plain (36) while getParameter gives it over the maximum (36/127). It
  // differs from the default in program 0 because construction does not load that program.
  EXPECT_FLOAT_EQ(effect->parameters().value(kNote), 36.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(kNote), 36.0f / 127.0f);
  EXPECT_EQ(effect->getProgram(), 0);
}

TEST(EffectConstruction, ProgramNamesComeFromTheNameBlock) {
  auto effect = makeEffect();
  // The spaces at both ends belong to the name, which is 20 characters long with them.
  EXPECT_STREQ(effect->program(0).name(), " Duzavure + Vudided ");
  for (int p = 1; p < kProgramCount; ++p) {
    EXPECT_STREQ(effect->program(p).name(), "       empty        ");
  }
}

TEST(EffectConstruction, RangesAndKindsFollowTheTable) {
  auto effect = makeEffect();
  const ParameterTable& table = effect->parameters();
  struct Case {
    int index;
    float minimum, maximum;
    ParameterKind kind;
  };
  for (const Case& c :
       {Case{kNote, 0, 127, ParameterKind::kKindDigits}, Case{kChannel, 1, 16, ParameterKind::kKindDigits},
        Case{kScopeTrace, 0, 1, ParameterKind::kKindToggle},
        Case{kThreshold, 0, 256, ParameterKind::kKindKnob},
        Case{kFilterFreq, 20, 20000, ParameterKind::kKindDigits},
        Case{kResonance, 1, 924, ParameterKind::kKindKnob}, Case{kBlockCount, 0, 1, ParameterKind::kKindNone},
        Case{kScopeZoom, 5, 100, ParameterKind::kKindNone}, Case{kCurve, 0, 192, ParameterKind::kKindNone}}) {
    EXPECT_FLOAT_EQ(table.minimum(c.index), c.minimum) << c.index;
    EXPECT_FLOAT_EQ(table.maximum(c.index), c.maximum) << c.index;
    EXPECT_EQ(table.kind(c.index), c.kind) << c.index;
  }
}

TEST(EffectConstruction, EditorStartsOnTheTitlePictureWithNothingPending) {
  auto effect = makeEffect();
  // An assertion that ends the test, since the next line dereferences the pointer.
  ASSERT_NE(effect->triggerEditor(), nullptr);
  const TriggerEditor& editor = *effect->triggerEditor();
  EXPECT_EQ(effect->display().capture.scopeMode.get(), ScopeMode::kScopeModeTitle);
  EXPECT_EQ(effect->display().capture.scopeRedraw.get(), ScopeRedraw::kRedrawNone);
  EXPECT_FALSE(editor.readoutShown());
  EXPECT_FALSE(editor.isOpen());
  EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);
}

TEST(ProgramRecord, RenameCutsToTwentyThreeCharacters) {
  TriggerProgram program;
  EXPECT_STREQ(program.name(), "-- error --");
  program.rename("abcdefghijklmnopqrstuvwxyz0123");
  // The text has 30 characters; the 23 that are kept end at 'w', the 23rd letter.
  EXPECT_EQ(std::string(program.name()), "abcdefghijklmnopqrstuvw");
}

} // namespace
