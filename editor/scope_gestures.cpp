// The scope as an input surface: the zoom arrows, the mask marker and curve drag of the left button
// and the filter marker drag of the right button. Presses start them; each timer tick applies them.
#include "editor/gesture_codes.h"
#include "editor/trigger_editor.h"
#include "plugin/trigger_effect.h"

#include <algorithm>

namespace {

constexpr int kScopeLeftEdge = 16; // client x of scope column 0
constexpr float kLastScopeColumn = 191.0f;
constexpr float kHertzPerColumn = 104.71204f; // column 191 gives 20000 Hz
constexpr float kLowestFilterFrequency = 20.0f;
constexpr double kLongestMask = 955.0; // clock units: mask marker x zoom stays within it

// The scope views count as on only at exactly 1, as the panel's toggles leave them.
bool isOn(float toggle) {
  return toggle == 1.0f;
}

float scopeColumn(const TriggerEditor& editor) {
  return static_cast<float>(editor.mouseX - kScopeLeftEdge);
}

float clampedColumn(const TriggerEditor& editor) {
  return std::clamp(scopeColumn(editor), 0.0f, kLastScopeColumn);
}

// The right drag on the trace view: the marker follows the pointer and the filter follows the marker.
void filterMarkerStep(TriggerEditor& editor) {
  TriggerEffect& effect = *editor.owner;
  const float frequency = std::max(clampedColumn(editor) * kHertzPerColumn, kLowestFilterFrequency);
  effect.editParameter(kFilterFreq, frequency, EditMode::kEditSet);
  effect.editParameter(kFilterMarker, 0.0f, EditMode::kEditRefresh);
}

// A held arrow repeats the zoom step; the mask time stays, so its marker moves with the zoom.
void zoomStep(TriggerEditor& editor, float direction) {
  TriggerEffect& effect = *editor.owner;
  editor.showReadout(kScopeZoom, effect.parameters.value(kScopeZoom));
  effect.editParameter(kScopeZoom, direction, EditMode::kEditRepeat);
  effect.editParameter(kMaskTime, 0.0f, EditMode::kEditQuiet);
}

// The left drag sets the mask on the trace view and picks the curve on the curve view; with both
// views on it does both.
void scopeMarkerStep(TriggerEditor& editor) {
  TriggerEffect& effect = *editor.owner;
  const ParameterTable& table = effect.parameters;
  if (isOn(table.value(kScopeTrace))) {
    const double zoom = table.value(kScopeZoom);
    double marker = scopeColumn(editor);
    if (marker * zoom > kLongestMask) {
      marker = kLongestMask / zoom;
    }
    marker = std::max(marker, 0.0);
    const auto maskTime = static_cast<float>(zoom * static_cast<float>(marker));
    editor.showReadout(kMaskTime, maskTime);
    effect.editParameter(kMaskTime, maskTime, EditMode::kEditSet);
    effect.editParameter(kMaskMarker, 0.0f, EditMode::kEditRefresh);
  }
  if (isOn(table.value(kScopeCurve))) {
    effect.editParameter(kCurve, kLastScopeColumn - clampedColumn(editor), EditMode::kEditSet);
  }
}

} // namespace

void TriggerEditor::startScopeGesture(bool leftButton) {
  if (!leftButton) {
    if (hitPageItem == kPageItemScope && isOn(owner->parameters.value(kScopeTrace))) {
      gesture = kGestureFilterMarker;
      capture.scopeRedraw = kRedrawRequested;
    }
    return;
  }
  switch (hitPageItem) {
  case kPageItemScope:
    gesture = kGestureScopeMarker;
    break;
  case kPageItemZoomUp:
    owner->editParameter(kScopeZoom, 1.0f, EditMode::kEditStep);
    gesture = kGestureZoomUp;
    break;
  case kPageItemZoomDown:
    owner->editParameter(kScopeZoom, -1.0f, EditMode::kEditStep);
    gesture = kGestureZoomDown;
    break;
  default:
    return;
  }
  capture.scopeRedraw = kRedrawRequested;
}

void TriggerEditor::scopeGestureStep() {
  switch (gesture) {
  case kGestureFilterMarker:
    filterMarkerStep(*this);
    break;
  case kGestureZoomDown:
    zoomStep(*this, -1.0f);
    break;
  case kGestureZoomUp:
    zoomStep(*this, 1.0f);
    break;
  case kGestureScopeMarker:
    scopeMarkerStep(*this);
    break;
  default:
    break;
  }
}
