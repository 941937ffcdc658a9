// Draws a laid-out chart onto a drawing surface: frame, legend, title, axes and grids, the
// text box and note, the series of every kind and the event markers.
#pragma once

namespace kavrilo::chart {

class DrawingSurface;
class TNiceChart;

// Uses the chart's last layout; the smooth series draw through their splines.
void PaintChart(TNiceChart& chart, DrawingSurface& surface);

}  // namespace kavrilo::chart
