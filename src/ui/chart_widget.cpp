/*
 * Shows a chart and keeps a cached image of it. The image is redrawn only when the chart's repaint
 * handler marks it stale, or when the widget's size or pixel ratio no longer matches it, so a
 * paint event is mostly a single blit. Mouse presses either start a pan drag or are passed as
 * signals around the chart's selection calls. The wheel zooms through the chart zoom helpers, and
 * a double click or Home resets the zoom. The zoom mark is repositioned and shown or hidden after
 * every chart change.
 */
#include "ui/chart_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include "chart/chart_zoom.h"
#include "chart/qpainter_surface.h"

namespace kavrilo::ui {

// "Zoomed" and a button that shows everything again, in the chart's bottom left corner.
class TZoomMark : public QFrame {
 public:
  // A child of the chart widget, so it is drawn over the chart and deleted with it. It starts
  // hidden, and ShowZoomState places it and decides whether it is visible.
  explicit TZoomMark(ChartWidget* chart) : QFrame(chart) {
    setObjectName(QStringLiteral("zoomMark"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 244, 200));
    setPalette(p);
    setFrameShape(QFrame::Box);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 1, 1);
    row->setSpacing(4);
    row->addWidget(new QLabel(QStringLiteral("Zoomed")));
    auto* reset = new QToolButton;
    reset->setObjectName(QStringLiteral("resetZoom"));
    reset->setText(QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Show the whole chart (Home or double-click)"));
    reset->setAutoRaise(true);
    row->addWidget(reset);
    connect(reset, &QToolButton::clicked, chart, &ChartWidget::ResetZoom);
    // Fixes the mark's height before ShowZoomState uses it to place the mark at the bottom edge.
    adjustSize();
    hide();
  }
};

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // the readout follows the mouse without a button held
  // paintEvent covers the whole widget with the picture, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Every chart change marks the picture stale, so the next paintEvent redraws it. The zoom mark
  // is also refreshed here, so zoom, pan and reset all update it through this one path.
  m_chart.SetRepaintHandler([this] {
    m_pictureValid = false;
    update();
    // The margins around the plot change with the title and legend.
    if (m_chart.MinimumClientSize() != m_minimumSize) {
      m_minimumSize = m_chart.MinimumClientSize();
      // Makes the layout read minimumSizeHint again.
      updateGeometry();
    }
    emit ChartChanged();
    ShowZoomState();
  });
  // resizeEvent then hands this size back to the chart.
  resize(m_chart.ClientSize());
}

void ChartWidget::SetZoomEnabled(bool on) {
  m_zoomEnabled = on;
  // Home needs the keyboard; a click on the chart gives it.
  setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
  // The mark is created once, on the first enable, and kept. After a disable it stays hidden
  // because the zoom was reset.
  if (on && !m_zoomMark) m_zoomMark = new TZoomMark(this);
  // Disabling returns to the full view so the chart is not left zoomed with no way back.
  if (!on) ResetZoom();
  ShowZoomState();
}

QWidget* ChartWidget::ZoomMark() const {
  return m_zoomMark;
}

void ChartWidget::ResetZoom() {
  // Ends a pan drag even when not zoomed; the early return keeps ZoomChanged from firing when
  // nothing changed.
  m_panFrom.reset();
  if (!m_chart.Zoomed()) return;
  chart::ResetZoom(m_chart);
  emit ZoomChanged(false);
}

void ChartWidget::ShowZoomState() {
  const bool zoomed = m_chart.Zoomed();
  if (m_zoomMark) {
    // Placed again on every call, 4 px in from the bottom left corner, because the height may have
    // changed.
    m_zoomMark->move(4, height() - m_zoomMark->height() - 4);
    m_zoomMark->setVisible(zoomed);
  }
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
  // angleDelta is in eighths of a degree, and 120 is one standard notch. A delta of 240 is 2
  // notches; a high-resolution wheel's -60 is -0.5. A purely horizontal scroll gives 0 and goes to
  // the base class.
  const double notches = event->angleDelta().y() / 120.0;
  if (!m_zoomEnabled || notches == 0) {
    QWidget::wheelEvent(event);
    return;
  }
  const auto axis = event->modifiers().testFlag(Qt::ControlModifier) ? chart::ZoomAxis::Values
                                                                     : chart::ZoomAxis::Time;
  // Compares the zoom before and after so ZoomChanged fires only when the ranges actually moved,
  // not for example at a zoom limit.
  const auto before = std::make_pair(m_chart.ZoomX(), m_chart.ZoomY());
  chart::ZoomAt(m_chart, axis, event->position().toPoint(), chart::WheelZoomFactor(notches));
  event->accept();
  if (before != std::make_pair(m_chart.ZoomX(), m_chart.ZoomY()))
    emit ZoomChanged(m_chart.Zoomed());
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is taken only when there is a zoom to undo; otherwise the base class handles
  // it.
  if (m_zoomEnabled && event->button() == Qt::LeftButton && m_chart.Zoomed()) {
    ResetZoom();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
  // Only a plain Home resets; Home with any modifier goes to the base class.
  if (m_zoomEnabled && event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
    ResetZoom();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ChartWidget::DrawPicture() {
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels: a 400x300 widget at ratio 1.5 gives a 600x450 image. The ratio set
  // below lets the painter and drawImage work in widget coordinates. The image is reallocated only
  // when its pixel size changes.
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
  // The chart lays itself out at the widget's new size.
  m_chart.SetClientSize(size());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A middle press, or Shift with a left press, starts a pan. Such a press reaches neither the
  // owner's MouseDown nor the selection.
  if (m_zoomEnabled &&
      (event->button() == Qt::MiddleButton ||
       (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ShiftModifier)))) {
    m_panFrom = pos;
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  emit MouseDown(event->button(), event->modifiers(), pos);
  m_chart.SelectionMouseDown(pos);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (m_panFrom) {
    // The anchor moves on each event, so the pan is incremental: a move from (100,50) to (110,48)
    // pans by (10,-2).
    const QPoint delta = pos - *m_panFrom;
    m_panFrom = pos;
    const auto before = std::make_pair(m_chart.ZoomX(), m_chart.ZoomY());
    chart::PanBy(m_chart, delta);
    if (before != std::make_pair(m_chart.ZoomX(), m_chart.ZoomY())) emit ZoomChanged(true);
  }
  // Moves are still reported and passed to the selection during a pan.
  emit MouseMove(event->buttons(), event->modifiers(), pos);
  m_chart.SelectionMouseMove(pos);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // Any release ends a pan, and that release is not reported or passed to the selection.
  if (m_panFrom) {
    m_panFrom.reset();
    unsetCursor();
    return;
  }
  m_chart.SelectionMouseUp(pos);
  emit MouseUp(event->button(), event->modifiers(), pos);
}

}  // namespace kavrilo::ui

namespace kavrilo::ui {

QSize ChartWidget::minimumSizeHint() const {
  // Empty until the repaint handler has recorded a chart layout; until then the base hint is used.
  return m_minimumSize.isEmpty() ? QWidget::minimumSizeHint() : m_minimumSize;
}

void ChartWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit MouseLeave();
}

}  // namespace kavrilo::ui
