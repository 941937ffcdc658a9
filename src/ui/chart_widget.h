// The widget that shows a TNiceChart: it gives the chart its size, paints it when the chart
// asks, and reports mouse events to its owner around the chart's own selection handling.
// The chart is drawn into a picture that is kept until the chart or the size changes, so
// that the readout labels moving over it with the mouse cost a blit, not a chart paint.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "chart/nice_chart.h"

namespace kavrilo::ui {

class TZoomMark;

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  chart::TNiceChart& Chart() { return m_chart; }
  // Room for the chart's minimum plot with its axes, title and legend.
  QSize minimumSizeHint() const override;
  // How often the chart has been drawn into the kept picture.
  int ChartPaintCount() const { return m_chartPaints; }

  // Zoom and pan with the mouse: the wheel zooms the time axis around the mouse (with Ctrl
  // the temperature axes), the middle button or Shift with the left one drags, a double
  // click or the Home key shows everything again. Off for a new widget.
  void SetZoomEnabled(bool on);
  bool ZoomEnabled() const { return m_zoomEnabled; }
  // The mark shown while zoomed, with its reset button.
  QWidget* ZoomMark() const;
  void ResetZoom();

 signals:
  // Down and move reach the owner before the chart's selection rectangle sees them, up
  // after it, so an owner can switch the selection on at down and read it at up.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseLeave();
  // The chart was laid out again (new content, properties or size) and will be repainted:
  // whatever the owner placed over it from the old layout is stale.
  void ChartChanged();
  // The zoom or pan changed the visible ranges (or ended them).
  void ZoomChanged(bool zoomed);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void DrawPicture();
  void ShowZoomState();

  chart::TNiceChart m_chart;
  QImage m_picture;  // the chart at the widget's size, in device pixels
  bool m_pictureValid = false;
  int m_chartPaints = 0;
  QSize m_minimumSize;  // the chart's minimum client size at its last layout
  bool m_zoomEnabled = false;
  std::optional<QPoint> m_panFrom;  // the mouse while a pan drag is under way
  TZoomMark* m_zoomMark = nullptr;
};

}  // namespace kavrilo::ui
