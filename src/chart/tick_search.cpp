#include "chart/tick_search.h"

#include <algorithm>
#include <cmath>

namespace kavrilo::chart {

namespace {

// The power of ten that the number shows in exponent notation, for a positive finite value.
double DecimalMagnitude(double value) {
  double m = std::pow(10.0, std::floor(std::log10(value)));
  // log10 may land just beside a whole number; the notation itself is the reference.
  if (m > value) m /= 10.0;
  if (m * 10.0 <= value) m *= 10.0;
  return m;
}

}  // namespace

TickDivision CalcTicks(int n, double max, double min) {
  const int d = std::max(n - 1, 2);
  if (!std::isfinite(min) || !std::isfinite(max)) return {0.0, 1.0};
  double rough = std::fabs(max - min) / d;
  // A range wider than the largest double still has a finite tick step.
  if (!std::isfinite(rough)) rough = std::fabs(max / d - min / d);

  if (rough == 0.0) return {min - (n / 2), 1.0};

  const double half = DecimalMagnitude(rough) / 2.0;
  if (!(half > 0.0)) return {min - (n / 2), 1.0};  // rough below the smallest double step
  double step = 0.0;
  while (step < rough) step += half;

  // Each round widens the span by at least one step, so few rounds are ever needed; the
  // bound only protects against ranges where adding half a step no longer changes it.
  for (int round = 0; round < 100000; ++round) {
    if (!std::isfinite(step)) break;  // ranges near the largest double
    double start = std::trunc(min / step) * step;
    if (start > min) start -= step;
    if (start + step * d >= max) return {start, step};
    step += half;
  }
  return {min, rough};
}

}  // namespace kavrilo::chart
