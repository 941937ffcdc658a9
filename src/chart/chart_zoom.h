// Zooming and panning a chart with the mouse: each step narrows, widens or moves the zoom
// ranges of the chart's axes, within the range the unzoomed axis shows. Pure operations on
// the chart, so that a widget, a command and a test drive them alike.
#pragma once

#include <QPoint>

#include "chart/interval.h"
#include "chart/nice_chart.h"

namespace kavrilo::chart {

enum class ZoomAxis { Time, Values };

// What the axis shows unzoomed: the data's range along X; up the Y axis the fixed range
// from 0, or the data's.
Interval FullRange(const TNiceChart& chart, ZoomAxis axis);

// Narrows (factor below 1) or widens (above 1) one axis around the value under the pixel,
// which stays under it. Widening to the full range or beyond ends the zoom of that axis; no
// axis gets narrower than a hundredth of its full range. Nothing happens outside the plot.
void ZoomAt(TNiceChart& chart, ZoomAxis axis, QPoint pixel, double factor);

// The factor of one wheel step (a notch of 120 eighths of a degree); negative steps widen.
double WheelZoomFactor(double notches);

// Moves the zoomed axes by a drag of the mouse by delta pixels: the picture follows the
// mouse. An axis that is not zoomed stays, and no axis moves beyond its full range.
void PanBy(TNiceChart& chart, QPoint delta);

// Shows everything again.
void ResetZoom(TNiceChart& chart);

}  // namespace kavrilo::chart
