#include "chart/chart_zoom.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavrilo::chart {

namespace {

// Smaller ranges would label every second of a roast several times over.
constexpr double kMaxZoom = 100.0;
constexpr double kWheelStepFactor = 0.8;

const Interval& Visible(const TNiceChart& chart, ZoomAxis axis) {
  return axis == ZoomAxis::Time ? chart.LayoutResult().visibleX : chart.LayoutResult().visibleY;
}

void SetZoom(TNiceChart& chart, ZoomAxis axis, std::optional<Interval> range) {
  if (axis == ZoomAxis::Time)
    chart.SetZoomRanges(range, chart.ZoomY());
  else
    chart.SetZoomRanges(chart.ZoomX(), range);
}

// The range moved, not shrunk, to lie within full; none when it covers all of full.
std::optional<Interval> WithinFull(Interval range, const Interval& full) {
  const double width = range.max - range.min;
  if (!(width < full.max - full.min)) return std::nullopt;
  if (range.min < full.min) range = {full.min, full.min + width};
  if (range.max > full.max) range = {full.max - width, full.max};
  return range;
}

}  // namespace

Interval FullRange(const TNiceChart& chart, ZoomAxis axis) {
  const ChartRanges data = chart.DataRanges();
  if (axis == ZoomAxis::Time) return data.x;
  if (chart.FixedYAxis() > 0) return {0.0, static_cast<double>(chart.FixedYAxis())};
  return data.y;
}

double WheelZoomFactor(double notches) {
  return std::pow(kWheelStepFactor, notches);
}

void ZoomAt(TNiceChart& chart, ZoomAxis axis, QPoint pixel, double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  double x = 0, y = 0;
  if (!chart.PixelToValue(pixel.x(), pixel.y(), x, y)) return;
  const Interval full = FullRange(chart, axis);
  if (full.IsEmpty() || !(full.max > full.min)) return;
  const Interval& visible = Visible(chart, axis);
  if (visible.IsEmpty()) return;
  const double at = axis == ZoomAxis::Time ? x : y;
  const double least = (full.max - full.min) / kMaxZoom;
  const double width = visible.max - visible.min;
  const double newWidth = std::max(width * factor, least);
  if (newWidth == width && factor < 1) return;  // as narrow as it goes
  // The value under the mouse stays at the mouse's place across the zoomed plot.
  const PixelRect& plot = chart.LayoutResult().plot;
  const double share = axis == ZoomAxis::Time
                           ? double(pixel.x() - plot.left) / std::max(1, plot.Width())
                           : double(plot.bottom - 1 - pixel.y()) / std::max(1, plot.Height());
  const Interval range{at - share * newWidth, at + (1 - share) * newWidth};
  SetZoom(chart, axis, WithinFull(range, full));
}

void PanBy(TNiceChart& chart, QPoint delta) {
  const ChartLayout& layout = chart.LayoutResult();
  std::optional<Interval> x = chart.ZoomX();
  std::optional<Interval> y = chart.ZoomY();
  // Dragging to the right brings earlier times into view; dragging up, higher values.
  if (x && layout.xMap.pixelsPerUnit > 0) {
    const double by = -delta.x() / layout.xMap.pixelsPerUnit;
    x = WithinFull({x->min + by, x->max + by}, FullRange(chart, ZoomAxis::Time));
  }
  if (y && layout.yMap.pixelsPerUnit > 0) {
    const double by = delta.y() / layout.yMap.pixelsPerUnit;
    y = WithinFull({y->min + by, y->max + by}, FullRange(chart, ZoomAxis::Values));
  }
  chart.SetZoomRanges(x, y);
}

void ResetZoom(TNiceChart& chart) {
  chart.SetZoomRanges(std::nullopt, std::nullopt);
}

}  // namespace kavrilo::chart
