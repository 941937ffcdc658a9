/*
 * Measures and shapes text through per-font cache entries. EntryFor finds or creates the entry of
 * a font, which holds its QFontMetrics at the 96-per-inch pixel size plus hashes of measured
 * widths and shaped texts. Extent, Shaped, Height, Ascent and WrappedHeight all go through
 * EntryFor, so a font seen again reuses its metrics. At most eight fonts are kept, and each text
 * hash is emptied once it reaches kMaxWidths entries.
 */
#include "chart/text_metrics.h"

#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace kavrilo::chart {

QFont TextMetrics::PixelFont(const QFont& font) {
  // A font set by pixel size reports a point size that is not positive.
  if (font.pointSizeF() <= 0) return font;  // already in pixels
  QFont pixelFont(font);
  // A 9-point font gives lround(9 * 96 / 72) = 12 pixels; a size that rounds to 0 is raised to 1.
  pixelFont.setPixelSize(
      std::max(1, static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0))));
  return pixelFont;
}

namespace {

// Enough for the labels of a dense category axis; past it the widths start over.
constexpr qsizetype kMaxWidths = 16384;

}  // namespace

TextMetrics::Entry& TextMetrics::EntryFor(const QFont& font) {
  for (Entry& entry : m_cache) {
    if (entry.font == font) return entry;
  }
  // Entries are appended, so the one added earliest is dropped. References from earlier calls do
  // not survive this erase or the push_back.
  if (m_cache.size() >= 8) m_cache.erase(m_cache.begin());
  m_cache.push_back({font, QFontMetrics(PixelFont(font)), {}, {}});
  return m_cache.back();
}

QSize TextMetrics::Extent(const QFont& font, QStringView text) {
  return Extent(font, text.toString());
}

QSize TextMetrics::Extent(const QFont& font, const QString& text) {
  Entry& entry = EntryFor(font);
  auto found = entry.widths.constFind(text);
  if (found == entry.widths.cend()) {
    // Clearing the whole hash keeps it bounded without tracking which texts are still in use.
    if (entry.widths.size() >= kMaxWidths) entry.widths.clear();
    found = entry.widths.insert(text, entry.metrics.horizontalAdvance(text));
  }
  return {*found, entry.metrics.height()};
}

QStaticText TextMetrics::Shaped(const QFont& font, const QString& text) {
  Entry& entry = EntryFor(font);
  auto found = entry.shaped.constFind(text);
  if (found == entry.shaped.cend()) {
    if (entry.shaped.size() >= kMaxWidths) entry.shaped.clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    // Keeps the glyph positions as well, for the unchanged painter transform of a redraw.
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    found = entry.shaped.insert(text, shaped);
  }
  return *found;
}

int TextMetrics::Height(const QFont& font) {
  return EntryFor(font).metrics.height();
}

int TextMetrics::Ascent(const QFont& font) {
  return EntryFor(font).metrics.ascent();
}

int TextMetrics::WrappedHeight(const QFont& font, QStringView text, int width) {
  const QFontMetrics& metrics = EntryFor(font).metrics;
  // The 1 << 20 height leaves room for every wrapped line. Width is floored at 1, so zero or
  // negative widths still wrap.
  return metrics
      .boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap,
                    text.toString())
      .height();
}

}  // namespace kavrilo::chart
