#include "parameters/parameter_table.h"

void ParameterTable::loadDefaults() {
  for (int i = 0; i < kParameterCount; ++i) {
    const ParameterInfo& info = kParameterInfo[i];
    value[i] = info.defaultValue;
    minimum[i] = info.minimum;
    maximum[i] = info.maximum;
    kind[i] = info.kind;
  }
}

void ParameterTable::loadStartValues() {
  for (int i = 1; i < kParameterCount; ++i) {
    value[i] = kParameterInfo[i].startValue;
  }
}
