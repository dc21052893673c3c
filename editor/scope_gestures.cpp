// The scope as an input surface: the zoom arrows, the mask marker and curve drag of the left button
// and the filter marker drag of the right button. Presses start them; each timer tick applies them.
#include "editor/gesture_codes.h"
#include "editor/trigger_editor.h"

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

} // namespace

float TriggerEditor::scopeColumn() const {
  return static_cast<float>(mouseX - kScopeLeftEdge);
}

float TriggerEditor::clampedColumn() const {
  return std::clamp(scopeColumn(), 0.0f, kLastScopeColumn);
}

// The right drag on the trace view: the marker follows the pointer and the filter follows the marker.
void TriggerEditor::filterMarkerStep() {
  edit(kFilterFreq, std::max(clampedColumn() * kHertzPerColumn, kLowestFilterFrequency), EditMode::kEditSet);
  edit(kFilterMarker, 0.0f, EditMode::kEditRefresh);
}

// A held arrow repeats the zoom step; the mask time stays, so its marker moves with the zoom.
void TriggerEditor::zoomStep(float direction) {
  showReadout(kScopeZoom, edited.parameters().value(kScopeZoom));
  edit(kScopeZoom, direction, EditMode::kEditRepeat);
  edit(kMaskTime, 0.0f, EditMode::kEditQuiet);
}

// The left drag sets the mask on the trace view and picks the curve on the curve view; with both
// views on it does both.
void TriggerEditor::scopeMarkerStep() {
  const ParameterTable& table = edited.parameters();
  if (isOn(table.value(kScopeTrace))) {
    const double zoom = table.value(kScopeZoom);
    double marker = scopeColumn();
    if (marker * zoom > kLongestMask) {
      marker = kLongestMask / zoom;
    }
    marker = std::max(marker, 0.0);
    const auto maskTime = static_cast<float>(zoom * static_cast<float>(marker));
    showReadout(kMaskTime, maskTime);
    edit(kMaskTime, maskTime, EditMode::kEditSet);
    edit(kMaskMarker, 0.0f, EditMode::kEditRefresh);
  }
  if (isOn(table.value(kScopeCurve))) {
    edit(kCurve, kLastScopeColumn - clampedColumn(), EditMode::kEditSet);
  }
}

void TriggerEditor::startScopeGesture(bool leftButton) {
  ScopeCapture& capture = edited.display().capture;
  if (!leftButton) {
    if (hitPageItem == kPageItemScope && isOn(edited.parameters().value(kScopeTrace))) {
      gestureCode = kGestureFilterMarker;
      capture.requestRedraw();
    }
    return;
  }
  switch (hitPageItem) {
  case kPageItemScope:
    gestureCode = kGestureScopeMarker;
    break;
  case kPageItemZoomUp:
    edit(kScopeZoom, 1.0f, EditMode::kEditStep);
    gestureCode = kGestureZoomUp;
    break;
  case kPageItemZoomDown:
    edit(kScopeZoom, -1.0f, EditMode::kEditStep);
    gestureCode = kGestureZoomDown;
    break;
  default:
    return;
  }
  capture.requestRedraw();
}

void TriggerEditor::scopeGestureStep() {
  switch (gestureCode) {
  case kGestureFilterMarker:
    filterMarkerStep();
    break;
  case kGestureZoomDown:
    zoomStep(-1.0f);
    break;
  case kGestureZoomUp:
    zoomStep(1.0f);
    break;
  case kGestureScopeMarker:
    scopeMarkerStep();
    break;
  default:
    break;
  }
}
