#include "chart/qpainter_surface.h"

#include <QFontMetrics>
#include <QImage>
#include <QString>

#include "chart/chart_colors.h"

namespace kavrilo::chart {

namespace {

// Device-context shapes cover right-exclusive rectangles; QPainter outlines one pixel more.
QRect Outline(const QRect& rect) {
  return rect.adjusted(0, 0, -1, -1);
}

}  // namespace

const QBrush& HatchBrush(int index) {
  static std::array<std::optional<QBrush>, kHatchCount> brushes;
  std::optional<QBrush>& brush = brushes[((index % kHatchCount) + kHatchCount) % kHatchCount];
  if (!brush) {
    const HatchBitmap& hatch = Hatch(index);
    QImage image(hatch.size, hatch.size, QImage::Format_RGB32);
    for (int y = 0; y < hatch.size; ++y) {
      for (int x = 0; x < hatch.size; ++x) {
        const bool white = (hatch.rows[y] >> (7 - x)) & 1;
        image.setPixel(x, y, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      }
    }
    brush = QBrush(image);
  }
  return *brush;
}

QPainterSurface::QPainterSurface(QPainter& painter) : m_painter(painter) {
  m_painter.save();
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_painter.setBackgroundMode(Qt::TransparentMode);
  m_painter.setBrushOrigin(0, 0);
  SetPen(Qt::black, 1, PenStyle::Solid);
  SetBrush(Brush::Solid(Qt::white));
}

QPainterSurface::~QPainterSurface() {
  m_painter.restore();
}

void QPainterSurface::SetPen(QColor color, int width, PenStyle style) {
  const QPen pen(color, width <= 1 ? 0 : width,
                 style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (pen == m_pen) return;  // a pen change costs the raster engine more than a short line
  m_pen = pen;
  m_painter.setPen(m_pen);
}

void QPainterSurface::SetBrush(const Brush& brush) {
  switch (brush.kind) {
    case Brush::Kind::None:
      m_brush = Qt::NoBrush;
      break;
    case Brush::Kind::Solid:
      m_brush = QBrush(brush.color);
      break;
    case Brush::Kind::Hatch:
      m_brush = HatchBrush(brush.hatch);
      break;
  }
  m_painter.setBrush(m_brush);
}

void QPainterSurface::SetFont(const QFont& font, QColor color) {
  m_textColor = color;
  if (font == m_font) return;
  m_font = font;
  const QFont pixelFont = TextMetrics::PixelFont(font);
  m_painter.setFont(pixelFont);
  m_ascent = QFontMetrics(pixelFont).ascent();
}

void QPainterSurface::SetTextBackground(QColor color) {
  m_textBackground = color;
}

void QPainterSurface::FillRect(const QRect& rect) {
  m_painter.fillRect(rect, m_brush);
}

void QPainterSurface::FrameRect(const QRect& rect, QColor color) {
  if (rect.isEmpty()) return;
  m_painter.setPen(QPen(color, 0));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(Outline(rect));
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

void QPainterSurface::Rectangle(const QRect& rect) {
  m_painter.drawRect(Outline(rect));
}

void QPainterSurface::Ellipse(const QRect& rect) {
  m_painter.drawEllipse(Outline(rect));
}

void QPainterSurface::Line(QPoint from, QPoint to) {
  m_painter.drawLine(from, to);
}

void QPainterSurface::Polyline(std::span<const QPoint> points) {
  m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void QPainterSurface::Polygon(std::span<const QPoint> points) {
  m_painter.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void QPainterSurface::FocusRect(const QRect& rect) {
  m_painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(Outline(rect));
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

QSize QPainterSurface::TextExtent(QStringView text) {
  return m_metrics.Extent(m_font, text);
}

int QPainterSurface::WrappedTextHeight(QStringView text, int width) {
  return m_metrics.WrappedHeight(m_font, text, width);
}

void QPainterSurface::BeginText() {
  m_painter.setPen(m_textColor);
}

void QPainterSurface::EndText() {
  m_painter.setPen(m_pen);
}

void QPainterSurface::Text(int x, int y, QStringView text) {
  if (text.isEmpty()) return;
  if (m_textBackground.isValid()) {
    m_painter.fillRect(QRect(QPoint(x, y), TextExtent(text)), m_textBackground);
  }
  BeginText();
  m_painter.drawText(x, y + m_ascent, text.toString());
  EndText();
}

void QPainterSurface::TextUp(int x, int y, QStringView text) {
  if (text.isEmpty()) return;
  m_painter.save();
  m_painter.translate(x, y);
  m_painter.rotate(-90);
  BeginText();
  m_painter.drawText(0, m_ascent, text.toString());
  m_painter.restore();
}

void QPainterSurface::WrappedText(const QRect& rect, QStringView text) {
  BeginText();
  m_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.toString());
  EndText();
}

}  // namespace kavrilo::chart
