#include "plugin/trigger_effect.h"

// Placeholder until the edit operation lands with the engine: stores the value as it stands.
void TriggerEffect::editParameter(int index, float /*amount*/, EditMode mode) {
  if (mode != kEditQuiet) {
    setParameter(index, parameters.value[index] / parameters.maximum[index]);
  }
}
