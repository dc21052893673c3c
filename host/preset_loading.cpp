/*
 * Copies programs between preset data and a hosted effect through PluginHost's ordinary calls,
 * with the values passed on unchanged.
 */
#include "host/preset_loading.h"

PresetIdentity presetIdentity(const AEffect& effect) {
  return {effect.uniqueID, effect.version, effect.numParams};
}

void loadPreset(PluginHost& host, const PresetProgram& program) {
  host.setProgramName(program.name);
  for (std::size_t i = 0; i < program.values.size(); ++i) {
    host.setParameter(static_cast<VstInt32>(i), program.values[i]);
  }
}

PresetProgram currentPreset(PluginHost& host) {
  PresetProgram program{host.programName(), {}};
  // An effect must have been created, since its record supplies the count.
  for (VstInt32 i = 0; i < host.effect()->numParams; ++i) {
    program.values.push_back(host.getParameter(i));
  }
  return program;
}
