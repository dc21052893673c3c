// The real module's editor under the mouse: messages posted to its window go through the frame's
// message loop with the editor's own timer, and the host reads the outcome through getParameter.
// The same expectations hold for the Linux module on the native layer and for both DLLs under wine.
#include "editor_pictures.h"

#include "host/editor_frame.h"
#include "host/editor_scene.h"
#include "host/plugin_host.h"
#include "parameters/parameter_table.h"
#include "platform/win32/windows_api.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MouseStep {
  UINT message;
  int x;
  int y;
  int ticks; // timer ticks let through after the message
};

struct Expected {
  int index;
  float plain; // the parameter's value; the host sees it divided by the maximum
};

struct MouseCase {
  const char* name; // the test's name
  std::vector<MouseStep> steps;
  std::vector<Expected> expected;
};

// Windows queues a posted message for the frame's loop; the native layer has no queue, so there the
// message goes to the window procedure at once, which is where the loop would deliver it.
void postMouse(void* window, UINT message, int x, int y) {
#if defined(_WIN32)
  PostMessageA(static_cast<HWND>(window), message, 0, MAKELPARAM(x, y));
#else
  SendMessageA(static_cast<HWND>(window), message, 0, MAKELPARAM(x, y));
#endif
}

// The pointer enters over the bare panel and clicks there, which dismisses the title picture.
const std::vector<MouseStep> kDismissTitle = {
    {WM_MOUSEMOVE, 4, 4, 0}, {WM_LBUTTONDOWN, 4, 4, 0}, {WM_LBUTTONUP, 4, 4, 1}};

std::vector<MouseStep> afterTitle(std::vector<MouseStep> steps) {
  steps.insert(steps.begin(), kDismissTitle.begin(), kDismissTitle.end());
  return steps;
}

const std::vector<MouseCase>& mouseCases() {
  static const std::vector<MouseCase> cases = {
      {"NoteHeldDownPausesThenSpeedsUp",
       {{WM_MOUSEMOVE, 20, 20, 0}, {WM_LBUTTONDOWN, 20, 20, 13}, {WM_LBUTTONUP, 20, 20, 5}},
       {{kNote, 32}}},
      {"FilterFrequencyHeldUpWithTheRightButton",
       {{WM_MOUSEMOVE, 110, 162, 0}, {WM_RBUTTONDOWN, 110, 162, 16}, {WM_RBUTTONUP, 110, 162, 5}},
       {{kFilterFreq, 6502}, {kFilterMarker, 6502 * 0.00955f}}},
      {"ToggleHeldFlipsOnceAndExcludesTheOtherView",
       {{WM_LBUTTONDOWN, 154, 18, 6}, {WM_LBUTTONUP, 154, 18, 1}},
       {{kScopeCurve, 1}, {kScopeTrace, 0}}},
      {"KnobDraggedFromThreeToTwelveToNineOClock",
       {{WM_LBUTTONDOWN, 71, 128, 1},
        {WM_MOUSEMOVE, 64, 121, 1},
        {WM_MOUSEMOVE, 57, 128, 1},
        {WM_LBUTTONUP, 57, 128, 1}},
       {{kThreshold, 64}}},
      {"KnobEndStopHoldsAcrossTheGap",
       {{WM_LBUTTONDOWN, 63, 135, 1}, {WM_MOUSEMOVE, 70, 124, 2}, {WM_LBUTTONUP, 70, 124, 1}},
       {{kThreshold, 0}}},
      {"PressOnTheTitlePictureDoesNothing",
       {{WM_MOUSEMOVE, 100, 70, 0},
        {WM_RBUTTONDOWN, 100, 70, 0},
        {WM_MOUSEMOVE, 17, 70, 3},
        {WM_RBUTTONUP, 17, 70, 1}},
       {{kFilterFreq, 6492}}},
      {"FilterMarkerDraggedToTheLastColumnAndBack",
       afterTitle({{WM_RBUTTONDOWN, 100, 70, 0},
                   {WM_MOUSEMOVE, 17, 70, 1},
                   {WM_MOUSEMOVE, 207, 70, 1},
                   {WM_MOUSEMOVE, 17, 70, 1},
                   {WM_RBUTTONUP, 17, 70, 1}}),
       {{kFilterFreq, 104.71204f}, {kFilterMarker, 1}}},
      {"MaskMarkerStopsAtTheLongestMask",
       afterTitle({{WM_LBUTTONDOWN, 100, 70, 0}, {WM_MOUSEMOVE, 150, 70, 2}, {WM_LBUTTONUP, 150, 70, 1}}),
       {{kMaskMarker, 95.5f}, {kMaskTime, 955}}},
      {"ZoomArrowHeldKeepsTheMaskTime",
       afterTitle({{WM_LBUTTONDOWN, 203, 44, 12}, {WM_LBUTTONUP, 203, 44, 1}}),
       {{kScopeZoom, 13}, {kMaskTime, 400}, {kMaskMarker, 400.0f / 13.0f}}},
      {"CurvePickedOnTheCurveView",
       afterTitle({{WM_LBUTTONDOWN, 154, 18, 1},
                   {WM_LBUTTONUP, 154, 18, 1},
                   {WM_LBUTTONDOWN, 100, 70, 0},
                   {WM_MOUSEMOVE, 66, 70, 1},
                   {WM_LBUTTONUP, 66, 70, 1}}),
       {{kCurve, 141}, {kMaskTime, 400}}},
  };
  return cases;
}

class EditorMouse : public ::testing::TestWithParam<MouseCase> {
protected:
  void SetUp() override {
    ASSERT_TRUE(host.load(editorPictureOptions().module)) << host.error();
    ASSERT_TRUE(host.createEffect()) << host.error();
    ASSERT_TRUE(openEditor(host, frame));
  }
  void TearDown() override { closeEditor(host); }

  PluginHost host;
  EditorFrame frame{224, 192};
};

TEST_P(EditorMouse, GestureChangesWhatTheHostReads) {
  const MouseCase& c = GetParam();
  for (const MouseStep& step : c.steps) {
    postMouse(frame.editorWindow(), step.message, step.x, step.y);
    frame.runTicks(step.ticks);
  }
  for (const Expected& e : c.expected) {
    EXPECT_FLOAT_EQ(host.getParameter(e.index), e.plain / kParameterInfo[e.index].maximum)
        << "parameter " << e.index;
  }
}

INSTANTIATE_TEST_SUITE_P(Gestures, EditorMouse, ::testing::ValuesIn(mouseCases()),
                         [](const ::testing::TestParamInfo<MouseCase>& named) { return named.param.name; });

} // namespace
