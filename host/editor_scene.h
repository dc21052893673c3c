// A state of the editor reached the way a host and a user reach it: parameters set by the host,
// strokes run through the engine, mouse messages and timer ticks. The tests that compare the
// builds' pictures and the snapshot tool drive the editor through these steps.
#pragma once

#include <string>
#include <vector>

#include "host/editor_frame.h"
#include "host/plugin_host.h"

enum class SceneStep {
  kSet,     // parameter `index` to the plain `value` (the host's normalised value times the maximum)
  kResume,  // sample rate 44100, block size, switched on
  kStrokes, // `index` strokes of peak `value` through the block calls
  kMove,    // the pointer to (x, y)
  kClick,   // left press and release at (x, y)
  kTicks,   // `index` timer ticks
};

struct SceneAction {
  SceneStep step;
  int index = 0;
  float value = 0.0f;
  int x = 0;
  int y = 0;
};

struct EditorScene {
  std::string name;
  std::vector<SceneAction> actions;
};

// effEditOpen in the frame, then the window's first paint and one tick.
bool openEditor(PluginHost& host, EditorFrame& frame);
void closeEditor(PluginHost& host);
void runScene(PluginHost& host, EditorFrame& frame, const std::vector<SceneAction>& actions);

// Scenes that cover every part of the picture: the title, the panel's controls at many values, the
// trace after strokes, the curve view, a readout, and values far outside their ranges.
const std::vector<EditorScene>& referenceScenes();
