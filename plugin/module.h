// State that belongs to the loaded module rather than to one effect.
#pragma once

// The module's instance handle (an HINSTANCE on Windows), for its bitmaps and its window class.
extern void* moduleInstance;
// Set when an effect could not make its editor; from then on no effect is handed out.
extern bool outOfMemory;
