// Codes of the mouse gesture in progress (the editor's `gesture`). Codes 1 to 18 are the left button
// held on the control of that parameter index, 19 to 36 the right button held on control code - 18.
#pragma once

#include <cstdint>

constexpr std::int8_t kGestureNone = 0;
constexpr int kLastParameterControl = 18;
constexpr int kRightButtonGestureOffset = kLastParameterControl;
constexpr std::int8_t kGestureFilterMarker = 37;
constexpr std::int8_t kGestureZoomDown = 38;
constexpr std::int8_t kGestureZoomUp = 39;
constexpr std::int8_t kGestureScopeMarker = 40;

constexpr bool isParameterControl(int id) {
  return id >= 1 && id <= kLastParameterControl;
}
