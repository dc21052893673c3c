// Draws the sprite sheet: every region of the atlas on a teal ground.
#pragma once

#include "tools/canvas/canvas.h"

Canvas drawSpriteSheet();
