// The value that a share of a list does not exceed, by the nearest rank below it.
#pragma once

#include <algorithm>
#include <vector>

template <typename Value> Value quantile(std::vector<Value> values, double share) {
  if (values.empty()) {
    return Value{};
  }
  auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}
