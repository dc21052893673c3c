// The scope's dark blue field with its grid, shared by the sprite sheet's clean scope picture and
// the background's scope window.
#pragma once

#include "tools/canvas/canvas.h"

// Colour of the bare field (no grid line) at scope pixel (x, y), 0..191 by 0..63.
Rgb scopeFieldColour(int x, int y);
// Field with grid lines on every eighth column and row, drawn with its top-left pixel at origin.
void drawScopeField(Canvas& canvas, ArtworkPoint origin);
