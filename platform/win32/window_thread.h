// The thread an editor's window messages arrive on. On Windows that is the host's user-interface
// thread, the same one that opens and closes the editor. Our own layer hands the messages of a
// window inside a host's X11 window to the window procedure from a thread of its own (nothing else
// runs while a host never calls effEditIdle), so there a host request that reaches the editor holds
// the layer's lock meanwhile, and never runs beside a message. The audio thread never takes it.
#pragma once

#if defined(_WIN32)
class WindowThreadLock {
public:
  WindowThreadLock() {} // user-provided, so that an unused lock draws no warning
};
#else
#include "platform/win32/native_windows.h"

class VORIX_WIN32_API WindowThreadLock {
public:
  WindowThreadLock();
  ~WindowThreadLock();
  WindowThreadLock(const WindowThreadLock&) = delete;
  WindowThreadLock& operator=(const WindowThreadLock&) = delete;
};
#endif
