#include "chart/chart_export.h"

#include <QPainter>

#include "chart/nice_chart.h"
#include "chart/qpainter_surface.h"

namespace kavrilo::chart {

QSize ExportSize(TNiceChart& chart) {
  QSize size = chart.ClientSize();
  chart.Layout(size.width(), size.height());
  const ChartLayout& layout = chart.LayoutResult();
  if (size.height() - 20 < layout.legend.bottom) {
    size.setHeight(layout.legend.bottom + 20);
    // The taller picture has a taller plot; the width must follow that plot, not the
    // window's, for the plot to end up at least as wide as high.
    chart.Layout(size.width(), size.height());
  }
  if (layout.plot.Height() > layout.plot.Width()) {
    size.setWidth(size.width() + layout.plot.Height() - layout.plot.Width());
  }
  return size;
}

void RenderForExport(TNiceChart& chart, const std::function<void(QSize size)>& paint) {
  const QSize size = ExportSize(chart);
  chart.Layout(size.width(), size.height());
  paint(size);
  chart.Layout(chart.ClientSize().width(), chart.ClientSize().height());
}

QImage RenderToImage(TNiceChart& chart) {
  QImage image;
  RenderForExport(chart, [&](QSize size) {
    image = QImage(size, QImage::Format_RGB32);
    image.fill(chart.Color());
    QPainter painter(&image);
    QPainterSurface surface(painter);
    chart.Paint(surface);
  });
  return image;
}

}  // namespace kavrilo::chart
