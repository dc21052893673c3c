// The splash picture the scope shows until it is first drawn: the product's name over a drum stroke
// on the scope's field.
#pragma once

#include "tools/canvas/canvas.h"

void drawTitlePicture(Canvas& canvas, ArtworkPoint origin);
