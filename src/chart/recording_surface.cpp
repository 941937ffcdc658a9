/*
 * Records each drawing call as an Op in m_ops instead of painting. The Set* calls and the clip
 * calls only change the current pen, brush, font, text colours and clip. Every drawing call goes
 * through Add, which copies that state into a new Op before the call fills in its rect, points or
 * text. The order of calls therefore matters: an Op carries the state set before it, and later
 * Set* calls leave recorded Ops as they are. Text cells are measured through TextMetrics in the
 * current font.
 */
#include "chart/recording_surface.h"

namespace kavrilo::chart {

RecordingSurface::Op& RecordingSurface::Add(OpKind kind) {
  // The three empty braces leave rect, points and text blank for the caller to fill. The returned
  // reference holds only until the next Add, because push_back may reallocate the vector.
  m_ops.push_back({kind,
                   m_penColor,
                   m_penWidth,
                   m_penStyle,
                   m_brush,
                   {},
                   {},
                   {},
                   m_font,
                   m_textColor,
                   m_textBackground,
                   m_clip});
  return m_ops.back();
}

void RecordingSurface::SetPen(QColor color, int width, PenStyle style) {
  m_penColor = color;
  m_penWidth = width;
  m_penStyle = style;
}

void RecordingSurface::SetBrush(const Brush& brush) {
  m_brush = brush;
}

void RecordingSurface::SetFont(const QFont& font, QColor color) {
  m_font = font;
  m_textColor = color;
}

void RecordingSurface::SetTextBackground(QColor color) {
  m_textBackground = color;
}

void RecordingSurface::FillRect(const QRect& rect) {
  Add(OpKind::FillRect).rect = rect;
}

void RecordingSurface::FrameRect(const QRect& rect, QColor color) {
  // The colour goes into this op only, as a 1-pixel solid pen; the surface's current pen is left
  // as it was.
  Op& op = Add(OpKind::FrameRect);
  op.rect = rect;
  op.penColor = color;
  op.penWidth = 1;
  op.penStyle = PenStyle::Solid;
}

void RecordingSurface::Rectangle(const QRect& rect) {
  Add(OpKind::Rectangle).rect = rect;
}

void RecordingSurface::Ellipse(const QRect& rect) {
  Add(OpKind::Ellipse).rect = rect;
}

void RecordingSurface::Line(QPoint from, QPoint to) {
  Add(OpKind::Line).points = {from, to};
}

void RecordingSurface::Polyline(std::span<const QPoint> points) {
  Add(OpKind::Polyline).points.assign(points.begin(), points.end());
}

void RecordingSurface::Polygon(std::span<const QPoint> points) {
  Add(OpKind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingSurface::FocusRect(const QRect& rect) {
  Add(OpKind::FocusRect).rect = rect;
}

void RecordingSurface::SetClip(const QRect& rect) {
  m_clip = rect;
}

void RecordingSurface::ClearClip() {
  m_clip.reset();
}

QSize RecordingSurface::TextExtent(QStringView text) {
  return m_metrics.Extent(m_font, text);
}

int RecordingSurface::WrappedTextHeight(QStringView text, int width) {
  return m_metrics.WrappedHeight(m_font, text, width);
}

void RecordingSurface::Text(int x, int y, QStringView text) {
  Op& op = Add(OpKind::Text);
  // The cell is the text's advance wide and the font's line height tall, both taken from
  // TextMetrics.
  op.rect = QRect(QPoint(x, y), TextExtent(text));
  op.text = text.toString();
}

void RecordingSurface::TextUp(int x, int y, QStringView text) {
  Op& op = Add(OpKind::TextUp);
  const QSize size = TextExtent(text);
  // The cell is the measured size turned on its side and placed above the point: text measuring
  // 40x12 at (100, 200) gives x 100, y 160, width 12, height 40.
  op.rect = QRect(x, y - size.width(), size.height(), size.width());
  op.text = text.toString();
}

void RecordingSurface::WrappedText(const QRect& rect, QStringView text) {
  Op& op = Add(OpKind::WrappedText);
  // The given rect is kept unmeasured; WrappedTextHeight is how a caller sizes it.
  op.rect = rect;
  op.text = text.toString();
}

}  // namespace kavrilo::chart
