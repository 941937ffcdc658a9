#include "chart/text_metrics.h"

#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace kavrilo::chart {

QFont TextMetrics::PixelFont(const QFont& font) {
  if (font.pointSizeF() <= 0) return font;  // already in pixels
  QFont pixelFont(font);
  pixelFont.setPixelSize(
      std::max(1, static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0))));
  return pixelFont;
}

const QFontMetrics& TextMetrics::MetricsFor(const QFont& font) {
  for (const Entry& entry : m_cache) {
    if (entry.font == font) return entry.metrics;
  }
  if (m_cache.size() >= 8) m_cache.erase(m_cache.begin());
  m_cache.push_back({font, QFontMetrics(PixelFont(font))});
  return m_cache.back().metrics;
}

QSize TextMetrics::Extent(const QFont& font, QStringView text) {
  const QFontMetrics& metrics = MetricsFor(font);
  return {metrics.horizontalAdvance(text.toString()), metrics.height()};
}

int TextMetrics::Height(const QFont& font) {
  return MetricsFor(font).height();
}

int TextMetrics::WrappedHeight(const QFont& font, QStringView text, int width) {
  const QFontMetrics& metrics = MetricsFor(font);
  return metrics
      .boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap,
                    text.toString())
      .height();
}

}  // namespace kavrilo::chart
