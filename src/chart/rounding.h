// Whole-number rounding shared by layout and painting: halves go to the even neighbour, and
// values that no int can hold are clamped instead of overflowing.
#pragma once

#include <cmath>
#include <limits>

namespace kavrilo::chart {

inline int ClampToInt(double value) {
  // Pixels far outside any surface are as good as clamped; NaN lands on 0.
  constexpr double kLimit = 1 << 30;
  if (std::isnan(value)) return 0;
  if (value > kLimit) return static_cast<int>(kLimit);
  if (value < -kLimit) return -static_cast<int>(kLimit);
  return static_cast<int>(value);
}

inline int RoundToInt(double value) {
  return ClampToInt(std::nearbyint(value));
}

inline int TruncToInt(double value) {
  return ClampToInt(std::trunc(value));
}

}  // namespace kavrilo::chart
