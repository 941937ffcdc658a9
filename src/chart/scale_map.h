// Linear mapping between axis values and pixel positions, both ways.
#pragma once

#include "chart/rounding.h"

namespace kavrilo::chart {

// pixel = origin + direction * round((value - start) * pixelsPerUnit); direction is +1 for
// an X axis (values grow to the right) and -1 for a Y axis (values grow upwards).
struct ScaleMap {
  double start = 0.0;
  double pixelsPerUnit = 1.0;
  int origin = 0;
  int direction = 1;

  int ToPixel(double value) const {
    return origin + direction * RoundToInt((value - start) * pixelsPerUnit);
  }
  double ToValue(int pixel) const { return direction * (pixel - origin) / pixelsPerUnit + start; }
};

}  // namespace kavrilo::chart
