#include "ui/chart_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "chart/qpainter_surface.h"

namespace kavrilo::ui {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // the readout follows the mouse without a button held
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_chart.SetRepaintHandler([this] {
    m_pictureValid = false;
    update();
    // The margins around the plot change with the title and legend.
    if (m_chart.MinimumClientSize() != m_minimumSize) {
      m_minimumSize = m_chart.MinimumClientSize();
      updateGeometry();
    }
    emit ChartChanged();
  });
  resize(m_chart.ClientSize());
}

void ChartWidget::DrawPicture() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (m_picture.size() != pixels) m_picture = QImage(pixels, QImage::Format_RGB32);
  m_picture.setDevicePixelRatio(ratio);
  QPainter painter(&m_picture);
  {
    chart::QPainterSurface surface(painter);
    m_chart.Paint(surface);
  }
  m_pictureValid = true;
  ++m_chartPaints;
}

void ChartWidget::paintEvent(QPaintEvent* /*event*/) {
  // A screen change alters the ratio without a resize or a chart change.
  if (!m_pictureValid || m_picture.devicePixelRatio() != devicePixelRatioF() ||
      m_picture.deviceIndependentSize() != QSizeF(size())) {
    DrawPicture();
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), m_picture);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pictureValid = false;
  m_chart.SetClientSize(size());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  emit MouseDown(event->button(), event->modifiers(), pos);
  m_chart.SelectionMouseDown(pos);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  emit MouseMove(event->buttons(), event->modifiers(), pos);
  m_chart.SelectionMouseMove(pos);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  m_chart.SelectionMouseUp(pos);
  emit MouseUp(event->button(), event->modifiers(), pos);
}

}  // namespace kavrilo::ui

namespace kavrilo::ui {

QSize ChartWidget::minimumSizeHint() const {
  return m_minimumSize.isEmpty() ? QWidget::minimumSizeHint() : m_minimumSize;
}

void ChartWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit MouseLeave();
}

}  // namespace kavrilo::ui
