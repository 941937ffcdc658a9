// The least-squares line through the points of the scatter plot, and its note.
#pragma once

#include <QLocale>
#include <QPointF>
#include <QString>
#include <optional>
#include <span>

namespace kavrilo::analysis {

struct TTrendLine {
  double slope = 0;
  double intercept = 0;
  // The share of the variance of y the line explains, 0 to 1; 1 when every y is the same,
  // as the line then passes through every point.
  double r2 = 0;
  double At(double x) const { return slope * x + intercept; }
};

// None for fewer than two points, for points that all share one x (no line has a slope
// there), and when a coordinate is not finite.
std::optional<TTrendLine> FitTrendLine(std::span<const QPointF> points);

// "Trend: slope 0.123, r² 0.45": three significant digits of the slope, two decimals of r².
QString TrendNoteText(const TTrendLine& line, const QLocale& locale = QLocale());

}  // namespace kavrilo::analysis
