// The size rule shared by every export (clipboard, picture files, printing): the picture
// holds the whole legend and its plot is at least as wide as high, whatever the window size.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>

namespace kavrilo::chart {

class TNiceChart;

// Lays the chart out for its client size and derives the export size from that layout.
QSize ExportSize(TNiceChart& chart);

// Lays the chart out at the export size, hands it to `paint` with that size, and lays it
// out again for its client size so that the window is unaffected.
void RenderForExport(TNiceChart& chart, const std::function<void(QSize size)>& paint);

// The exported picture as an image on the chart's background.
QImage RenderToImage(TNiceChart& chart);

}  // namespace kavrilo::chart
