/*
 * Fits a least-squares line through the scatter points from sums of deviations from the means, and
 * writes its slope and r² into the plot's note. Example: (0,1), (1,3), (2,5) give means 1 and 3,
 * sxx 2, sxy 4 and syy 8, so slope 2, intercept 1 and r² 16/16 = 1.
 */
#include "analysis/analysis_trend.h"

#include <cmath>

namespace kavrilo::analysis {

std::optional<TTrendLine> FitTrendLine(std::span<const QPointF> points) {
  if (points.size() < 2) return std::nullopt;
  // Deviations from the means, so that large values (dates, grams) lose no precision to the
  // squares of the raw sums.
  double meanX = 0;
  double meanY = 0;
  for (const QPointF& p : points) {
    // A single non-finite coordinate rejects the whole fit before any sum is used.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return std::nullopt;
    meanX += p.x();
    meanY += p.y();
  }
  const double n = static_cast<double>(points.size());
  meanX /= n;
  meanY /= n;
  double sxx = 0;
  double sxy = 0;
  double syy = 0;
  for (const QPointF& p : points) {
    const double dx = p.x() - meanX;
    const double dy = p.y() - meanY;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  // Every x is equal: no slope can be computed.
  if (sxx == 0.0) return std::nullopt;
  TTrendLine line;
  line.slope = sxy / sxx;
  line.intercept = meanY - line.slope * meanX;
  // A flat set of y values fits exactly. The cap keeps rounding from pushing r² above 1.
  line.r2 = syy == 0.0 ? 1.0 : std::min(1.0, sxy * sxy / (sxx * syy));
  return line;
}

QString TrendNoteText(const TTrendLine& line, const QLocale& locale) {
  QLocale plain = locale;
  // The note's numbers keep the locale's decimal sign but carry no group separator.
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return QStringLiteral("Trend: slope %1, r² %2")
      .arg(plain.toString(line.slope, 'g', 3), plain.toString(line.r2, 'f', 2));
}

}  // namespace kavrilo::analysis
