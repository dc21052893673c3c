/*
 * Replays a scripted sequence of steps against a hosted effect and its editor window. openEditor
 * must succeed before the mouse and tick steps have a window to act on. runScene then carries out
 * the actions strictly in list order, each one acting on the state left by those before it.
 * Parameters and audio go through the PluginHost, pointer and timer steps through the EditorFrame,
 * and nothing is reset between scenes.
 */
#include "host/editor_scene.h"

#include "parameters/parameter_table.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kSceneSampleRate = 44100.0f;
constexpr int kSceneBlock = 512;
// About 9 ms at 44100 Hz and less than one block of 512, so the whole burst lies in a stroke's
// first block and the other 15 blocks are silence.
constexpr int kStrokeSamples = 400;
// Long enough for the peak-scan window to close and the envelope to settle before the next stroke.
constexpr int kStrokeBlocks = 16;
constexpr double kPi = 3.14159265358979323846;

// A drum hit on a piezo: a 200 Hz burst dying away within a few milliseconds.
float strokeSample(int n, float peak) {
  // By sample 400 the envelope is down to exp(-400/60), about 0.0013 of the peak, so the cut to
  // zero makes no audible step.
  if (n >= kStrokeSamples) {
    return 0.0f;
  }
  // The peak scales the envelope and is not the largest sample: the sine starts at zero, so the
  // maximum comes near sample 37 at about 0.47 of it. A peak of 0.8 thus reaches roughly 0.38.
  return static_cast<float>(peak * std::exp(-n / 60.0) * std::sin(2.0 * kPi * 200.0 * n / kSceneSampleRate));
}

void runStrokes(PluginHost& host, int strokes, float peak) {
  std::vector<float> input(kSceneBlock);
  std::vector<float> output(kSceneBlock);
  // One channel each way, so the hosted effect must not use more than one input and one output.
  float* inputs[1] = {input.data()};
  float* outputs[1] = {output.data()};
  for (int stroke = 0; stroke < strokes; ++stroke) {
    for (int block = 0; block < kStrokeBlocks; ++block) {
      for (int i = 0; i < kSceneBlock; ++i) {
        input[static_cast<std::size_t>(i)] = strokeSample(block * kSceneBlock + i, peak);
      }
      host.processReplacing(inputs, outputs, kSceneBlock);
    }
  }
}

void runAction(PluginHost& host, EditorFrame& frame, const SceneAction& action) {
  switch (action.step) {
  case SceneStep::kSet:
    // Only the maximum scales the value, not the minimum: note 5 is sent as 5 / 127, about 0.039.
    // Nothing is clamped, so 7 for a toggle arrives as 7.0 and a NaN stays a NaN. The index must
    // lie within the table.
    host.setParameter(action.index, action.value / kParameterInfo[action.index].maximum);
    break;
  case SceneStep::kResume:
    host.setSampleRate(kSceneSampleRate);
    host.setBlockSize(kSceneBlock);
    host.resume();
    break;
  case SceneStep::kStrokes:
    runStrokes(host, action.index, action.value);
    break;
  case SceneStep::kMove:
    frame.mouseMove(action.x, action.y);
    break;
  case SceneStep::kClick:
    frame.leftPress(action.x, action.y);
    frame.leftRelease(action.x, action.y);
    break;
  case SceneStep::kTicks:
    frame.runTicks(action.index);
    break;
  }
}

SceneAction set(int index, float value) {
  return {SceneStep::kSet, index, value};
}
SceneAction ticks(int count) {
  return {SceneStep::kTicks, count};
}
// A release on the bare panel dismisses the title picture.
SceneAction dismissTitle() {
  return {SceneStep::kClick, 0, 0.0f, 4, 4};
}

} // namespace

bool openEditor(PluginHost& host, EditorFrame& frame) {
  // The window is looked for only after the effect has answered 1; with no effect created,
  // dispatch gives 0 and this fails too.
  if (host.dispatch(effEditOpen, 0, 0, frame.window()) != 1 || frame.editorWindow() == nullptr) {
    return false;
  }
  frame.deliverFirstPaint();
  frame.runTicks(1);
  return true;
}

void closeEditor(PluginHost& host) {
  host.dispatch(effEditClose);
}

void runScene(PluginHost& host, EditorFrame& frame, const std::vector<SceneAction>& actions) {
  for (const SceneAction& action : actions) {
    runAction(host, frame, action);
  }
}

const std::vector<EditorScene>& referenceScenes() {
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<EditorScene> scenes = {
      {"title", {ticks(2)}},
      {"panel",
       {dismissTitle(), set(kNote, 5), set(kChannel, 16), set(kLength, 100), set(kFilterFreq, 20),
        set(kVelocityGain, 100), set(kThreshold, 0), set(kPeakScan, 300), set(kSlope, 50),
        set(kHeadroom, 512), set(kInputGain, 77), set(kResonance, 1), set(kMonitorMute, 0),
        set(kMonitorSource, 1), set(kMonitorTrigger, 1), set(kMute, 1), set(kFilterType, 4), ticks(2)}},
      {"trace-strokes", {{SceneStep::kResume}, dismissTitle(), {SceneStep::kStrokes, 2, 0.8f}, ticks(2)}},
      {"curve-view",
       {{SceneStep::kResume},
        set(kScopeTrace, 0),
        set(kScopeCurve, 1),
        set(kCurve, 150),
        {SceneStep::kStrokes, 2, 0.8f},
        dismissTitle(),
        set(kCurve, 150),
        ticks(2)}},
      {"readout", {dismissTitle(), {SceneStep::kMove, 0, 0.0f, 104, 128}, ticks(2)}},
      {"out-of-range",
       {dismissTitle(),
        set(kNote, 1e9f),
        set(kFilterFreq, -5e6f),
        set(kVelocityGain, notANumber),
        set(kThreshold, -300),
        set(kPeakScan, 1e30f),
        set(kMonitorMute, 7),
        set(kScopeCurve, 1),
        set(kFilterType, -2),
        set(kCurve, 9999),
        set(kFilterMarker, 500),
        set(kMaskMarker, -20),
        set(kScopeZoom, 0),
        {SceneStep::kMove, 0, 0.0f, 104, 128},
        ticks(2)}},
  };
  return scenes;
}
