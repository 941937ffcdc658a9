// The chart on a printed page: the export picture as a bitmap, scaled to fill the page's
// width or height with its proportions kept, from the page's top left corner.
#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRect>
#include <QSize>

#include "chart/chart_save.h"

namespace kavrilo::chart {

class TNiceChart;

// Where a picture goes on a page of the given size in device pixels: scaled by page height
// over picture height, or by page width over picture width when that is smaller. Empty when
// either size is empty.
QRect PrintTargetRect(QSize page, QSize picture);

// The printer starts in landscape; the print dialog may still change it.
void SetLandscape(QPagedPaintDevice& printer);

// Draws the picture on a page of pageSize device pixels that the painter is open on.
void PaintPrintPage(QPainter& painter, QSize pageSize, const QImage& picture);

// Prints the chart on one page of the printer as it is set up, and ends the document.
ChartFileResult PrintChartPage(QPagedPaintDevice& printer, TNiceChart& chart);

}  // namespace kavrilo::chart
