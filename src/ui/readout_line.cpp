/*
 * Draws a vertical line one pixel wide, dash-dot and orange, over the widget's full height, and
 * lets mouse events pass through to whatever lies below.
 */
#include "ui/readout_line.h"

#include <QPainter>

namespace kavrilo::ui {

TReadoutLine::TReadoutLine(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(1);
}

void TReadoutLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(QColor(255, 128, 64), 1, Qt::DashDotLine);
  painter.setPen(pen);
  painter.drawLine(0, 0, 0, height());
}

}  // namespace kavrilo::ui
