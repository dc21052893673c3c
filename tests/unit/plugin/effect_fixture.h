// An effect built directly, for unit tests of the plug-in's own operations.
#pragma once

#include <memory>

#include "plugin/trigger_effect.h"

inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

inline std::unique_ptr<TriggerEffect> makeEffect(audioMasterCallback host = quietHost) {
  return std::make_unique<TriggerEffect>(host);
}

// A block of no samples: the engine takes what the other threads asked for since the last block.
inline void runEmptyBlock(TriggerEffect& effect) {
  effect.processReplacing(nullptr, nullptr, 0);
}
