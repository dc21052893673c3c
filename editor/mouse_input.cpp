// The mouse on the panel: messages only record the pointer and start or end a gesture; the 50 ms
// timer does the gesture's work through the effect's edit operation and repaints.
#include "editor/gesture_codes.h"
#include "editor/panel_controls.h"
#include "editor/trigger_editor.h"

#include <algorithm>

namespace {

// Hovering over the knobs and the badge (which shows the block count) shows their value.
bool showsValueOnHover(std::uint8_t control) {
  const PanelControl* panelControl = panelControlOf(control);
  return control == kControlBadge || (panelControl != nullptr && panelControl->look == ControlLook::kKnob);
}

// The middle of a knob's picture, in client pixels.
ArtworkPoint knobCentre(const PanelControl& knob) {
  return {knob.position.x + kKnobFrameSize / 2, knob.position.y + kKnobFrameSize / 2};
}

// What each of the knob's quadrants gives, in KnobQuadrant's order: each covers a quarter of the
// range from its base, and the mirrored ones (left below, right above) run against the angle.
struct QuadrantRule {
  int base;   // in quarters of the range
  int mirror; // value = mirror - value, in quarters; 0 for none
};

constexpr QuadrantRule kQuadrantRules[] = {{0, 1}, {1, 0}, {2, 5}, {3, 0}};

// The pointer relative to the knob's centre, in whole pixels; "below" and "right" include the
// centre's own row and column.
struct KnobOffset {
  int x;
  int y;
};

// The value the pointer gives a knob of range 0 to `maximum`, or the end stop that holds it there.
// A pointer exactly on the centre points nowhere: the knob keeps its value, brought into its range.
float knobValue(KnobQuadrant& lastQuadrant, float current, float maximum, KnobOffset offset) {
  const bool right = offset.x >= 0;
  const bool below = offset.y >= 0;
  const int dx = right ? offset.x : -offset.x;
  const int dy = below ? offset.y : -offset.y;
  if (dx == 0 && dy == 0) {
    return current >= 0.0f ? std::min(current, maximum) : 0.0f;
  }
  if (lastQuadrant == KnobQuadrant::kLeftBelow && right) {
    return 0.0f;
  }
  if (lastQuadrant == KnobQuadrant::kRightBelow && !right) {
    return maximum;
  }
  const KnobQuadrant quadrant = right ? (below ? KnobQuadrant::kRightBelow : KnobQuadrant::kRightAbove)
                                      : (below ? KnobQuadrant::kLeftBelow : KnobQuadrant::kLeftAbove);
  lastQuadrant = quadrant;
  const QuadrantRule& rule = kQuadrantRules[static_cast<int>(quadrant)];
  const double s = static_cast<float>(maximum * 0.25f);
  const double h = s * 0.5;
  const double a = dx > dy ? h * dy / dx : 2.0 * h - h * dx / dy;
  const double value = rule.base * s + a;
  const int mirror = rule.mirror;
  return static_cast<float>(mirror != 0 ? mirror * s - value : value);
}

} // namespace

void TriggerEditor::recordPointer(int x, int y) {
  mouseX = static_cast<std::int16_t>(x);
  mouseY = static_cast<std::int16_t>(y);
  mouseCellX = static_cast<std::int16_t>(x / kCellSize);
  mouseCellY = static_cast<std::int16_t>(y / kCellSize);
}

// Every press starts a fresh repeat; it begins a gesture only on a control and when none is running.
bool TriggerEditor::beginPress(int x, int y) {
  repeat = EditRepeat{};
  recordPointer(x, y);
  hitControl = controlAt(x, y);
  return hitControl != kControlNone && gestureCode == kGestureNone;
}

// Either button ends whatever gesture runs and dismisses the title picture; the next tick repaints.
void TriggerEditor::endGesture(int x, int y) {
  edited.display().capture.scopeMode.set(ScopeMode::kScopeModeScope);
  readoutVisible = false;
  repeat = EditRepeat{};
  gestureCode = kGestureNone;
  mouseCellX = static_cast<std::int16_t>(x / kCellSize);
  mouseCellY = static_cast<std::int16_t>(y / kCellSize);
  hitPageItem = pageItemAt(0, x, y);
}

// Every edit of the editor's goes through the effect's edit operation with the gesture's repeat; a
// toggle that flips ends the gesture, so that it flips once per press.
void TriggerEditor::edit(int index, float amount, EditMode mode) {
  if (edited.editParameter(index, amount, mode, repeat)) {
    gestureCode = kGestureNone;
  }
}

// A knob follows the pointer; a digit field repeats downwards; a toggle flips once.
void TriggerEditor::leftHoldStep(int control) {
  const ParameterTable& table = edited.parameters();
  if (table.kind(control) != ParameterKind::kKindKnob) {
    edit(control, -1.0f, EditMode::kEditRepeat);
    return;
  }
  showReadout(control, table.value(control));
  const PanelControl* knob = panelControlOf(control);
  if (knob == nullptr) {
    return;
  }
  const ArtworkPoint centre = knobCentre(*knob);
  const KnobOffset offset{mouseX - centre.x, mouseY - centre.y};
  edit(control, knobValue(knobQuadrant, table.value(control), table.maximum(control), offset),
       EditMode::kEditSet);
}

// A right button held on a digit field repeats upwards; on a toggle or a knob it does nothing.
void TriggerEditor::rightHoldStep(int control) {
  if (edited.parameters().kind(control) == ParameterKind::kKindDigits) {
    edit(control, 1.0f, EditMode::kEditRepeat);
  }
}

// One tick of the gesture in progress; false when there is none to apply.
bool TriggerEditor::applyGesture() {
  const int code = gestureCode;
  if (isParameterControl(code)) {
    leftHoldStep(code);
  } else if (isParameterControl(code - kRightButtonGestureOffset)) {
    rightHoldStep(code - kRightButtonGestureOffset);
  } else if (code >= kGestureFilterMarker && code <= kGestureScopeMarker) {
    scopeGestureStep();
  } else {
    return false;
  }
  return true;
}

void TriggerEditor::onMouseMove(int x, int y) {
  recordPointer(x, y);
  hitControl = controlAt(x, y);
  if (gestureCode != kGestureNone) {
    return;
  }
  if (showsValueOnHover(hitControl)) {
    showReadout(hitControl, edited.parameters().value(hitControl));
  } else {
    readoutVisible = false;
  }
  edited.display().capture.requestRedraw();
}

// A digit field steps down at once; a toggle or a knob waits for the first tick.
void TriggerEditor::onLeftPress(int x, int y) {
  if (!beginPress(x, y)) {
    return;
  }
  if (hitControl == kControlScope) {
    if (edited.display().capture.scopeMode.get() == ScopeMode::kScopeModeScope) {
      hitPageItem = pageItemAt(0, x, y);
      startScopeGesture(true);
    }
    return;
  }
  if (isParameterControl(hitControl)) {
    gestureCode = static_cast<std::int8_t>(hitControl);
    if (edited.parameters().kind(hitControl) == ParameterKind::kKindDigits) {
      edit(hitControl, -1.0f, EditMode::kEditStep);
    }
    edited.display().capture.requestRedraw();
  }
}

// A digit field steps up at once; a right press on a toggle or a knob holds without changing it.
void TriggerEditor::onRightPress(int x, int y) {
  if (!beginPress(x, y)) {
    return;
  }
  if (hitControl == kControlScope) {
    if (edited.display().capture.scopeMode.get() == ScopeMode::kScopeModeScope) {
      hitPageItem = pageItemAt(0, x, y);
      startScopeGesture(false);
    }
    return;
  }
  if (isParameterControl(hitControl)) {
    if (edited.parameters().kind(hitControl) == ParameterKind::kKindDigits) {
      edit(hitControl, 1.0f, EditMode::kEditStep);
    }
    gestureCode = static_cast<std::int8_t>(hitControl + kRightButtonGestureOffset);
    edited.display().capture.requestRedraw();
  }
}

// Releasing the left button also frees the knob drag's end stop, so the next drag starts anywhere.
void TriggerEditor::onLeftRelease(int x, int y) {
  endGesture(x, y);
  knobQuadrant = KnobQuadrant::kNone;
}

void TriggerEditor::onRightRelease(int x, int y) {
  endGesture(x, y);
}

void TriggerEditor::timerTick() {
  if (applyGesture()) {
    edited.display().capture.requestRedraw();
  }
  paintEditor(false);
}
