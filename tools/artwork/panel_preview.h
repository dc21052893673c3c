// The panel as the editor first paints it: the background, every control at its start value copied
// from the sprite sheet the way the editor copies it, and the title picture in the scope.
#pragma once

#include "tools/canvas/canvas.h"

Canvas composePanelPreview(const Canvas& spriteSheet, const Canvas& background);
