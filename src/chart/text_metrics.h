// Text measurement shared by layout and every surface, so that what the layout reserved is
// what the painter draws. Fonts are given in points and measured at 96 pixels per inch,
// whatever the resolution of the device that is painted on.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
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
  int WrappedHeight(const QFont& font, QStringView text, int width);

 private:
  struct Entry {
    QFont font;
    QFontMetrics metrics;
    // Shaping a text is what measuring costs; a chart measures the same axis labels on
    // every layout and paint.
    QHash<QString, int> widths;
  };
  Entry& EntryFor(const QFont& font);
  std::vector<Entry> m_cache;  // the few fonts of one chart
};

}  // namespace kavrilo::chart
