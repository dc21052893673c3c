// One 16 x 16 knob frame: a shaded light grey knob on a dark square, its pointer and shading
// turned by the given angle clockwise from straight down.
#pragma once

#include "tools/canvas/canvas.h"

void drawKnobFrame(Canvas& canvas, ArtworkPoint origin, double degreesClockwise);
