// The editor's child window: its class, its procedure and the count of editor windows open in the
// process, which decides when the class is registered and unregistered.
#pragma once

#include "platform/win32/windows_api.h"

inline constexpr char kEditorClassName[] = "Vorixclass";
inline constexpr char kEditorWindowTitle[] = "Vorixtrigger";
// The identifier asked for when the editor's timer is set, and its period.
inline constexpr UINT_PTR kEditorTimerRequest = 1;
inline constexpr UINT kEditorTimerPeriod = 50;

// Routes the window's messages to the editor held in its user data; default handling without one.
LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Editor windows open in this process right now.
int openEditorWindows();

struct PointerPosition {
  int x;
  int y;
};

// A mouse message's pointer in client pixels: two signed 16-bit halves, negative to the left of and
// above the window while the mouse is captured.
PointerPosition pointerPosition(LPARAM lParam);
