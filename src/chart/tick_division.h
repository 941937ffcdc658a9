// The labelled values of one axis: a start value and the distance between ticks.
#pragma once

namespace kavrilo::chart {

struct TickDivision {
  double start = 0.0;
  double step = 0.0;

  double ValueAt(int index) const { return start + index * step; }
  friend bool operator==(const TickDivision&, const TickDivision&) = default;
};

}  // namespace kavrilo::chart
