// The vocabulary of the one edit operation through which the system changes a parameter: how it
// treats its amount, and how far a held button's repeats have got.
#pragma once

#include <cstdint>

enum class EditMode : int {
  kEditRepeat = 0,  // step by the repeat's growing step, in the amount's direction
  kEditStep = 1,    // step by 1 in the amount's direction
  kEditSet = 2,     // set to the amount
  kEditRefresh = 3, // keep the value, store it and update what depends on it
  kEditToggled = 4, // after a toggle: as refresh
  kEditQuiet = 5,   // update what depends on the value without storing anything
};

constexpr bool isStepping(EditMode mode) {
  return mode == EditMode::kEditRepeat || mode == EditMode::kEditStep;
}

// The repeats a held button has made since it was pressed, and the step they have grown to. The
// editor holds one for its gesture; every stepping edit counts one repeat.
struct EditRepeat {
  std::int32_t count = 0;
  std::int32_t step = 0;
};
