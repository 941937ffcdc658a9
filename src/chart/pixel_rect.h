// A rectangle of pixels given by its edges, the right and bottom edges exclusive, as the
// layout computes it (QRect's inclusive right/bottom would shift every edge by one).
#pragma once

#include <QPoint>
#include <QRect>

namespace kavrilo::chart {

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(QPoint p) const {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
  }
  // Grown by d on every side (shrunk for negative d).
  PixelRect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace kavrilo::chart
