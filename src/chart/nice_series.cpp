/*
 * Keeps one chart series' points, in the order added, with running X and Y ranges, and tells the
 * owning chart to lay out again after each change. Setters return early on an equal value, so they
 * cause no Changed call; AddXY widens the ranges point by point.
 */
#include "chart/nice_series.h"

#include <algorithm>

#include "chart/nice_chart.h"

namespace kavrilo::chart {

TNiceSeries::TNiceSeries(TNiceChart& chart, int kind, bool inLegend)
    : m_chart(chart), m_kind(std::clamp(kind, 0, 6)), m_inLegend(inLegend) {}

int TNiceSeries::AddXY(int tag, const QString& text1, const QString& text2, double Y, double X) {
  TChartPoint point;
  point.X = X;
  point.Y = Y;
  point.tag = tag;
  point.text1 = text1;
  point.text2 = text2;
  m_points.push_back(std::move(point));
  m_xRange.Include(X);
  m_yRange.Include(Y);
  m_chart.Changed();
  return Count() - 1;
}

void TNiceSeries::SetTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  m_chart.Changed();
}

void TNiceSeries::SetInLegend(bool inLegend) {
  if (inLegend == m_inLegend) return;
  m_inLegend = inLegend;
  m_chart.Changed();
}

void TNiceSeries::SetColor(QColor color) {
  if (color == m_color) return;
  m_color = color;
  m_chart.Changed();
}

void TNiceSeries::SetLegendGroup(int group) {
  if (group == m_legendGroup) return;
  m_legendGroup = group;
  m_chart.Changed();
}

void TNiceSeries::SetShift(double shift) {
  if (shift == m_shift) return;
  m_shift = shift;
  m_chart.Changed();
}

void TNiceSeries::SetSelectedIndex(int index) {
  if (index == m_selectedIndex) return;
  m_selectedIndex = index;
  m_chart.Changed();
}

double TNiceSeries::ValueAt(double x) const {
  for (const TChartPoint& p : m_points) {
    // The first match in the order added wins, so with unsorted X a later point nearer to x is
    // never returned.
    if (p.X >= x) return p.Y;
  }
  return 0.0;
}

int TNiceSeries::PointAt(double x, double y) const {
  for (int i = 0; i < Count(); ++i) {
    const TChartPoint& p = m_points[i];
    // The bounds are strict, so with the default zero tolerances no point ever matches and the
    // result is -1 until tolerances are set.
    if (p.X > x - m_xTolerance && p.X < x + m_xTolerance && p.Y > y - m_yTolerance &&
        p.Y < y + m_yTolerance) {
      return i;
    }
  }
  return -1;
}

QString TNiceSeries::PointText(int index) const {
  if (index < 0 || index >= Count()) return {};
  return m_points[index].text1;
}

}  // namespace kavrilo::chart
