// Text measurement shared by layout and every surface, so that what the layout reserved is
// what the painter draws. Fonts are given in points and measured at 96 pixels per inch,
// whatever the resolution of the device that is painted on.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QStringView>
#include <vector>

namespace kavrilo::chart {

class TextMetrics {
 public:
  // The font at its pixel size for 96 pixels per inch.
  static QFont PixelFont(const QFont& font);

  QSize Extent(const QFont& font, QStringView text);
  QSize Extent(const QFont& font, const QString& text);  // without a copy of the text
  int Height(const QFont& font);
  int Ascent(const QFont& font);
  int WrappedHeight(const QFont& font, QStringView text, int width);
  // The text shaped once for painting in the font (a single line, no wrapping); painting the
  // same labels again then costs the glyph blits alone.
  QStaticText Shaped(const QFont& font, const QString& text);

 private:
  struct Entry {
    QFont font;
    QFontMetrics metrics;
    // Shaping a text is what measuring costs; a chart measures the same axis labels on
    // every layout and paint.
    QHash<QString, int> widths;
    QHash<QString, QStaticText> shaped;
  };
  Entry& EntryFor(const QFont& font);
  std::vector<Entry> m_cache;  // the few fonts of one chart
};

}  // namespace kavrilo::chart
