/*
 * Builds the one lock on first use; WindowThreadLock holds it for its lifetime.
 */
#include "platform/win32/layer_lock.h"

#include "platform/win32/window_thread.h"

LayerMutex& layerMutex() {
  static LayerMutex mutex;
  return mutex;
}

WindowThreadLock::WindowThreadLock() {
  layerMutex().lock();
}

WindowThreadLock::~WindowThreadLock() {
  layerMutex().unlock();
}
