// Inside the native Win32 layer: its one lock. Every call of the layer holds it, and so does the
// display thread while it hands a message to a window procedure, so that no two threads ever work
// on the layer's objects or run a window procedure at once. It is recursive: procedures call the
// layer again.
#pragma once

#include <mutex>

using LayerMutex = std::recursive_timed_mutex;

LayerMutex& layerMutex();

class LayerLock {
public:
  LayerLock() : held(layerMutex()) {}

private:
  std::lock_guard<LayerMutex> held;
};
