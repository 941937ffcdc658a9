#include "profile/ror_smoothing.h"

#include <algorithm>
#include <cmath>

#include "profile/profile_routines.h"

namespace kavrilo::profile {

bool IsRorSmoothingWindow(int seconds) {
  return std::find(std::begin(kRorSmoothingWindows), std::end(kRorSmoothingWindows), seconds) !=
         std::end(kRorSmoothingWindows);
}

std::vector<double> SmoothedRor(std::span<const double> bean, int count, int sampleRate,
                                int windowSeconds) {
  const int n = std::clamp(count, 0, static_cast<int>(bean.size()));
  std::vector<double> ror(static_cast<std::size_t>(n), 0.0);
  if (n < 2 || sampleRate <= 0 || windowSeconds <= 0) return ror;
  const int h = std::max(1, windowSeconds * sampleRate / 2);
  // Running sums over the sample index k (time in samples) make every window cost the same,
  // whatever its width. Indexes are taken relative to the window's first sample so that the
  // sums stay small and the differences exact enough.
  std::vector<double> sumY(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<double> sumKY(static_cast<std::size_t>(n) + 1, 0.0);
  for (int k = 0; k < n; ++k) {
    const double y = bean[static_cast<std::size_t>(k)];
    sumY[static_cast<std::size_t>(k) + 1] = sumY[static_cast<std::size_t>(k)] + y;
    sumKY[static_cast<std::size_t>(k) + 1] = sumKY[static_cast<std::size_t>(k)] + k * y;
  }
  const double samplesPerMinute = 60.0 * sampleRate;
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - h);
    const int b = std::min(n - 1, i + h);
    const double m = b - a + 1;  // at least 2, as n >= 2 and h >= 1
    const double sy = sumY[static_cast<std::size_t>(b) + 1] - sumY[static_cast<std::size_t>(a)];
    // With j = k - a running 0 .. m - 1: sum j = m(m-1)/2, sum j^2 = (m-1)m(2m-1)/6.
    const double sjy =
        sumKY[static_cast<std::size_t>(b) + 1] - sumKY[static_cast<std::size_t>(a)] - a * sy;
    const double sj = m * (m - 1) / 2;
    const double sjj = (m - 1) * m * (2 * m - 1) / 6;
    const double denominator = m * sjj - sj * sj;
    const double perSample = (m * sjy - sj * sy) / denominator;
    // Hundredths, as the values are printed: a straight rise then gives equal values
    // rather than ones that differ in the last bits, which the truncating phase means and
    // the search for the highest rate would tell apart.
    ror[static_cast<std::size_t>(i)] = std::round(perSample * samplesPerMinute * 100) / 100;
  }
  return ror;
}

std::vector<double> RorCurve(const TqsJSONobject& doc, int windowSeconds) {
  const int end = ReadInt(doc, key::roastEndIndex);
  if (windowSeconds <= 0) {
    std::vector<double> recorded = SeriesValues(doc, key::beanDerivative);
    recorded.resize(std::min(recorded.size(), static_cast<std::size_t>(std::max(end, 0))));
    return recorded;
  }
  const std::vector<double> bean = SeriesValues(doc, key::beanTemperature);
  return SmoothedRor(bean, end, ReadInt(doc, key::sampleRate), windowSeconds);
}

}  // namespace kavrilo::profile
