// The search for a readable tick step: the smallest multiple of half a power of ten that
// spreads n labels over the data range.
#pragma once

#include "chart/tick_division.h"

namespace kavrilo::chart {

// Returns start and step such that start <= min and start + step * max(n - 1, 2) >= max.
// When max equals min the step is 1 and the labels centre on the value. A non-finite bound
// gives start 0 and step 1, so that an axis always has a usable scale.
TickDivision CalcTicks(int n, double max, double min);

}  // namespace kavrilo::chart
