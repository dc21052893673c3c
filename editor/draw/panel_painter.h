// The conversions from a parameter's value to the picture that shows it, for the panel's controls
// (editor/panel_controls.h). paintEditor and drawControl themselves are members of TriggerEditor.
#pragma once

#include "editor/draw/artwork_regions.h"
#include "editor/panel_controls.h"

// Whole part of a value, limited to low..high; a value that is not a number counts as 0.
int truncatedWithin(double value, int low, int high);

// What a control shows for a value; out-of-range values show the nearest picture there is.
int knobFrameFor(float value, float maximum);
int toggleStateFor(float value);
int filterTypeFor(float value);

// The decimal text a digit field shows for a value, at most kDigitFieldMaxCells characters: values
// beyond -9999..99999 show the nearest end. Returns the length.
inline constexpr int kDigitFieldMaxCells = 5;
int digitFieldText(float value, char* text);
