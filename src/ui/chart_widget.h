// The widget that shows a TNiceChart: it gives the chart its size, paints it when the chart
// asks, and reports mouse events to its owner around the chart's own selection handling.
#pragma once

#include <QWidget>

#include "chart/nice_chart.h"

namespace kavrilo::ui {

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  chart::TNiceChart& Chart() { return m_chart; }

 signals:
  // Down and move reach the owner before the chart's selection rectangle sees them, up
  // after it, so an owner can switch the selection on at down and read it at up.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  chart::TNiceChart m_chart;
};

}  // namespace kavrilo::ui
