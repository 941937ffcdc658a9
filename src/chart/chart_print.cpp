/*
 * Puts the chart's export picture on a printed page. PrintChartPage renders the picture, opens a
 * painter on the printer and passes the page size in device pixels to PaintPrintPage, which draws
 * the bitmap into the rectangle from PrintTargetRect.
 */
#include "chart/chart_print.h"

#include <cmath>

#include "chart/chart_export.h"
#include "chart/nice_chart.h"
#include "chart/rounding.h"

namespace kavrilo::chart {

QRect PrintTargetRect(QSize page, QSize picture) {
  if (page.isEmpty() || picture.isEmpty()) return {};
  // The smaller of the two ratios wins so the whole picture fits. For a page of 1000x800 and a
  // picture of 500x200, the ratios are 4 by height and 2 by width, so the target is 0,0,1000x400.
  double scale = static_cast<double>(page.height()) / picture.height();
  const double byWidth = static_cast<double>(page.width()) / picture.width();
  if (byWidth < scale) scale = byWidth;
  return {0, 0, RoundToInt(picture.width() * scale), RoundToInt(picture.height() * scale)};
}

void SetLandscape(QPagedPaintDevice& printer) {
  printer.setPageOrientation(QPageLayout::Landscape);
}

void PaintPrintPage(QPainter& painter, QSize pageSize, const QImage& picture) {
  const QRect target = PrintTargetRect(pageSize, picture.size());
  if (target.isEmpty()) return;
  // Smooth scaling would blur the one-pixel lines of the chart into grey.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, picture);
}

ChartFileResult PrintChartPage(QPagedPaintDevice& printer, TNiceChart& chart) {
  ChartFileResult result;
  const QImage picture = RenderToImage(chart);
  QPainter painter;
  if (!painter.begin(&printer)) {
    result.error = QStringLiteral("The printer could not be started.");
    return result;
  }
  PaintPrintPage(painter, QSize(printer.width(), printer.height()), picture);
  if (!painter.end()) result.error = QStringLiteral("The page could not be printed.");
  return result;
}

}  // namespace kavrilo::chart
