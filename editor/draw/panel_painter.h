// The panel's controls in the order they are painted, and the conversions from a parameter's value to
// the picture that shows it. paintEditor and drawControl themselves are members of TriggerEditor.
#pragma once

#include "editor/draw/artwork_regions.h"

enum class ControlLook {
  kDigits,
  kKnob,
  kLargeToggle,
  kSmallToggle,
  kTypeIcon,
};

struct PanelControl {
  int parameter;
  ArtworkPoint position;
  ControlLook look;
  int cells; // digit fields only
};

inline constexpr int kPanelControlCount = 18;
extern const PanelControl kPanelControls[kPanelControlCount];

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
