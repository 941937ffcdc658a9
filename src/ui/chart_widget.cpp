#include "ui/chart_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "chart/qpainter_surface.h"

namespace kavrilo::ui {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // the readout follows the mouse without a button held
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_chart.SetRepaintHandler([this] { update(); });
  resize(m_chart.ClientSize());
}

void ChartWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  chart::QPainterSurface surface(painter);
  m_chart.Paint(surface);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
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
