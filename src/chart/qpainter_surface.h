// The drawing surface over a QPainter: windows, images, printers, SVG and PDF. Drawing is
// pixel-aligned without antialiasing, so that one layout looks the same on every device.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <optional>
#include <vector>

#include "chart/drawing_surface.h"
#include "chart/text_metrics.h"

namespace kavrilo::chart {

class QPainterSurface : public DrawingSurface {
 public:
  // Saves the painter's state and restores it when the surface goes away.
  explicit QPainterSurface(QPainter& painter);
  // Drawing goes through the surface alone while it lives: some of it reaches the painter's
  // image only with the next drawing call or when the surface goes away.
  ~QPainterSurface() override;
  QPainterSurface(const QPainterSurface&) = delete;
  QPainterSurface& operator=(const QPainterSurface&) = delete;

  void UseMetrics(TextMetrics& metrics) override { m_metrics = &metrics; }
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
  void SetClip(const QRect& rect) override;
  void ClearClip() override;

  QSize TextExtent(QStringView text) override;
  int WrappedTextHeight(QStringView text, int width) override;
  void Text(int x, int y, QStringView text) override;
  void TextUp(int x, int y, QStringView text) override;
  void WrappedText(const QRect& rect, QStringView text) override;

 private:
  void BeginText();
  void EndText();
  // Axis-parallel one-pixel lines, solid or dotted, written into the image's pixels: the
  // raster engine strokes a dotted pen dash by dash, and even a solid two-pixel tick costs
  // it a pen set-up and a stroker run. On an image these are the same pixels the pen would
  // give. False when the target or painter state needs the pen.
  bool DirectLine(QPoint from, QPoint to);
  // Whether the pen and a fill give the same plain pixels: no transform beyond whole-pixel
  // translation, no antialiasing, no blending of an opaque colour.
  bool PlainPixels(QColor color) const;
  // Whether a store into the image is what the pen would do: plain pixels, no clip.
  bool CanWriteDirectly(QColor color) const;
  // Whether a text shaped once gives the pixels that shaping it again would.
  bool CanDrawShaped(QStringView text) const;
  // The one-pixel frame as four fills: the pen outline of a rectangle costs the raster engine
  // a stroker run, with a pen change before and after.
  bool FillFrame(const QRect& rect, QColor color);
  // Vertical lines wait until the next other drawing (or the end of the surface) and
  // are then written row by row: a dot per row each is a cache miss per dot.
  void WritePendingColumns();

  struct PendingColumn {
    bool solid;
    int x;
    int top;     // the first pixel written, within the image
    int bottom;  // the last pixel the line covers, within the image
    QRgb value;
  };

  QPainter& m_painter;
  QImage* m_image = nullptr;  // the painter's own image target, when pixels may be written
  // One-pixel lines: the raster engine's fast cosmetic pen on pixels; a pen one unit wide
  // on vector devices, where a cosmetic pen is the device's thinnest line (a hair on paper).
  int m_thinWidth = 0;
  bool m_rasterPixels = false;  // whole device pixels, as on screen and images
  QPen m_pen;
  bool m_penThin = false;    // one pixel wide, solid or dotted
  bool m_penDotted = false;  // and dotted
  std::vector<PendingColumn> m_pendingColumns;
  // By the row phase (mod 3) of their dots; a solid column is in all three.
  std::array<std::vector<const PendingColumn*>, 3> m_columnsByPhase;

  bool m_clipped = false;  // the painter's state was saved for the clip
  QBrush m_brush;
  QFont m_font;                  // as given, in points
  bool m_fontDecorated = false;  // underlined, overlined or struck out
  QColor m_textColor = Qt::black;
  QColor m_textBackground;
  int m_ascent = 0;
  TextMetrics m_ownMetrics;
  TextMetrics* m_metrics = &m_ownMetrics;  // or the painted chart's
};

// The brush that tiles hatch bitmap `index`, made on first use and kept.
const QBrush& HatchBrush(int index);

}  // namespace kavrilo::chart
