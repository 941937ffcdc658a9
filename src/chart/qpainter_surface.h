// The drawing surface over a QPainter: windows, images, printers, SVG and PDF. Drawing is
// pixel-aligned without antialiasing, so that one layout looks the same on every device.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <array>
#include <optional>

#include "chart/drawing_surface.h"
#include "chart/text_metrics.h"

namespace kavrilo::chart {

class QPainterSurface : public DrawingSurface {
 public:
  // Saves the painter's state and restores it when the surface goes away.
  explicit QPainterSurface(QPainter& painter);
  ~QPainterSurface() override;
  QPainterSurface(const QPainterSurface&) = delete;
  QPainterSurface& operator=(const QPainterSurface&) = delete;

  void SetPen(QColor color, int width, PenStyle style) override;
  void SetBrush(const Brush& brush) override;
  void SetFont(const QFont& font, QColor color) override;
  void SetTextBackground(QColor color) override;

  void FillRect(const QRect& rect) override;
  void FrameRect(const QRect& rect, QColor color) override;
  void Rectangle(const QRect& rect) override;
  void Ellipse(const QRect& rect) override;
  void Line(QPoint from, QPoint to) override;
  void Polyline(std::span<const QPoint> points) override;
  void Polygon(std::span<const QPoint> points) override;
  void FocusRect(const QRect& rect) override;

  QSize TextExtent(QStringView text) override;
  int WrappedTextHeight(QStringView text, int width) override;
  void Text(int x, int y, QStringView text) override;
  void TextUp(int x, int y, QStringView text) override;
  void WrappedText(const QRect& rect, QStringView text) override;

 private:
  void BeginText();
  void EndText();

  QPainter& m_painter;
  QPen m_pen;
  QBrush m_brush;
  QFont m_font;  // as given, in points
  QColor m_textColor = Qt::black;
  QColor m_textBackground;
  int m_ascent = 0;
  TextMetrics m_metrics;
};

// The brush that tiles hatch bitmap `index`, made on first use and kept.
const QBrush& HatchBrush(int index);

}  // namespace kavrilo::chart
