// The installed module's editor as a Linux host shows it: effEditOpen with an X11 window, the
// pointer and buttons worked through the X server, the window read back with XGetImage. The
// editor's timer runs by itself inside the module, so each check lets time pass until what it
// expects shows, or fails after a few seconds.
#include "editor_pictures.h"

#include "host/editor_frame.h"
#include "host/editor_scene.h"
#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kEditorWidth = 224;
constexpr int kEditorHeight = 192;
constexpr auto kPatience = std::chrono::seconds(5);

// Lets the module's timer run until `shown` holds, or the patience is used up; `meanwhile` is what
// the host does between looks (idle calls, for instance).
bool waitFor(
    const std::function<bool()>& shown, const std::function<void()>& meanwhile = [] {}) {
  const Clock::time_point end = Clock::now() + kPatience;
  while (!shown()) {
    if (Clock::now() > end) {
      return false;
    }
    meanwhile();
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// One effect of the installed module, and a host window for its editor.
struct HostedEditor {
  HostedEditor() { loaded = host.load(editorPictureOptions().module) && host.createEffect(); }
  ~HostedEditor() { closeEditor(host); }
  bool open() { return openEditor(host, frame); }
  float plain(int index) { return host.getParameter(index) * kParameterInfo[index].maximum; }
  bool showsValue(int index, float expected) {
    return waitFor([&] { return plain(index) == expected; });
  }

  PluginHost host;
  EditorFrame frame{kEditorWidth, kEditorHeight};
  bool loaded = false;
};

EditorPicture reference(const std::string& scene) {
  EditorPicture picture;
  readPpm(editorPictureOptions().reference + "/" + scene + ".ppm", picture);
  return picture;
}

// What the window shows once the timer has caught up: the reference picture, or how the last look
// at the window differs from it.
std::string differenceOnceSettled(EditorFrame& frame, const EditorPicture& expected) {
  std::string difference;
  waitFor([&] {
    difference = pictureDifference(frame.editorPicture(), expected);
    return difference.empty();
  });
  return difference;
}

class X11Scenes : public ::testing::TestWithParam<EditorScene> {};

TEST_P(X11Scenes, LookAsInTheOtherBuilds) {
  const EditorPicture expected = reference(GetParam().name);
  ASSERT_GT(expected.width, 0) << "no reference picture in " << editorPictureOptions().reference
                               << ": run the Linux build's editor_pictures first";
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded) << hosted.host.error();
  ASSERT_TRUE(hosted.open());
  runScene(hosted.host, hosted.frame, GetParam().actions);
  EXPECT_EQ(differenceOnceSettled(hosted.frame, expected), "") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(ReferenceScenes, X11Scenes, ::testing::ValuesIn(referenceScenes()),
                         [](const ::testing::TestParamInfo<EditorScene>& scene) {
                           std::string name = scene.param.name;
                           for (char& c : name) {
                             c = c == '-' ? '_' : c;
                           }
                           return name;
                         });

TEST(X11Editor, IsAChildWindowOfTheHostsWindowOfTheEditorsSizeUntilClosed) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  ASSERT_TRUE(hosted.open());
  const X11WindowState editor = windowState(hosted.frame.editorWindow());
  ASSERT_TRUE(editor.exists);
  EXPECT_EQ(editor.x, 0);
  EXPECT_EQ(editor.y, 0);
  EXPECT_EQ(editor.width, kEditorWidth);
  EXPECT_EQ(editor.height, kEditorHeight);
  EXPECT_TRUE(editor.viewable);

  // Reopened, it shows the state it had.
  runScene(hosted.host, hosted.frame, {{SceneStep::kClick, 0, 0.0f, 4, 4}, {SceneStep::kSet, kNote, 99.0f}});
  ASSERT_TRUE(waitFor([&] { return hosted.frame.editorPicture() != reference("title"); }));
  const EditorPicture before = hosted.frame.editorPicture();
  closeEditor(hosted.host);
  EXPECT_EQ(hosted.frame.editorWindow(), nullptr);
  ASSERT_TRUE(hosted.open());
  hosted.host.setParameter(kNote, hosted.host.getParameter(kNote)); // asks for the scope
  EXPECT_EQ(differenceOnceSettled(hosted.frame, before), "");
}

// No display, no window behind the id, or no id: the host hears that there is no editor, and the
// next open with a window works.
TEST(X11Editor, OpenFailsWithoutAWindowToGoInto) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  for (void* parent : {static_cast<void*>(nullptr), goneWindow(), reinterpret_cast<void*>(0x1FFFFFF0)}) {
    EXPECT_EQ(hosted.host.dispatch(effEditOpen, 0, 0, parent), 0) << parent;
    hosted.host.dispatch(effEditClose);
  }

  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const std::string displayName = std::getenv("DISPLAY");
  unsetenv("DISPLAY");
  EXPECT_EQ(hosted.host.dispatch(effEditOpen, 0, 0, hosted.frame.window()), 0) << "without a display";
  setenv("DISPLAY", displayName.c_str(), 1);
  hosted.host.dispatch(effEditClose);

  EXPECT_TRUE(hosted.open());
}

enum class IdleCalls { kNever, kOften, kRarely };

class X11EditorTimer : public ::testing::TestWithParam<IdleCalls> {};

// A held NOTE field steps down once at the press and then, at the timer's pace, on and on.
TEST_P(X11EditorTimer, RunsWhateverTheHostsIdleCalls) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  ASSERT_TRUE(hosted.open());
  const float start = hosted.plain(kNote);
  Clock::time_point lastIdle = Clock::now();
  const auto idle = [&] {
    const milliseconds period = GetParam() == IdleCalls::kOften ? milliseconds(1) : milliseconds(400);
    if (GetParam() != IdleCalls::kNever && Clock::now() - lastIdle >= period) {
      hosted.host.dispatch(effEditIdle);
      lastIdle = Clock::now();
    }
  };
  hosted.frame.leftPress(30, 20);
  EXPECT_TRUE(waitFor([&] { return hosted.plain(kNote) <= start - 5; }, idle));
  hosted.frame.leftRelease(30, 20);
}

INSTANTIATE_TEST_SUITE_P(IdleCalls, X11EditorTimer,
                         ::testing::Values(IdleCalls::kNever, IdleCalls::kOften, IdleCalls::kRarely));

// One mouse action through the X server, then the value the host must read once the editor has
// handled it (or none, when only the action counts). kHold lets x ticks pass and then the value
// must still be the expected one.
struct MouseStep {
  enum Action { kMove, kLeftPress, kLeftRelease, kRightPress, kRightRelease, kHold } action;
  int x;
  int y;
  int parameter = -1;
  float expected = 0.0f;
};

void act(EditorFrame& frame, const MouseStep& step) {
  switch (step.action) {
  case MouseStep::kHold:
    frame.runTicks(step.x);
    break;
  case MouseStep::kMove:
    frame.mouseMove(step.x, step.y);
    break;
  case MouseStep::kLeftPress:
    frame.leftPress(step.x, step.y);
    break;
  case MouseStep::kLeftRelease:
    frame.leftRelease(step.x, step.y);
    break;
  case MouseStep::kRightPress:
    frame.rightPress(step.x, step.y);
    break;
  case MouseStep::kRightRelease:
    frame.rightRelease(step.x, step.y);
    break;
  }
}

struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
};

// THRESH's knob is centred on (64, 128) and runs to 256: a quarter turn is 64.
const std::vector<MouseCase>& mouseCases() {
  using S = MouseStep;
  static const std::vector<MouseCase> cases = {
      {"NoteFieldStepsDownWithTheLeftButtonAndUpWithTheRight",
       {{S::kLeftPress, 30, 20, kNote, 35.0f},
        {S::kLeftRelease, 30, 20},
        {S::kRightPress, 30, 20, kNote, 36.0f},
        {S::kRightRelease, 30, 20}}},
      {"KnobFollowsTheDragFromThreeToTwelveToNineOClock",
       {{S::kLeftPress, 71, 128, kThreshold, 192.0f},
        {S::kMove, 64, 121, kThreshold, 128.0f},
        {S::kMove, 57, 128, kThreshold, 64.0f},
        {S::kLeftRelease, 57, 128, kThreshold, 64.0f}}},
      {"KnobEndStopHoldsAcrossTheGap",
       {{S::kLeftPress, 63, 135, kThreshold, 256.0f / 4.0f / 14.0f},
        {S::kMove, 70, 124, kThreshold, 0.0f},
        {S::kLeftRelease, 70, 124, kThreshold, 0.0f}}},
      {"ToggleFlipsOnceWhileHeldAndExcludesTheOtherView",
       {{S::kLeftPress, 154, 18, kScopeCurve, 1.0f},
        {S::kHold, 6, 0, kScopeCurve, 1.0f},
        {S::kHold, 0, 0, kScopeTrace, 0.0f},
        {S::kLeftRelease, 154, 18, kScopeCurve, 1.0f}}},
      {"RightPressOnAToggleOrAKnobChangesNothing",
       {{S::kRightPress, 154, 18},
        {S::kHold, 4, 0, kScopeCurve, 0.0f},
        {S::kRightRelease, 154, 18},
        {S::kRightPress, 71, 128},
        {S::kHold, 4, 0, kThreshold, kParameterInfo[kThreshold].startValue},
        {S::kRightRelease, 71, 128}}},
      {"FilterMarkerDraggedWithTheRightButtonToTheFirstColumn",
       {{S::kLeftPress, 4, 4},
        {S::kLeftRelease, 4, 4},
        {S::kRightPress, 100, 70},
        {S::kMove, 17, 70, kFilterMarker, 1.0f},
        {S::kRightRelease, 17, 70, kFilterFreq, 104.71204f}}},
  };
  return cases;
}

class X11EditorMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(X11EditorMouse, GestureChangesWhatTheHostReads) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  ASSERT_TRUE(hosted.open());
  for (const MouseStep& step : GetParam().steps) {
    act(hosted.frame, step);
    if (step.parameter < 0) {
      continue;
    }
    const bool shown = step.action == MouseStep::kHold ? hosted.plain(step.parameter) == step.expected
                                                       : hosted.showsValue(step.parameter, step.expected);
    EXPECT_TRUE(shown) << "parameter " << step.parameter << " is " << hosted.plain(step.parameter)
                       << ", expected " << step.expected;
  }
}

INSTANTIATE_TEST_SUITE_P(Gestures, X11EditorMouse, ::testing::ValuesIn(mouseCases()),
                         [](const ::testing::TestParamInfo<MouseCase>& named) { return named.param.name; });

// A host that closes the editor while the button is still down ends the drag: after the next open
// the knob no longer follows a pointer that is gone.
TEST(X11Editor, ClosingDuringADragEndsIt) {
  HostedEditor hosted;
  ASSERT_TRUE(hosted.loaded);
  ASSERT_TRUE(hosted.open());
  hosted.frame.leftPress(71, 128);
  ASSERT_TRUE(hosted.showsValue(kThreshold, 192.0f));
  closeEditor(hosted.host);
  hosted.frame.mouseMove(57, 128);
  hosted.frame.leftRelease(57, 128);
  hosted.host.setParameter(kThreshold, 100.0f / kParameterInfo[kThreshold].maximum);
  ASSERT_TRUE(hosted.open());
  hosted.frame.runTicks(4);
  EXPECT_EQ(hosted.plain(kThreshold), 100.0f);
  hosted.frame.leftPress(154, 18); // and the editor answers the mouse as before
  EXPECT_TRUE(hosted.showsValue(kScopeCurve, 1.0f));
  hosted.frame.leftRelease(154, 18);
}

TEST(X11Editor, TwoInstancesOpenAtOnceEachShowTheirOwnState) {
  HostedEditor first;
  HostedEditor second;
  ASSERT_TRUE(first.loaded && second.loaded);
  ASSERT_TRUE(first.open());
  ASSERT_TRUE(second.open());
  second.frame.leftPress(4, 4);
  second.frame.leftRelease(4, 4);
  second.frame.mouseMove(104, 128);
  EXPECT_EQ(differenceOnceSettled(second.frame, reference("readout")), "");
  EXPECT_EQ(differenceOnceSettled(first.frame, reference("title")), "");

  // The display's thread goes on for the second while the first is closed.
  closeEditor(first.host);
  second.frame.leftPress(154, 18);
  EXPECT_TRUE(second.showsValue(kScopeCurve, 1.0f));
  second.frame.leftRelease(154, 18);
  EXPECT_EQ(first.plain(kScopeCurve), 0.0f);
}

} // namespace
