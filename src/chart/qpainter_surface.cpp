#include "chart/qpainter_surface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cstdlib>

#include "chart/chart_colors.h"

namespace kavrilo::chart {

namespace {

// Device-context shapes cover right-exclusive rectangles; QPainter outlines one pixel more.
QRect Outline(const QRect& rect) {
  return rect.adjusted(0, 0, -1, -1);
}

// The painter's target when it is a 32-bit image painted on directly, at one device pixel
// per pixel: then a pixel written into the image is a pixel painted.
QImage* DirectImage(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = painter.device();
  if (!engine || !device || engine->type() != QPaintEngine::Raster) return nullptr;
  if (device->devType() != QInternal::Image || engine->paintDevice() != device) return nullptr;
  auto* image = static_cast<QImage*>(device);
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      break;
    default:
      return nullptr;
  }
  return image->devicePixelRatio() == 1.0 ? image : nullptr;
}

// Beyond this the raster engine clips lines in fixed point; leave such lines to it.
constexpr int kDirectLimit = 1 << 20;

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

QPainterSurface::QPainterSurface(QPainter& painter)
    : m_painter(painter),
      m_image(DirectImage(painter)),
      m_thinWidth(
          painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster ? 0 : 1),
      m_rasterPixels(m_thinWidth == 0) {
  m_painter.save();
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_painter.setBackgroundMode(Qt::TransparentMode);
  m_painter.setBrushOrigin(0, 0);
  SetPen(Qt::black, 1, PenStyle::Solid);
  SetBrush(Brush::Solid(Qt::white));
}

QPainterSurface::~QPainterSurface() {
  ClearClip();
  WritePendingColumns();
  m_painter.restore();
}

void QPainterSurface::SetPen(QColor color, int width, PenStyle style) {
  const QPen pen(color, width <= 1 ? m_thinWidth : width,
                 style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (pen == m_pen) return;  // a pen change costs the raster engine more than a short line
  m_pen = pen;
  m_penThin = width <= 1;
  m_penDotted = style == PenStyle::Dot && width <= 1;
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
  m_fontDecorated = font.underline() || font.overline() || font.strikeOut();
  m_painter.setFont(TextMetrics::PixelFont(font));
  m_ascent = m_metrics->Ascent(font);
}

void QPainterSurface::SetTextBackground(QColor color) {
  m_textBackground = color;
}

void QPainterSurface::FillRect(const QRect& rect) {
  WritePendingColumns();
  m_painter.fillRect(rect, m_brush);
}

void QPainterSurface::FrameRect(const QRect& rect, QColor color) {
  WritePendingColumns();
  if (rect.isEmpty() || FillFrame(rect, color)) return;
  m_painter.setPen(QPen(color, m_thinWidth));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(Outline(rect));
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

bool QPainterSurface::FillFrame(const QRect& rect, QColor color) {
  if (rect.width() < 2 || rect.height() < 2 || !CanWriteDirectly(color)) return false;
  // The pen leaves out a corner of a frame that it clips at the image's edge.
  const QTransform& transform = m_painter.deviceTransform();
  const QPoint shift(qRound(transform.dx()), qRound(transform.dy()));
  if (!m_image->rect().contains(rect.translated(shift))) return false;
  // Each pixel once, as the pen's outline covers it.
  m_painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
  m_painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
  if (rect.height() > 2) {
    m_painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), color);
    m_painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), color);
  }
  return true;
}

void QPainterSurface::Rectangle(const QRect& rect) {
  WritePendingColumns();
  m_painter.drawRect(Outline(rect));
}

void QPainterSurface::Ellipse(const QRect& rect) {
  WritePendingColumns();
  m_painter.drawEllipse(Outline(rect));
}

void QPainterSurface::Line(QPoint from, QPoint to) {
  if (m_penThin && DirectLine(from, to)) return;
  WritePendingColumns();
  m_painter.drawLine(from, to);
}

bool QPainterSurface::PlainPixels(QColor color) const {
  const QTransform& transform = m_painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return false;
  if (qRound(transform.dx()) != transform.dx() || qRound(transform.dy()) != transform.dy()) {
    return false;
  }
  if (m_painter.testRenderHint(QPainter::Antialiasing) || m_painter.opacity() != 1.0) return false;
  const QPainter::CompositionMode mode = m_painter.compositionMode();
  if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) {
    return false;
  }
  return color.alpha() == 255;
}

bool QPainterSurface::CanWriteDirectly(QColor color) const {
  if (!m_image || m_painter.hasClipping() || !m_painter.paintEngine()->systemClip().isEmpty()) {
    return false;
  }
  return PlainPixels(color);
}

bool QPainterSurface::DirectLine(QPoint from, QPoint to) {
  if (!m_image || from == to) return false;
  const bool vertical = from.x() == to.x();
  if (!vertical && from.y() != to.y()) return false;
  for (int v : {from.x(), from.y(), to.x(), to.y()}) {
    if (std::abs(v) > kDirectLimit) return false;
  }
  const QColor color = m_pen.color();
  if (!CanWriteDirectly(color)) return false;
  const QTransform& transform = m_painter.deviceTransform();
  const int dx = qRound(transform.dx());
  const int dy = qRound(transform.dy());

  // A line covers the pixels from its start point up to its end point, which is left out.
  // The dotted pen's pattern: one pixel on, two off, counted from the start point. A line drawn
  // backwards covers the pixels from its end point up to but not including its start point, and its
  // dots are counted from the pixel before the start. The engine first clips a line to one pixel
  // around the image, so a start further out counts from there.
  const int shift = vertical ? dy : dx;
  const int across = vertical ? from.x() + dx : from.y() + dy;
  const int length = vertical ? m_image->height() : m_image->width();
  const int breadth = vertical ? m_image->width() : m_image->height();
  int a = (vertical ? from.y() : from.x()) + shift;
  const int b = (vertical ? to.y() : to.x()) + shift;
  if (across < 0 || across >= breadth || std::max(a, b) < 0 || std::min(a, b) >= length) {
    return true;  // the pen would not reach the image either
  }
  a = std::clamp(a, -1, length + 1);
  int high = a < b ? b - 1 : a - 1;  // the last pixel covered, towards higher coordinates
  const int step = m_penDotted ? 3 : 1;
  int low = a < b ? a : high - step * ((high - b) / step);
  if (low < 0) low += (step - 1 - low) / step * step;
  high = std::min(high, length - 1);

  if (low > high) return true;
  const QRgb value = color.rgba();
  if (vertical) {
    m_pendingColumns.push_back({!m_penDotted, across, low, high, value});
    return true;
  }
  WritePendingColumns();
  auto* row = reinterpret_cast<QRgb*>(m_image->bits() + across * m_image->bytesPerLine());
  for (int x = low; x <= high; x += step) row[x] = value;
  return true;
}

void QPainterSurface::WritePendingColumns() {
  if (m_pendingColumns.empty()) return;
  // A row holds the dots of the lines whose first dot lies a multiple of 3 rows above it.
  // Lines stay in the order drawn, so where two meet the later one still wins.
  int top = m_pendingColumns.front().top;
  int bottom = m_pendingColumns.front().bottom;
  for (std::vector<const PendingColumn*>& phase : m_columnsByPhase) phase.clear();
  for (const PendingColumn& column : m_pendingColumns) {
    top = std::min(top, column.top);
    bottom = std::max(bottom, column.bottom);
    if (column.solid) {
      for (std::vector<const PendingColumn*>& phase : m_columnsByPhase) phase.push_back(&column);
    } else {
      m_columnsByPhase[column.top % 3].push_back(&column);
    }
  }
  uchar* const bits = m_image->bits();
  const qsizetype stride = m_image->bytesPerLine();
  for (int y = top; y <= bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    for (const PendingColumn* column : m_columnsByPhase[y % 3]) {
      if (y >= column->top && y <= column->bottom) row[column->x] = column->value;
    }
  }
  m_pendingColumns.clear();
}

void QPainterSurface::Polyline(std::span<const QPoint> points) {
  WritePendingColumns();
  m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void QPainterSurface::Polygon(std::span<const QPoint> points) {
  WritePendingColumns();
  m_painter.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void QPainterSurface::FocusRect(const QRect& rect) {
  WritePendingColumns();
  m_painter.setPen(QPen(Qt::black, m_thinWidth, Qt::DotLine));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawRect(Outline(rect));
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
}

void QPainterSurface::SetClip(const QRect& rect) {
  ClearClip();
  WritePendingColumns();  // lines drawn before the clip are not clipped
  // Within the painter's own clip (a paint event's region, a printer's page), not instead.
  m_painter.save();
  m_painter.setClipRect(rect, Qt::IntersectClip);
  m_clipped = true;
}

void QPainterSurface::ClearClip() {
  if (!m_clipped) return;
  WritePendingColumns();
  m_painter.restore();
  m_clipped = false;
  // The restore also took back the pen, brush and font set while clipped.
  m_painter.setPen(m_pen);
  m_painter.setBrush(m_brush);
  m_painter.setFont(TextMetrics::PixelFont(m_font));
}

QSize QPainterSurface::TextExtent(QStringView text) {
  return m_metrics->Extent(m_font, text);
}

int QPainterSurface::WrappedTextHeight(QStringView text, int width) {
  return m_metrics->WrappedHeight(m_font, text, width);
}

bool QPainterSurface::CanDrawShaped(QStringView text) const {
  // Rotated or scaled, the shaped text may land a pixel off where drawText puts it; line
  // breaks and tabs it lays out differently.
  if (!m_rasterPixels || m_fontDecorated) return false;
  if (m_painter.deviceTransform().type() > QTransform::TxTranslate) return false;
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

void QPainterSurface::BeginText() {
  m_painter.setPen(m_textColor);
}

void QPainterSurface::EndText() {
  m_painter.setPen(m_pen);
}

void QPainterSurface::Text(int x, int y, QStringView text) {
  WritePendingColumns();
  if (text.isEmpty()) return;
  if (m_textBackground.isValid()) {
    m_painter.fillRect(QRect(QPoint(x, y), TextExtent(text)), m_textBackground);
  }
  BeginText();
  if (CanDrawShaped(text)) {
    m_painter.drawStaticText(x, y, m_metrics->Shaped(m_font, text.toString()));
  } else {
    m_painter.drawText(x, y + m_ascent, text.toString());
  }
  EndText();
}

void QPainterSurface::TextUp(int x, int y, QStringView text) {
  WritePendingColumns();
  if (text.isEmpty()) return;
  m_painter.save();
  m_painter.translate(x, y);
  m_painter.rotate(-90);
  BeginText();
  m_painter.drawText(0, m_ascent, text.toString());
  m_painter.restore();
}

void QPainterSurface::WrappedText(const QRect& rect, QStringView text) {
  WritePendingColumns();
  BeginText();
  m_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.toString());
  EndText();
}

}  // namespace kavrilo::chart
