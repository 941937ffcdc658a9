#include "browser/chart_readout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <vector>

#include "profile/profile_routines.h"

namespace kavrilo::browser {

TReadoutLine PlaceLine(int chartTopInParent, int chartHeight, const chart::TNiceChart& chart) {
  TReadoutLine line;
  line.top = chartTopInParent + chart.LayoutResult().textBoxBottom + 4;
  line.height = std::max(0, chartHeight - line.top - 70);
  line.timeLabelTop = line.top;
  return line;
}

namespace {

// The top at which a label of the size, at its left x, covers none of the texts: moved past
// each text it meets, in the direction of the nearer way out of the first one.
int ClearOfTexts(int x, int top, QSize size, const std::vector<chart::PixelRect>& texts) {
  int direction = 0;
  for (std::size_t round = 0; round <= texts.size(); ++round) {
    const chart::PixelRect label{x, top, x + size.width(), top + size.height()};
    const auto met = std::find_if(texts.begin(), texts.end(), [&](const chart::PixelRect& r) {
      return r.left < label.right && label.left < r.right && r.top < label.bottom &&
             label.top < r.bottom;
    });
    if (met == texts.end()) break;
    const int above = met->top - size.height() - 1;
    const int below = met->bottom + 1;
    if (direction == 0) direction = top - above <= below - top ? -1 : 1;
    top = direction < 0 ? above : below;
  }
  return top;
}

}  // namespace

TReadout ReadoutAt(const chart::TNiceChart& chart, const TProfileChartState& state,
                   const settings::TUserSettings& settings, int x, int y, const QLocale& locale,
                   const TLabelMeasure& measure) {
  TReadout r;
  if (state.currentFile.isEmpty()) return r;
  r.changed = true;
  double t = 0, value = 0;
  // The series indexes come from the composition; a chart cleared since then has none.
  const int count = chart.SeriesCount();
  if (!chart.PixelToValue(x, y, t, value) || count < 2 || state.firstBeanSeries < 0 ||
      state.firstBeanSeries >= count)
    return r;
  const double ror = state.firstRorSeries >= 0 && state.firstRorSeries < count
                         ? chart.Series(state.firstRorSeries).ValueAt(t)
                         : 0.0;
  const double bean = chart.Series(state.firstBeanSeries).ValueAt(t);
  r.hintVisible = false;
  r.lineVisible = true;
  r.lineX = x;
  r.labelX = x + 3;
  r.beanTop = chart.ValueToPixel(bean, t).y();
  int q = chart.ValueToPixel(ror, t).y();
  // Labels that would overlap are pushed 15 pixels apart.
  if (q > r.beanTop && q < r.beanTop + 15)
    q = r.beanTop + 15;
  else if (q > r.beanTop - 15 && q < r.beanTop)
    q = r.beanTop - 15;
  r.rorTop = q;
  r.time = profile::FormatSeconds(static_cast<int>(std::nearbyint(t)), locale);
  r.bean = profile::FormatOneDecimal(bean, locale) + settings.TemperatureUnitText();
  r.rorVisible = ror > 0;
  if (r.rorVisible)
    r.ror = profile::FormatOneDecimal(ror / 10, locale) + settings.TemperatureUnitText() +
            QStringLiteral("/min.");

  // The labels are opaque: over a marker's texts or the note they would make one jumble of
  // two numbers.
  const QFontMetrics axisMetrics(chart::TextMetrics::PixelFont(chart.AxisFont()));
  auto size = [&](const QString& text) {
    return measure ? measure(text) : axisMetrics.size(0, text);
  };
  std::vector<chart::PixelRect> texts;
  for (const chart::TEventMarker& marker : chart.Markers()) texts.push_back(marker.labels);
  const chart::ChartLayout& layout = chart.LayoutResult();
  if (!layout.note.IsEmpty()) texts.push_back(layout.note);
  r.timeTop = ClearOfTexts(r.labelX, layout.textBoxBottom + 4, size(r.time), texts);
  const QSize beanSize = size(r.bean);
  r.beanTop = ClearOfTexts(r.labelX, r.beanTop, beanSize, texts);
  if (r.rorVisible) {
    texts.push_back(
        {r.labelX, r.beanTop, r.labelX + beanSize.width(), r.beanTop + beanSize.height()});
    r.rorTop = ClearOfTexts(r.labelX, r.rorTop, size(r.ror), texts);
  }
  return r;
}

}  // namespace kavrilo::browser
