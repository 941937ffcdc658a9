// A drawing surface that records what is painted as an Enhanced Metafile: the vector picture
// other programs on every platform open. Coordinates are pixels of a 96 pixels-per-inch
// reference device; pens, brushes and fonts become GDI objects created when first needed.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

#include "chart/drawing_surface.h"
#include "chart/text_metrics.h"

namespace kavrilo::chart {

class EmfSurface : public DrawingSurface {
 public:
  // A picture of size pixels; drawing outside it is recorded but lies outside the frame.
  explicit EmfSurface(QSize size);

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

  // The complete file: header, the records so far and the end record.
  QByteArray Finish() const;
  // Writes Finish() to a file through a temporary file; false on failure.
  bool SaveToFile(const QString& fileName, QString* error = nullptr) const;

 private:
  struct TPen {
    QColor color;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    bool null = false;
    friend bool operator==(const TPen&, const TPen&) = default;
  };
  struct TFont {
    QFont font;
    bool up = false;
    friend bool operator==(const TFont& a, const TFont& b) {
      return a.font == b.font && a.up == b.up;
    }
  };

  // Record writing.
  void Begin(std::uint32_t type);
  void U32(std::uint32_t v);
  void I32(std::int32_t v);
  void End();
  void Rect(const QRect& r);  // as GDI's exclusive right and bottom
  void Bounds(std::span<const QPoint> points);
  void Created(std::uint32_t handle);
  void DeleteIfLive(std::uint32_t handle);

  void UsePen(const TPen& pen);
  void UseBrush(const Brush& brush);
  void UseFont(const TFont& font);
  void UseTextColors();
  void TextRecord(int x, int y, QStringView text);
  void Poly(std::uint32_t type16, std::uint32_t type32, std::span<const QPoint> points);

  QSize m_size;
  QByteArray m_records;
  int m_recordStart = 0;
  std::uint32_t m_recordCount = 0;

  TPen m_pen;
  Brush m_brush = Brush::Solid(Qt::white);
  QFont m_font;
  QColor m_textColor = Qt::black;
  QColor m_textBackground;
  TextMetrics m_metrics;

  // What the recorded device context currently has selected.
  std::optional<TPen> m_selectedPen;
  std::optional<Brush> m_selectedBrush;
  std::optional<TFont> m_selectedFont;
  std::optional<QColor> m_selectedTextColor;
  std::optional<QColor> m_selectedBackground;  // invalid colour: transparent
  // Two handles per kind of object, used in turn, so the old object is deleted only after
  // the new one is selected.
  int m_penSlot = 0, m_brushSlot = 0, m_fontSlot = 0;
  std::uint32_t m_liveHandles = 0;

  // The selection as the clip's saved device context holds it, for when it is restored.
  struct TSavedState {
    std::optional<TPen> pen;
    std::optional<Brush> brush;
    std::optional<QColor> textColor;
    std::optional<QColor> background;
  };
  TSavedState m_saved;
  bool m_clipped = false;
};

}  // namespace kavrilo::chart
