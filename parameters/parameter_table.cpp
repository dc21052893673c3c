/*
 * Fills the table from kParameterInfo; loadDefaults alone sets ranges and kinds, so it must run
 * before loadStartValues.
 */
#include "parameters/parameter_table.h"

void ParameterTable::loadDefaults() {
  for (int i = 0; i < kParameterCount; ++i) {
    const ParameterInfo& info = kParameterInfo[i];
    setValue(i, info.defaultValue);
    minimums[i] = info.minimum;
    maximums[i] = info.maximum;
    kinds[i] = info.kind;
  }
}

void ParameterTable::loadStartValues() {
  // Begins at 1, so kSpare keeps its default.
  for (int i = 1; i < kParameterCount; ++i) {
    setValue(i, kParameterInfo[i].startValue);
  }
}
