// Text measurement shared by layout and every surface, so that what the layout reserved is
// what the painter draws. Fonts are given in points and measured at 96 pixels per inch,
// whatever the resolution of the device that is painted on.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QStringView>
#include <vector>

namespace kavrilo::chart {

class TextMetrics {
 public:
  // The font at its pixel size for 96 pixels per inch.
  static QFont PixelFont(const QFont& font);

  QSize Extent(const QFont& font, QStringView text);
  int Height(const QFont& font);
  int WrappedHeight(const QFont& font, QStringView text, int width);

 private:
  const QFontMetrics& MetricsFor(const QFont& font);

  struct Entry {
    QFont font;
    QFontMetrics metrics;
  };
  std::vector<Entry> m_cache;  // the few fonts of one chart
};

}  // namespace kavrilo::chart
