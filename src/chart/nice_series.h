// One series of a TNiceChart: points in the order added, a drawing kind and a legend title.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <vector>

#include "chart/bspline.h"
#include "chart/chart_records.h"
#include "chart/interval.h"

namespace kavrilo::chart {

class TNiceChart;

enum SeriesKind : int {
  skLine = 0,
  skSmooth = 1,
  skThickLine = 2,
  skBar = 3,
  skBand = 4,
  skPhaseBar = 5,
  skDots = 6,
};

class TNiceSeries {
 public:
  TNiceSeries(TNiceChart& chart, int kind, bool inLegend);
  TNiceSeries(const TNiceSeries&) = delete;
  TNiceSeries& operator=(const TNiceSeries&) = delete;

  // Appends a point and lets the chart lay out again; returns the point's index.
  int AddXY(int tag, const QString& text1, const QString& text2, double Y, double X);
  int Count() const { return static_cast<int>(m_points.size()); }
  // Room for count points, so that adding a long curve does not move the points around.
  void Reserve(int count) { m_points.reserve(static_cast<std::size_t>(std::max(count, 0))); }

  const QString& Title() const { return m_title; }
  void SetTitle(const QString& title);
  int SelectedIndex() const { return m_selectedIndex; }
  void SetSelectedIndex(int index);

  int Kind() const { return m_kind; }
  bool InLegend() const { return m_inLegend; }
  void SetInLegend(bool inLegend);
  // A colour of the series' own instead of the palette's; invalid: the palette's. Monochrome
  // charts still draw it black.
  QColor Color() const { return m_color; }
  void SetColor(QColor color);
  // The legend lists its entries group by group, the lowest group first; a group may have a
  // heading (TNiceChart::SetLegendGroupTitle).
  int LegendGroup() const { return m_legendGroup; }
  void SetLegendGroup(int group);
  // Seconds (X units) the whole series is drawn later than its points say: a compared roast
  // lined up on an event of the first. The points, ValueAt and the ranges keep their own X.
  double Shift() const { return m_shift; }
  void SetShift(double shift);

  // Y of the first point whose X is at least x; 0 when there is none.
  double ValueAt(double x) const;
  // Index of the first point within the hit tolerances around (x, y); -1 when none.
  int PointAt(double x, double y) const;
  QString PointText(int index) const;

  // With no points the minimum is +1.7E308 and the maximum -1.7E308.
  double MinX() const { return m_xRange.min; }
  double MaxX() const { return m_xRange.max; }
  double MinY() const { return m_yRange.min; }
  double MaxY() const { return m_yRange.max; }
  const Interval& XRange() const { return m_xRange; }
  const Interval& YRange() const { return m_yRange; }

  const std::vector<TChartPoint>& Points() const { return m_points; }
  double XTolerance() const { return m_xTolerance; }
  double YTolerance() const { return m_yTolerance; }
  int LegendOffset() const { return m_legendOffset; }

  // Written by the layout.
  std::vector<TChartPoint>& LayoutPoints() { return m_points; }
  std::vector<QPoint>& Pixels() { return m_pixels; }
  const std::vector<QPoint>& Pixels() const { return m_pixels; }
  TBSpline& Spline() { return m_spline; }
  void SetXTolerance(double tolerance) { m_xTolerance = tolerance; }
  void SetYTolerance(double tolerance) { m_yTolerance = tolerance; }
  void SetLegendOffset(int offset) { m_legendOffset = offset; }

 private:
  TNiceChart& m_chart;
  std::vector<TChartPoint> m_points;
  std::vector<QPoint> m_pixels;  // the points' pixels in one array, for polylines
  QString m_title = QStringLiteral("Series");
  TBSpline m_spline;
  Interval m_xRange;
  Interval m_yRange;
  int m_kind;
  bool m_inLegend;
  int m_selectedIndex = -1;
  double m_xTolerance = 0.0;
  double m_yTolerance = 0.0;
  int m_legendOffset = 0;
  QColor m_color;
  int m_legendGroup = 0;
  double m_shift = 0.0;
};

}  // namespace kavrilo::chart
