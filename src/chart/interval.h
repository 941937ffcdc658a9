// A closed range of values on one axis, as gathered from the data or narrowed by a view.
#pragma once

#include <algorithm>

namespace kavrilo::chart {

// An empty interval has min above max; including a value makes it valid.
struct Interval {
  static constexpr double kHuge = 1.7e308;

  double min = kHuge;
  double max = -kHuge;

  bool IsEmpty() const { return min > max; }
  void Include(double value) {
    min = std::min(min, value);
    max = std::max(max, value);
  }
  void Include(const Interval& other) {
    min = std::min(min, other.min);
    max = std::max(max, other.max);
  }
  friend bool operator==(const Interval&, const Interval&) = default;
};

}  // namespace kavrilo::chart
