// What the editor knows of the effect it edits: the parameters as they stand, the one operation
// through which it changes them, the display state the engine leaves and the curves it draws. The
// editor reaches the effect through nothing else.
#pragma once

#include "engine/display_state.h"
#include "engine/velocity_curves.h"
#include "parameters/edit_mode.h"
#include "parameters/parameter_table.h"

class EditedEffect {
public:
  virtual const ParameterTable& parameters() const = 0;
  // Changes a parameter and keeps what depends on it in step; a stepping mode steps by the repeat's
  // step and counts a repeat. Returns true when the parameter was a toggle that flipped, which
  // ends the gesture that held it.
  virtual bool editParameter(int index, float amount, EditMode mode, EditRepeat& repeat) = 0;
  virtual DisplayState& display() = 0;
  virtual const VelocityCurveTable& velocityCurves() const = 0;

protected:
  ~EditedEffect() = default;
};
