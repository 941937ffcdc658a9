// A surface that keeps a list of what was drawn, with the pen, brush and font in force, so
// that tests can check colours and shapes without looking at pixels.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "chart/drawing_surface.h"
#include "chart/text_metrics.h"

namespace kavrilo::chart {

class RecordingSurface : public DrawingSurface {
 public:
  enum class OpKind {
    FillRect,
    FrameRect,
    Rectangle,
    Ellipse,
    Line,
    Polyline,
    Polygon,
    FocusRect,
    Text,
    TextUp,
    WrappedText
  };

  struct Op {
    OpKind kind;
    QColor penColor;
    int penWidth;
    PenStyle penStyle;
    Brush brush;
    QRect rect;                  // shapes, FrameRect (its colour in penColor) and text cells
    std::vector<QPoint> points;  // lines, polylines, polygons
    QString text;
    QFont font;
    QColor textColor;
    QColor textBackground;
    std::optional<QRect> clip;  // the clip in force when the op was drawn
  };

  const std::vector<Op>& Ops() const { return m_ops; }
  void ClearOps() { m_ops.clear(); }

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
  Op& Add(OpKind kind);

  std::vector<Op> m_ops;
  QColor m_penColor = Qt::black;
  int m_penWidth = 1;
  PenStyle m_penStyle = PenStyle::Solid;
  Brush m_brush;
  QFont m_font;
  QColor m_textColor = Qt::black;
  QColor m_textBackground;
  std::optional<QRect> m_clip;
  TextMetrics m_metrics;
};

}  // namespace kavrilo::chart
