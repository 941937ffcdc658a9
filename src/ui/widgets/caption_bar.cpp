/*
 * Draws the caption strip and reports left clicks. The caption's width in the bold font drives the
 * size hint, so a new caption or font asks the layout to recompute. Painting fills the whole bar
 * with the gradient and elides the caption on the right when the bar is too narrow.
 */
#include "ui/widgets/caption_bar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace kavrilo::ui {

namespace {

constexpr int kTextMargin = 6;

QFont CaptionFont(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

QColor GradientEndColor(const QColor& color) {
  // Half way to white: light enough to read as a gradient, dark enough that cream text
  // running into it does not vanish.
  constexpr double kTowardsWhite = 0.5;
  // Each channel moves half its distance to 255, rounded. E.g. the default (132, 85, 15) becomes
  // (194, 170, 135).
  const auto blend = [](int c) { return c + static_cast<int>((255 - c) * kTowardsWhite + 0.5); };
  return QColor(blend(color.red()), blend(color.green()), blend(color.blue()));
}

TCaptionBar::TCaptionBar(const QString& caption, const QColor& color, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_color(color) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // paintEvent fills every pixel, so Qt does not need to clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(caption);
}

void TCaptionBar::SetCaption(const QString& caption) {
  // An unchanged caption skips the relayout and the repaint.
  if (caption == m_caption) return;
  m_caption = caption;
  setAccessibleName(caption);
  updateGeometry();
  update();
}

void TCaptionBar::SetColor(const QColor& color) {
  m_color = color;
  update();
}

void TCaptionBar::SetTextColor(const QColor& color) {
  m_textColor = color;
  update();
}

QSize TCaptionBar::sizeHint() const {
  const QFontMetrics metrics(CaptionFont(font()));
  // The height adds 8 pixels to the font's line height, which leaves room above and below the
  // vertically centred text.
  return {metrics.horizontalAdvance(m_caption) + 2 * kTextMargin, metrics.height() + 8};
}

QSize TCaptionBar::minimumSizeHint() const {
  // Only the margins are required in width, so the bar can shrink below its caption and the text
  // is elided instead.
  return {2 * kTextMargin, sizeHint().height()};
}

void TCaptionBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0, m_color);
  gradient.setColorAt(1, GradientEndColor(m_color));
  painter.fillRect(rect(), gradient);
  painter.setFont(CaptionFont(font()));
  painter.setPen(m_textColor);
  const QRect textRect = rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
  const QString text =
      painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TCaptionBar::mousePressEvent(QMouseEvent* event) {
  // Only the left button emits clicked; other buttons go to the base class, which can pass them on
  // to the parent.
  if (event->button() == Qt::LeftButton) {
    event->accept();
    emit clicked();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TCaptionBar::changeEvent(QEvent* event) {
  // A new font changes the metrics that sizeHint uses.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace kavrilo::ui
