// The one operation through which the system itself changes a parameter: it steps, toggles or sets
// the value, stores it for the host and the current program, and keeps the derived markers and the
// filter in step with it.
#include "editor/trigger_editor.h"
#include "engine/block_settings.h"
#include "engine/whole_number.h"
#include "plugin/trigger_effect.h"

#include <cmath>

namespace {

constexpr std::int32_t kRepeatsBeforeFaster = 10;
constexpr std::int32_t kRepeatsAfterFaster = 8;
constexpr std::int32_t kLargestStep = 1000;
constexpr float kFilterMarkerPerHertz = 0.00955f;

bool isStepping(EditMode mode) {
  return mode == EditMode::kEditRepeat || mode == EditMode::kEditStep;
}

} // namespace

void TriggerEffect::editParameter(int index, float amount, EditMode mode) {
  if (!isParameterIndex(index)) {
    return;
  }
  const float step = mode == EditMode::kEditStep ? 1.0f : static_cast<float>(editStep);
  if (isStepping(mode)) {
    if (parameters.kind(index) == ParameterKind::kKindToggle) {
      toggle(index);
      mode = EditMode::kEditToggled;
      amount = 0.0f;
    }
    stepValue(index, amount, step);
    countRepeat();
    engine.restartDetection(parameters.value(kPeakScan) + 1.0f);
  }
  if (mode == EditMode::kEditSet) {
    parameters.setValue(index, amount);
  }
  if (mode != EditMode::kEditQuiet) {
    setParameter(index, parameters.value(index) / parameters.maximum(index));
  }
  if (index == kScopeZoom || index == kMaskTime) {
    deriveMaskMarker(mode);
  }
  if (index == kFilterFreq || index == kResonance || index == kFilterType) {
    designFilter(index, mode);
  }
}

// The whole part with its lowest bit flipped. The two scope views exclude each other, and a held
// button toggles only once.
void TriggerEffect::toggle(int index) {
  parameters.setValue(index, static_cast<float>(wholeNumber(parameters.value(index)) ^ 1));
  if (index == kScopeCurve && parameters.value(kScopeTrace) == 1.0f) {
    parameters.setValue(kScopeTrace, 0.0f);
    setParameter(kScopeTrace, 0.0f);
  }
  if (index == kScopeTrace && parameters.value(kScopeCurve) == 1.0f) {
    parameters.setValue(kScopeCurve, 0.0f);
    setParameter(kScopeCurve, 0.0f);
  }
  if (triggerEditor != nullptr) {
    triggerEditor->gesture = 0;
  }
}

// Only the exact directions -1 and +1 move the value; stepping stops at the range's ends.
void TriggerEffect::stepValue(int index, float amount, float step) {
  float value = parameters.value(index);
  if (amount == -1.0f) {
    value -= step;
    if (value < parameters.minimum(index)) {
      value = parameters.minimum(index);
    }
  }
  if (amount == 1.0f) {
    value += step;
    if (value > parameters.maximum(index)) {
      value = parameters.maximum(index);
    }
  }
  parameters.setValue(index, value);
}

// A held button steps faster every third repeat once ten have passed.
void TriggerEffect::countRepeat() {
  ++editRepeatCount;
  if (editRepeatCount > kRepeatsBeforeFaster) {
    editRepeatCount = kRepeatsAfterFaster;
    ++editStep;
    if (editStep > kLargestStep) {
      editStep = kLargestStep;
    }
  }
}

// A zoom of 0 from the host would give no column at all; the marker then stands at the last one.
void TriggerEffect::deriveMaskMarker(EditMode mode) {
  const float zoom = usableValue(parameters, kScopeZoom);
  const float marker =
      zoom != 0.0f ? usableValue(parameters, kMaskTime) / zoom : parameters.maximum(kMaskMarker);
  const float shown = std::isfinite(marker) ? marker : parameters.maximum(kMaskMarker);
  parameters.setValue(kMaskMarker, shown);
  if (mode != EditMode::kEditQuiet) {
    setParameter(kMaskMarker, shown / parameters.maximum(kMaskMarker));
  }
}

// The filter is designed from the values as the engine reads them, so a NaN from the host designs
// the default instead of poisoning the coefficients.
void TriggerEffect::designFilter(int editedIndex, EditMode mode) {
  const float frequency = usableValue(parameters, kFilterFreq);
  const float marker = frequency * kFilterMarkerPerHertz;
  parameters.setValue(kFilterMarker, marker);
  if (mode != EditMode::kEditQuiet) {
    setParameter(kFilterMarker, marker / parameters.maximum(kFilterMarker));
  }
  engine.designFilter(frequency, usableValue(parameters, kResonance), parameters.maximum(kResonance),
                      usableValue(parameters, kFilterType), editedIndex == kFilterType);
}
