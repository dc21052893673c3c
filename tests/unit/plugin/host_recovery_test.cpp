// After anything a host can hand over (samples that are no numbers or far beyond full scale,
// parameter values outside every range, editor calls out of order) the effect goes on working: once
// good input returns, the same strokes give the same notes as in an effect that never saw the bad.
#include "editor/trigger_editor.h"
#include "platform/win32/native_test_hooks.h"
#include "tests/unit/plugin/effect_under_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::size_t kSpacing = 8820; // 0.2 s at 44100 Hz

// A note as the test compares it: its velocity, and its place relative to the stroke it answers.
struct Heard {
  int velocity;
  std::int64_t offset;
  friend bool operator==(const Heard&, const Heard&) = default;
};

void PrintTo(const Heard& h, std::ostream* os) {
  *os << "velocity " << h.velocity << " at +" << h.offset;
}

// The notes of the strokes played from `start` on, each against the stroke slot it falls in.
std::vector<Heard> heardSince(std::int64_t start) {
  std::vector<Heard> heard;
  for (const ReceivedNote& n : EffectUnderHost::log().noteOns()) {
    if (n.position >= start) {
      const std::int64_t intoPattern = n.position - start;
      heard.push_back({n.velocity, intoPattern % std::int64_t(kSpacing)});
    }
  }
  return heard;
}

// The pattern once, from the current position; returns what it brought.
std::vector<Heard> playStrokes(EffectUnderHost& host) {
  const std::int64_t start = EffectUnderHost::log().blockStart;
  host.play(strokePattern(kStrokePeaks, kSpacing));
  return heardSince(start);
}

// Each filter type tuned to let the strokes' 700 Hz through (the band-pass is centred on them), and
// the input gain at 0 so that none of them is clipped.
struct FilterSetting {
  float type;
  float frequency;
};
constexpr FilterSetting kFilterSettings[] = {{0, 100}, {1, 5000}, {2, 700}, {3, 6492}, {4, 6492}};

void setUp(EffectUnderHost& host, float filterType) {
  host.setPlain(kFilterType, filterType);
  for (const FilterSetting& f : kFilterSettings) {
    if (f.type == filterType) {
      host.setPlain(kFilterFreq, f.frequency);
    }
  }
  host.setPlain(kInputGain, 0.0f);
}

std::vector<Heard> reference(float filterType) {
  EffectUnderHost host;
  setUp(host, filterType);
  host.resume();
  return playStrokes(host);
}

// The start values as they are: the band-pass at 6492 Hz and the input gain at 3.
std::vector<Heard> startValueReference() {
  EffectUnderHost host;
  host.resume();
  return playStrokes(host);
}

// Through every filter the pattern's strokes become notes, each with its own velocity. (With no
// filter the two soft strokes after strong ones fall below the envelope and are not heard.)
TEST(Reference, EveryFilterHearsThePatternWithTheStrokesOwnVelocities) {
  for (const auto& [type, frequency] : kFilterSettings) {
    const std::vector<Heard> heard = reference(type);
    const std::size_t expected = type == float(kFilterOff) ? kStrokePeaks.size() - 2 : kStrokePeaks.size();
    ASSERT_EQ(heard.size(), expected) << "filter type " << type;
    if (type != float(kFilterOff)) {
      for (std::size_t k = 1; k < heard.size(); ++k) {
        EXPECT_EQ(heard[k].velocity < heard[0].velocity, kStrokePeaks[k] < kStrokePeaks[0]) << type;
      }
    }
  }
}

// Blocks of bad samples, whole or sprinkled into silence, then the pattern again: from its second
// playing on, the notes are those of an effect that never saw them. (A burst far beyond full scale
// inside a peak-scan window leaves an envelope that the first playing's peaks wear down.)
TEST(BadSamples, StrokesAreDetectedAgainOnceGoodSamplesReturn) {
  const float badValues[] = {kNaN,
                             -kNaN,
                             kInf,
                             -kInf,
                             std::numeric_limits<float>::max(),
                             -1e30f,
                             1e7f,
                             std::numeric_limits<float>::denorm_min()};
  for (const auto& [type, frequency] : kFilterSettings) {
    const std::vector<Heard> expected = reference(type);
    for (float bad : badValues) {
      for (std::size_t every : {1u, 7u}) {
        SCOPED_TRACE(::testing::Message() << "filter " << type << ", " << bad << " at every " << every);
        EffectUnderHost host;
        setUp(host, type);
        host.resume();
        playStrokes(host);
        std::vector<float> burst(3000, 0.0f);
        for (std::size_t i = 0; i < burst.size(); i += every) {
          burst[i] = bad;
        }
        addStroke(burst, {.start = 100, .peak = 0.5f, .shape = StrokeShape::kRing});
        host.play(burst, 256);
        playStrokes(host);
        EXPECT_EQ(playStrokes(host), expected);
        EXPECT_TRUE(std::isfinite(host.effect->engine().envelope));
      }
    }
  }
}

// Every parameter set by the host to a value outside any range, played with for a while, then set
// back to its good value and the effect switched on again: from the pattern's second playing on
// (the first may still meet an envelope, a pending note or a filter history from the bad values),
// the notes are those of a fresh effect.
TEST(BadParameters, StrokesAreDetectedAgainOnceGoodValuesAreSetAndTheEffectResumes) {
  const std::vector<Heard> expected = startValueReference();
  const float badValues[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, -1.0f, 2.0f, 0.0f};
  for (int index = 0; index < kParameterCount; ++index) {
    for (float bad : badValues) {
      SCOPED_TRACE(::testing::Message() << "parameter " << index << " set to " << bad);
      EffectUnderHost host;
      host.resume();
      const float good = host.record->getParameter(host.record, index);
      host.setParameter(index, bad);
      host.resume();
      playStrokes(host);
      host.setParameter(index, good);
      host.resume();
      playStrokes(host);
      EXPECT_EQ(playStrokes(host), expected);
    }
  }
}

// Out-of-range values through programs: a program that stores them, switched to and away from.
TEST(BadParameters, AProgramHoldingBadValuesDoesNotSpoilTheOthers) {
  const std::vector<Heard> expected = startValueReference();
  EffectUnderHost host;
  host.resume();
  host.dispatch(effSetProgram, 0, 5);
  for (int index = 0; index < kParameterCount; ++index) {
    host.setParameter(index, index % 2 == 0 ? kNaN : -1e30f);
  }
  host.resume();
  playStrokes(host);
  host.dispatch(effSetProgram, 0, 0);
  host.resume();
  playStrokes(host);
  EXPECT_EQ(playStrokes(host), expected);
}

// The editor's window and GDI objects: whatever order the host opens and closes in, each open holds
// one window's worth and the last close gives everything back.
TEST(EditorCalls, OpeningAgainWithoutClosingReplacesTheWindow) {
  const NativeObjectCounts before = nativeObjectCounts();
  HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  EffectUnderHost host;
  host.dispatch(effEditOpen, 0, 0, parent);
  const NativeObjectCounts once = nativeObjectCounts();
  host.dispatch(effEditOpen, 0, 0, parent);
  host.dispatch(effEditOpen, 0, 0, parent);
  EXPECT_EQ(nativeObjectCounts(), once);
  EXPECT_EQ(nativeWindowInfo(host.effect->triggerEditor()->window()).parent, parent);
  host.dispatch(effEditClose);
  host.dispatch(effEditClose);
  DestroyWindow(parent);
  EXPECT_EQ(nativeObjectCounts(), before);
}

// A parent that is no window of the layer's is taken for a host's X11 window: a destroyed window's
// address cannot be one, and these tests run without a display (or with one that has no such
// window). The host is told that there is no editor, and can still close it.
TEST(EditorCalls, ParentsThatAreNoWindowsFailToOpenAndLeaveNothingBehind) {
  const NativeObjectCounts before = nativeObjectCounts();
  HWND gone = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
  DestroyWindow(gone);
  for (void* parent :
       {static_cast<void*>(nullptr), static_cast<void*>(gone), reinterpret_cast<void*>(0x5005)}) {
    EffectUnderHost host;
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, parent), 0);
    EXPECT_EQ(host.effect->triggerEditor()->window(), nullptr);
    nativeFireTimers(host.effect->triggerEditor()->window());
    host.dispatch(effEditClose);
    EXPECT_EQ(nativeObjectCounts(), before);
  }
}

TEST(EditorCalls, ClosingTheEffectWithItsEditorOpenOrItsParentGoneLeavesNothingBehind) {
  const NativeObjectCounts before = nativeObjectCounts();
  for (bool parentFirst : {false, true}) {
    HWND parent = nativeCreateParentWindow(kEditorWidth, kEditorHeight);
    {
      EffectUnderHost host;
      host.dispatch(effEditOpen, 0, 0, parent);
      if (parentFirst) {
        DestroyWindow(parent);
      }
    }
    DestroyWindow(parent);
    EXPECT_EQ(nativeObjectCounts(), before) << parentFirst;
  }
}

} // namespace
