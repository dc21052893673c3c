// The Win32 windowing and GDI calls the editor uses: the real API on Windows, our own small layer
// over in-memory pixel buffers everywhere else. Editor code includes only this header.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/win32/native_windows.h"
#endif
