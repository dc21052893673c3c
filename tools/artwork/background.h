// Draws the background: the brushed-metal panel with its boxes, recesses, knob rings, labels, badge
// and the bare scope grid, with every control at rest.
#pragma once

#include "tools/canvas/canvas.h"

// The sprite sheet supplies the controls' resting pictures (knob frame 0, toggles off).
Canvas drawBackground(const Canvas& spriteSheet);
