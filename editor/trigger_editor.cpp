#include "editor/trigger_editor.h"

#include "plugin/trigger_effect.h"

#include <algorithm>

namespace {
// The columns the engine's clock reaches; the rest of the capture arrays is never drawn.
constexpr int kClearedColumns = 32000;
} // namespace

TriggerEditor::TriggerEditor(TriggerEffect* owningEffect) : AEffEditor(owningEffect), owner(owningEffect) {
  owningEffect->setEditor(this);
}

// The effect is already half gone when its base deletes the editor, so this releases the window's
// resources without touching the effect.
TriggerEditor::~TriggerEditor() {
  windowOpen = 0;
  releaseWindowResources();
}

bool TriggerEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

void TriggerEditor::resetDefaults() {
  owner->parameters.loadStartValues();
  owner->engine.lastVelocity = 0;
  readoutState = kReadoutHidden;
  capture.scopeMode = kScopeModeTitle;
  gesture = 0;
  capture.scopeRedraw = kRedrawNone;
  windowOpen = 0;
  std::fill_n(capture.levelTrace, kClearedColumns, 0.0f);
  std::fill_n(capture.envelopeTrace, kClearedColumns, 0.0f);
}
