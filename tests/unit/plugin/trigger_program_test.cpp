// The 8 programs: loading, naming with the host's echo rule, and what the load order leaves in the
// derived markers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/plugin/effect_fixture.h"

namespace {

// Asks for the current program's name with a buffer that already holds some text, since the answer
// depends on it. The buffer starts as zeros and the copy stops one byte short of its end, so the
// text is terminated whatever its length.
std::string askedName(TriggerEffect& effect, const char* bufferHolds) {
  char buffer[kVstMaxProgNameLen + 8] = {};
  std::strncpy(buffer, bufferHolds, sizeof buffer - 1);
  effect.getProgramName(buffer);
  return buffer;
}

TEST(Programs, AfterConstructionTheCurrentNoteIsTheStartValueWhileTheProgramHoldsTheDefault) {
  auto effect = makeEffect();
  EXPECT_EQ(effect->getParameter(kNote), 36.0f / 127.0f);
  EXPECT_EQ(effect->program(0).value(kNote), 38.0f / 127.0f);
  // Loading program 0 explicitly replaces the start value 36 with the stored 38.
  effect->setProgram(0);
  EXPECT_EQ(effect->parameters().value(kNote), 38.0f);
}

TEST(Programs, TheFirstResumeWritesTheCurrentValuesIntoTheCurrentProgram) {
  auto effect = makeEffect();
  effect->resume();
  // Resuming stores the 36 in program 0 alone; the other programs keep their 38.
  EXPECT_EQ(effect->program(0).value(kNote), 36.0f / 127.0f);
  for (int p = 1; p < kProgramCount; ++p) {
    EXPECT_EQ(effect->program(p).value(kNote), 38.0f / 127.0f) << p;
  }
  // After resuming, the filter marker follows from the frequency: 6492 times 0.00955 is about 62,
  // not the 61 that it has after construction.
  EXPECT_EQ(effect->parameters().value(kFilterMarker), 6492.0f * 0.00955f);
}

// The marker indices load after their sources: the filter marker ends as stored, the mask marker
// is derived again from the loaded mask time and zoom.
TEST(Programs, LoadingKeepsTheStoredFilterMarkerAndDerivesTheMaskMarker) {
  auto effect = makeEffect();
  // The comparison is exact, so the expected value goes through the same division and
  // multiplication by 191 instead of being written as 61.
  EXPECT_EQ(effect->parameters().value(kFilterMarker), 191.0f * (61.0f / 191.0f));
  TriggerProgram& program = effect->program(5);
  program.setValue(kFilterFreq, 0.5f);
  program.setValue(kFilterMarker, 10.0f / 191.0f);
  program.setValue(kScopeZoom, 0.2f); // 20
  program.setValue(kMaskTime, 0.6f);  // 600
  program.setValue(kMaskMarker, 0.0f);
  effect->setProgram(5);
  // 0.5 of the maximum 20000 is 10000 Hz. A marker derived from that would be 95.5, so the 10
  // expected next shows that the stored marker had the last word.
  EXPECT_EQ(effect->parameters().value(kFilterFreq), 10000.0f);
  EXPECT_EQ(effect->parameters().value(kFilterMarker), 191.0f * (10.0f / 191.0f));
  // The derived 600 / 20 = 30 replaces the 0 that the program stored.
  EXPECT_EQ(effect->parameters().value(kMaskMarker), 600.0f / 20.0f);
  EXPECT_EQ(program.value(kMaskMarker), 0.0f); // loading stores nothing back
}

TEST(Programs, ChangesStayInTheirProgram) {
  auto effect = makeEffect();
  effect->editParameter(kNote, 50.0f, EditMode::kEditSet);
  effect->setProgram(2);
  // The edited 50 must have reached program 0 by now, or loading that program again below would
  // bring back 38.
  EXPECT_EQ(effect->parameters().value(kNote), 38.0f);
  effect->setProgram(0);
  EXPECT_EQ(effect->parameters().value(kNote), 50.0f);
  EXPECT_EQ(effect->getProgram(), 0);
}

TEST(Programs, NumbersOutsideTheProgramsAreIgnored) {
  auto effect = makeEffect();
  effect->setProgram(3);
  // Valid numbers run from 0 to 7, so -1 and 8 are the nearest ones outside. Program 3 is chosen
  // first because a fall back to 0 would otherwise go unnoticed.
  for (VstInt32 program : {-1, 8, 1000}) {
    effect->setProgram(program);
    EXPECT_EQ(effect->getProgram(), 3);
  }
}

TEST(Programs, NamesAndTheEchoRule) {
  struct Case {
    int program;
    const char* rename; // null: keep the initial name
    const char* bufferHolds;
    const char* expected;
  };
  // A buffer that already holds the program's own name gets the name, a space and the number
  // counted from 1, so program 3 answers with 4. Other contents get the bare name. A name already
  // at 23 characters is returned without a number even when it is echoed.
  const Case cases[] = {
      {0, nullptr, "", " Duzavure + Vudided "},
      {0, nullptr, " Duzavure + Vudided ", " Duzavure + Vudided  1"},
      {3, nullptr, "", "       empty        "},
      {3, nullptr, "       empty        ", "       empty         4"},
      {3, nullptr, "something else", "       empty        "},
      {1, "abcdefghijklmnopqrstuvwxyz0123", "", "abcdefghijklmnopqrstuvw"},
      {1, "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},
      {7, "Snare", "Snare", "Snare 8"},
      {6, "", "", " 7"}, // an empty name equals an empty buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.program << " '" << c.bufferHolds << "'");
    auto effect = makeEffect();
    effect->setProgram(c.program);
    // Null leaves the name alone, while an empty string is a real rename to nothing.
    if (c.rename != nullptr) {
      std::string text = c.rename;
      effect->setProgramName(text.data());
    }
    EXPECT_EQ(askedName(*effect, c.bufferHolds), c.expected);
  }
}

} // namespace
