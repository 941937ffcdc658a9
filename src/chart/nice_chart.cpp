/*
 * Holds a chart's series, markers, texts, view and zoom ranges and mouse selection, and hands
 * layout and painting to LayoutChart and PaintChart. Setters that change what is drawn call
 * Changed, which lays out for the client size and calls the repaint callback, except while
 * m_updating is set. EndUpdate then does both once. The grid switches only repaint. The selection
 * follows mouse down, move and up, and turns the dragged pixels into value ranges through the
 * current layout.
 */
#include "chart/nice_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_painter.h"

namespace kavrilo::chart {

namespace {

QFont DefaultFont(int pointSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(pointSize);
  return font;
}

}  // namespace

TNiceChart::TNiceChart() : m_titleFont(DefaultFont(14)), m_axisFont(DefaultFont(8)) {}

TNiceChart::~TNiceChart() = default;

void TNiceChart::SetTextBoxCols(int value) {
  // Columns are clamped to 1 to 4.
  Set(m_textBoxCols, std::clamp(value, 1, 4));
}

void TNiceChart::SetShowXGrid(bool value) {
  if (value == m_showXGrid) return;
  m_showXGrid = value;
  if (!m_updating) Repaint();
}

void TNiceChart::SetShowYGrid(bool value) {
  if (value == m_showYGrid) return;
  m_showYGrid = value;
  if (!m_updating) Repaint();
}

void TNiceChart::SetLocale(const ChartLocale& value) {
  if (value.decimalSeparator == m_locale.decimalSeparator &&
      value.timeSeparator == m_locale.timeSeparator) {
    return;
  }
  m_locale = value;
  Changed();
}

// Lays out and repaints every time, even if nothing changed during the update.
void TNiceChart::EndUpdate() {
  m_updating = false;
  Layout(m_clientSize.width(), m_clientSize.height());
  Repaint();
}

void TNiceChart::Changed() {
  if (m_updating) return;
  Layout(m_clientSize.width(), m_clientSize.height());
  Repaint();
}

void TNiceChart::Repaint() {
  if (m_repaint) m_repaint();
}

void TNiceChart::Clear() {
  m_series.clear();
  m_markers.clear();
  m_textLines.clear();
  m_legendGroupTitles.clear();
  m_layout.xLabels.clear();
  m_layout.yLabels.clear();
  Changed();
}

// The minimum plot size plus the space the current layout puts around the plot. With a 600-wide
// layout whose plot is 500 wide, a 200 minimum plot needs 300. Returns an empty size when there is
// no minimum or no layout yet.
QSize TNiceChart::MinimumClientSize() const {
  if (m_minimumPlotSize.isEmpty() || m_layout.width <= 0) return {};
  return {m_minimumPlotSize.width() + m_layout.width - m_layout.plot.Width(),
          m_minimumPlotSize.height() + m_layout.height - m_layout.plot.Height()};
}

void TNiceChart::SetClientSize(QSize size) {
  if (size == m_clientSize) return;
  m_clientSize = size;
  Changed();
}

// The chart owns the series; the returned reference stays valid until Clear removes it.
TNiceSeries& TNiceChart::AddSeries(int kind, bool inLegend) {
  m_series.push_back(std::make_unique<TNiceSeries>(*this, kind, inLegend));
  return *m_series.back();
}

void TNiceChart::AddMarker(int size, int shape, const QString& text2, const QString& text1,
                           const QString& name, QColor color, double Y, double X) {
  TEventMarker marker;
  marker.X = X;
  marker.Y = Y;
  marker.size = size;
  marker.shape = shape;
  marker.color = color;
  marker.name = name;
  marker.text1 = text1;
  marker.text2 = text2;
  m_markers.push_back(std::move(marker));
  Changed();
}

void TNiceChart::SetLegendGroupTitle(int group, const QString& title) {
  // An unchanged title does not relayout; an empty title removes the group's entry.
  if (LegendGroupTitle(group) == title) return;
  if (title.isEmpty()) {
    m_legendGroupTitles.erase(group);
  } else {
    m_legendGroupTitles[group] = title;
  }
  Changed();
}

QString TNiceChart::LegendGroupTitle(int group) const {
  const auto it = m_legendGroupTitles.find(group);
  return it == m_legendGroupTitles.end() ? QString() : it->second;
}

void TNiceChart::AddText(const QString& line) {
  m_textLines.append(line);
}

void TNiceChart::ClearText() {
  m_textLines.clear();
  Changed();
}

// Series without points are skipped, and each series' X range is moved by its Shift. With no
// points at all, both ranges stay empty.
ChartRanges TNiceChart::DataRanges() const {
  ChartRanges ranges;
  for (const auto& series : m_series) {
    if (series->Count() == 0) continue;
    ranges.x.Include(
        Interval{series->XRange().min + series->Shift(), series->XRange().max + series->Shift()});
    ranges.y.Include(series->YRange());
  }
  return ranges;
}

ChartRanges TNiceChart::AxisRanges() const {
  ChartRanges ranges = DataRanges();
  // A non-empty view replaces that axis's range only when there is data; otherwise the empty data
  // ranges are returned.
  if (!ranges.HasData()) return ranges;
  if (m_viewX && !m_viewX->IsEmpty()) ranges.x = *m_viewX;
  if (m_viewY && !m_viewY->IsEmpty()) ranges.y = *m_viewY;
  return ranges;
}

void TNiceChart::SetViewRanges(std::optional<Interval> x, std::optional<Interval> y) {
  m_viewX = x;
  m_viewY = y;
  Changed();
}

void TNiceChart::SetZoomRanges(std::optional<Interval> x, std::optional<Interval> y) {
  // A range without width (or not a number) has no scale: that axis shows everything.
  if (x && !(x->max > x->min && std::isfinite(x->max - x->min))) x.reset();
  if (y && !(y->max > y->min && std::isfinite(y->max - y->min))) y.reset();
  // Unchanged ranges skip the relayout.
  if (x == m_zoomX && y == m_zoomY) return;
  m_zoomX = x;
  m_zoomY = y;
  Changed();
}

void TNiceChart::Layout(int width, int height) {
  LayoutChart(*this, width, height, m_metrics);
}

bool TNiceChart::PixelToValue(int px, int py, double& X, double& Y) const {
  return m_layout.PixelToValue(QPoint(px, py), X, Y);
}

void TNiceChart::Paint(DrawingSurface& surface) {
  PaintChart(*this, surface);
}

void TNiceChart::SelectionMouseDown(QPoint pixel) {
  if (!m_selectionMode) return;
  m_selectionStart = m_selectionCurrent = pixel;
  m_selectionDragged = false;
}

void TNiceChart::SelectionMouseMove(QPoint pixel) {
  if (!m_selectionMode) return;
  m_selectionCurrent = pixel;
  m_selectionDragged = true;
  Repaint();
}

void TNiceChart::SelectionMouseUp(QPoint pixel) {
  if (!m_selectionMode) return;
  m_selectionCurrent = pixel;
  const bool wasDragged = m_selectionDragged;
  m_selectionDragged = false;
  // The corners are kept inside the plot so that a drag beyond its edge selects up to it.
  const PixelRect& plot = m_layout.plot;
  // Right and bottom are one past the plot. The max keeps the clamp range valid for a plot of zero
  // width or height.
  auto clampToPlot = [&](QPoint p) {
    return QPoint(std::clamp(p.x(), plot.left, std::max(plot.left, plot.right - 1)),
                  std::clamp(p.y(), plot.top, std::max(plot.top, plot.bottom - 1)));
  };
  // Pixel y grows downward, so the lower-left corner gives the smaller values: x1 and y1 are the
  // minima, x2 and y2 the maxima.
  const QPoint leftBottom = clampToPlot(
      {std::min(m_selectionStart.x(), pixel.x()), std::max(m_selectionStart.y(), pixel.y())});
  const QPoint rightTop = clampToPlot(
      {std::max(m_selectionStart.x(), pixel.x()), std::min(m_selectionStart.y(), pixel.y())});
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (PixelToValue(leftBottom.x(), leftBottom.y(), x1, y1) &&
      PixelToValue(rightTop.x(), rightTop.y(), x2, y2)) {
    m_selectedX = {x1, x2};
    m_selectedY = {y1, y2};
  } else {
    // When either corner maps to no value, both selections become empty intervals.
    m_selectedX = m_selectedY = Interval{};
  }
  // A click without a drag drew no rubber band, so only a drag repaints.
  if (wasDragged) Repaint();
}

std::optional<PixelRect> TNiceChart::SelectionRect() const {
  // Given only while a drag is in progress, normalised so that left <= right and top <= bottom.
  if (!m_selectionMode || !m_selectionDragged) return std::nullopt;
  return PixelRect{std::min(m_selectionStart.x(), m_selectionCurrent.x()),
                   std::min(m_selectionStart.y(), m_selectionCurrent.y()),
                   std::max(m_selectionStart.x(), m_selectionCurrent.x()),
                   std::max(m_selectionStart.y(), m_selectionCurrent.y())};
}

}  // namespace kavrilo::chart
