// What the chart painter needs of a drawing target: the screen, an image, a printer, a
// vector file or a recorder. Coordinates are whole pixels of the laid-out chart.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <span>

namespace kavrilo::chart {

class TextMetrics;

enum class PenStyle { Solid, Dot };

// Fill of the closed shapes (Rectangle, Ellipse, Polygon) and of FillRect.
struct Brush {
  enum class Kind { None, Solid, Hatch };
  Kind kind = Kind::Solid;
  QColor color = Qt::white;
  int hatch = 0;  // 0 to 15: one of the monochrome hatch bitmaps

  static Brush None() { return {Kind::None, {}, 0}; }
  static Brush Solid(QColor c) { return {Kind::Solid, c, 0}; }
  static Brush Hatch(int index) { return {Kind::Hatch, Qt::black, index}; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// The surface keeps a current pen, brush and font, as a device context does; shapes are
// outlined with the pen and filled with the brush. Rectangles follow the device-context
// convention: right and bottom are exclusive (QRect(left, top, width, height)).
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // A chart painted again and again lends its own metrics, which keep measured and shaped
  // texts from one paint to the next; a surface that keeps none of its own may ignore them.
  // They must outlive the surface.
  virtual void UseMetrics(TextMetrics& /*metrics*/) {}

  virtual void SetPen(QColor color, int width, PenStyle style) = 0;
  virtual void SetBrush(const Brush& brush) = 0;
  // Fonts carry point sizes; surfaces draw them at 96 pixels per inch.
  virtual void SetFont(const QFont& font, QColor color) = 0;
  // Text is drawn on this colour; an invalid colour leaves the background showing.
  virtual void SetTextBackground(QColor color) = 0;

  virtual void FillRect(const QRect& rect) = 0;                 // brush only
  virtual void FrameRect(const QRect& rect, QColor color) = 0;  // one pixel, no pen change
  virtual void Rectangle(const QRect& rect) = 0;                // pen and brush
  virtual void Ellipse(const QRect& rect) = 0;                  // pen and brush
  virtual void Line(QPoint from, QPoint to) = 0;
  virtual void Polyline(std::span<const QPoint> points) = 0;
  virtual void Polygon(std::span<const QPoint> points) = 0;  // pen and brush
  virtual void FocusRect(const QRect& rect) = 0;             // dotted, whatever the pen

  // Drawing after this call stays inside the rectangle (right and bottom exclusive) until
  // ClearClip; the chart keeps its curves, bands and markers inside the plot with it. One
  // clip at a time: a new one replaces the old, and ClearClip without a clip does nothing.
  virtual void SetClip(const QRect& rect) = 0;
  virtual void ClearClip() = 0;

  virtual QSize TextExtent(QStringView text) = 0;
  // Height of text word-wrapped to the width.
  virtual int WrappedTextHeight(QStringView text, int width) = 0;
  // Top-left of the text cell at (x, y).
  virtual void Text(int x, int y, QStringView text) = 0;
  // Reading upwards: the cell's top edge lies on x and the text starts at y.
  virtual void TextUp(int x, int y, QStringView text) = 0;
  // Centred and word-wrapped inside the rectangle.
  virtual void WrappedText(const QRect& rect, QStringView text) = 0;
};

}  // namespace kavrilo::chart
