/*
 * Implements the floating note. The text is normalised into the label and the window is sized from
 * its layout. It is then placed on the screen under its top-left corner and kept inside that
 * screen's available area. The note paints its own light background and grey border, and
 * whole-window opacity makes it see-through.
 */
#include "ui/widgets/alpha_hint_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace kavrilo::ui {

namespace {

constexpr int kMargin = 4;

}  // namespace

// Right and bottom are fixed before left and top, so for an oversized rect the later moves win.
// E.g. with area x 0..999, a 200-wide rect at 900 moves to 800; a 1200-wide one moves to -200 and
// then to 0.
QRect KeptInside(const QRect& rect, const QRect& area) {
  QRect result = rect;
  if (result.right() > area.right()) result.moveRight(area.right());
  if (result.bottom() > area.bottom()) result.moveBottom(area.bottom());
  if (result.left() < area.left()) result.moveLeft(area.left());
  if (result.top() < area.top()) result.moveTop(area.top());
  return result;
}

TAlphaHintWindow::TAlphaHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Whole-window opacity rather than a translucent background: it needs no alpha visual,
  // and without a compositor the note is simply opaque instead of black.
  setWindowOpacity(kOpacity);
  m_label = new QLabel(this);
  m_label->setTextFormat(Qt::PlainText);
  QPalette palette = m_label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  m_label->setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin + 2, kMargin, kMargin + 2, kMargin);
  layout->addWidget(m_label);
}

void TAlphaHintWindow::ShowAt(const QPoint& anchor, const QString& text) {
  SetText(text);
  const QSize size = sizeHint();
  // Subtracting half the height centres the note; e.g. a 20-pixel note anchored at y 300 starts at
  // y 290.
  Place(QRect(QPoint(anchor.x(), anchor.y() - size.height() / 2), size));
}

void TAlphaHintWindow::ShowAt(const QRect& globalRect, const QString& text) {
  SetText(text);
  Place(globalRect.adjusted(0, 0, 0, 4));
}

void TAlphaHintWindow::Hide() {
  hide();
}

QString TAlphaHintWindow::Text() const {
  return m_label->text();
}

void TAlphaHintWindow::SetText(const QString& text) {
  QString lines = text;
  // "\r\n" is replaced first; replacing lone "\r" first would turn each "\r\n" into two line
  // breaks.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  m_label->setText(lines);
  // Activating the layout now makes sizeHint() reflect the new text before ShowAt reads it.
  layout()->activate();
}

void TAlphaHintWindow::Place(const QRect& globalRect) {
  QScreen* screen = QGuiApplication::screenAt(globalRect.topLeft());
  // Falls back to the primary screen when the point lies on no screen; with no screen at all, the
  // rectangle is used unchanged.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect rect = screen ? KeptInside(globalRect, screen->availableGeometry()) : globalRect;
  setGeometry(rect);
  show();
  raise();
  update();
}

void TAlphaHintWindow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setPen(QColor(118, 118, 118));
  // Shrinking by one pixel keeps the right and bottom border lines inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kavrilo::ui
