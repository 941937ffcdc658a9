// The rate-of-rise curve that the chart, its phase bar and its readout use: the bean
// derivative as the roaster recorded it, or, with a smoothing window, the slope of the
// least-squares line through the bean temperatures around each sample.
#pragma once

#include <span>
#include <vector>

#include "profile/profile.h"

namespace kavrilo::profile {

// The windows of the "ROR smoothing" setting, in seconds; 0 is "As recorded".
inline constexpr int kRorSmoothingWindows[] = {0, 10, 20, 30, 45, 60};
bool IsRorSmoothingWindow(int seconds);

// One value per sample 0 to count - 1 (count is cut to the samples there are), in degrees
// per minute: the slope of the least-squares line through the temperatures of the samples
// i - h to i + h, h = windowSeconds * sampleRate div 2, cut at the first and last sample,
// against their times in minutes, rounded to hundredths. Fewer than two samples have no
// slope: 0.
std::vector<double> SmoothedRor(std::span<const double> bean, int count, int sampleRate,
                                int windowSeconds);

// The curve of a profile up to its effective end: `beanDerivative` as recorded for window 0,
// else SmoothedRor of `beanTemperature`.
std::vector<double> RorCurve(const TqsJSONobject& doc, int windowSeconds);

}  // namespace kavrilo::profile
