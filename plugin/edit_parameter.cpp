// The one operation through which the system itself changes a parameter: it steps, toggles or sets
// the value, stores it for the host and the current program, and keeps the derived markers and the
// filter in step with it.
#include "engine/block_settings.h"
#include "engine/whole_number.h"
#include "plugin/trigger_effect.h"

#include <cmath>

namespace {

constexpr std::int32_t kRepeatsBeforeFaster = 10;
constexpr std::int32_t kRepeatsAfterFaster = 8;
constexpr std::int32_t kLargestStep = 1000;
constexpr float kFilterMarkerPerHertz = 0.00955f;

// A held button steps faster every third repeat once ten have passed.
void countRepeat(EditRepeat& repeat) {
  ++repeat.count;
  if (repeat.count > kRepeatsBeforeFaster) {
    repeat.count = kRepeatsAfterFaster;
    ++repeat.step;
    if (repeat.step > kLargestStep) {
      repeat.step = kLargestStep;
    }
  }
}

} // namespace

bool TriggerEffect::editParameter(int index, float amount, EditMode mode, EditRepeat& repeat) {
  if (!isParameterIndex(index)) {
    return false;
  }
  bool toggled = false;
  const float step = mode == EditMode::kEditStep ? 1.0f : static_cast<float>(repeat.step);
  if (isStepping(mode)) {
    if (parameterTable.kind(index) == ParameterKind::kKindToggle) {
      toggle(index);
      toggled = true;
      mode = EditMode::kEditToggled;
      amount = 0.0f;
    }
    stepValue(index, amount, step);
    countRepeat(repeat);
    triggerEngine.restartDetection(parameterTable.value(kPeakScan) + 1.0f);
  }
  if (mode == EditMode::kEditSet) {
    parameterTable.setValue(index, amount);
  }
  if (mode != EditMode::kEditQuiet) {
    setParameter(index, parameterTable.value(index) / parameterTable.maximum(index));
  }
  if (index == kScopeZoom || index == kMaskTime) {
    deriveMaskMarker(mode);
  }
  if (index == kFilterFreq || index == kResonance || index == kFilterType) {
    designFilter(index, mode);
  }
  return toggled;
}

void TriggerEffect::editParameter(int index, float amount, EditMode mode) {
  EditRepeat unheld;
  editParameter(index, amount, mode, unheld);
}

// The whole part with its lowest bit flipped. The two scope views exclude each other.
void TriggerEffect::toggle(int index) {
  parameterTable.setValue(index, static_cast<float>(wholeNumber(parameterTable.value(index)) ^ 1));
  if (index == kScopeCurve && parameterTable.value(kScopeTrace) == 1.0f) {
    parameterTable.setValue(kScopeTrace, 0.0f);
    setParameter(kScopeTrace, 0.0f);
  }
  if (index == kScopeTrace && parameterTable.value(kScopeCurve) == 1.0f) {
    parameterTable.setValue(kScopeCurve, 0.0f);
    setParameter(kScopeCurve, 0.0f);
  }
}

// Only the exact directions -1 and +1 move the value; stepping stops at the range's ends.
void TriggerEffect::stepValue(int index, float amount, float step) {
  float value = parameterTable.value(index);
  if (amount == -1.0f) {
    value -= step;
    if (value < parameterTable.minimum(index)) {
      value = parameterTable.minimum(index);
    }
  }
  if (amount == 1.0f) {
    value += step;
    if (value > parameterTable.maximum(index)) {
      value = parameterTable.maximum(index);
    }
  }
  parameterTable.setValue(index, value);
}

// A zoom of 0 from the host would give no column at all; the marker then stands at the last one.
void TriggerEffect::deriveMaskMarker(EditMode mode) {
  const float zoom = usableValue(parameterTable, kScopeZoom);
  const float marker =
      zoom != 0.0f ? usableValue(parameterTable, kMaskTime) / zoom : parameterTable.maximum(kMaskMarker);
  const float shown = std::isfinite(marker) ? marker : parameterTable.maximum(kMaskMarker);
  parameterTable.setValue(kMaskMarker, shown);
  if (mode != EditMode::kEditQuiet) {
    setParameter(kMaskMarker, shown / parameterTable.maximum(kMaskMarker));
  }
}

// The filter is designed from the values as the engine reads them, so a NaN from the host designs
// the default instead of poisoning the coefficients.
void TriggerEffect::designFilter(int editedIndex, EditMode mode) {
  const float frequency = usableValue(parameterTable, kFilterFreq);
  const float marker = frequency * kFilterMarkerPerHertz;
  parameterTable.setValue(kFilterMarker, marker);
  if (mode != EditMode::kEditQuiet) {
    setParameter(kFilterMarker, marker / parameterTable.maximum(kFilterMarker));
  }
  triggerEngine.designFilter(frequency, usableValue(parameterTable, kResonance),
                             parameterTable.maximum(kResonance), usableValue(parameterTable, kFilterType),
                             editedIndex == kFilterType);
}
