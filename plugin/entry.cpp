// The module's entry points: `main`, through which a host creates the effect, and on Windows the
// DllMain that keeps the module's instance handle.
#include "plugin/module.h"
#include "plugin/trigger_effect.h"

#include <new>

#if defined(_WIN32)
#include <windows.h>
#endif

extern "C" {

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  moduleInstance = instance;
  return TRUE;
}
#define VORIX_EXPORT
#else
#define VORIX_EXPORT __attribute__((visibility("default")))
#endif

// Exported as `main` (and natively also under this name).
VORIX_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
    return nullptr;
  }
  auto* effect = new (std::nothrow) TriggerEffect(audioMaster);
  if (effect == nullptr) {
    return nullptr;
  }
  if (outOfMemory) {
    delete effect;
    return nullptr;
  }
  return effect->getAeffect();
}

} // extern "C"
