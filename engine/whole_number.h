// Float-to-integer conversion for values that may come from a host unchecked: truncates toward zero
// like a plain cast, but a NaN gives 0 and values beyond the int range stop at its ends, where a
// plain cast would be undefined.
#pragma once

#include <cstdint>
#include <limits>

constexpr std::int32_t wholeNumber(double value) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (!(value == value)) {
    return 0;
  }
  if (value <= kLowest) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= kHighest) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}
