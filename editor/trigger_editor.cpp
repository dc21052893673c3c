#include "editor/trigger_editor.h"

#include "editor/gesture_codes.h"

#include <algorithm>

namespace {
// The columns the engine's clock reaches; the rest of the capture arrays is never drawn.
constexpr int kClearedColumns = 32000;
} // namespace

TriggerEditor::TriggerEditor(AudioEffect& owningEffect, EditedEffect& editedEffect, void* moduleInstance)
    : AEffEditor(&owningEffect), edited(editedEffect), instance(static_cast<HINSTANCE>(moduleInstance)) {}

// The effect is already half gone when its base deletes the editor, so this releases the window's
// resources without touching the effect.
TriggerEditor::~TriggerEditor() {
  windowOpen = false;
  releaseWindowResources();
}

bool TriggerEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

void TriggerEditor::resetDefaults() {
  DisplayState& display = edited.display();
  display.lastVelocity.set(0);
  readoutVisible = false;
  display.capture.scopeMode.set(ScopeMode::kScopeModeTitle);
  gestureCode = kGestureNone;
  display.capture.scopeRedraw.set(ScopeRedraw::kRedrawNone);
  windowOpen = false;
  for (int column = 0; column < kClearedColumns; ++column) {
    display.capture.levelTrace[column].set(0.0f);
    display.capture.envelopeTrace[column].set(0.0f);
  }
}
