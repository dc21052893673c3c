// The splash picture the scope shows until it is first drawn: the product's name over a drum stroke
// on the scope's field.
#pragma once

#include "tools/artwork/raster.h"

void drawTitlePicture(Canvas& canvas, ArtworkPoint origin);
