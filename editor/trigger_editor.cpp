#include "editor/trigger_editor.h"

#include "plugin/trigger_effect.h"

#include <algorithm>

namespace {
constexpr int kClearedColumns = 32000;
}

TriggerEditor::TriggerEditor(TriggerEffect* owningEffect) : AEffEditor(owningEffect), owner(owningEffect) {
  owningEffect->setEditor(this);
}

bool TriggerEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

void TriggerEditor::resetDefaults() {
  owner->parameters.loadStartValues();
  owner->engine.lastVelocity = 0;
  readoutState = -1.0f;
  capture.scopeMode = kScopeModeTitle;
  gesture = 0;
  capture.scopeRedraw = kRedrawNone;
  windowOpen = 0;
  std::fill_n(capture.levelTrace, kClearedColumns, 0.0f);
  std::fill_n(capture.envelopeTrace, kClearedColumns, 0.0f);
}
