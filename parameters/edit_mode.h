#pragma once

// How editParameter treats its amount.
enum class EditMode : int {
  kEditRepeat = 0,  // step by the repeat's growing step, in the amount's direction
  kEditStep = 1,    // step by 1 in the amount's direction
  kEditSet = 2,     // set to the amount
  kEditRefresh = 3, // keep the value, store it and update what depends on it
  kEditToggled = 4, // after a toggle: as refresh
  kEditQuiet = 5,   // update what depends on the value without storing anything
};
