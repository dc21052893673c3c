// Draws the sprite sheet: every region of the atlas on a teal ground.
#pragma once

#include "tools/canvas/canvas.h"

inline constexpr Rgb kSpriteGround{66, 129, 140};

Canvas drawSpriteSheet();
