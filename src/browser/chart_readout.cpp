#include "browser/chart_readout.h"

#include <cmath>

#include "profile/profile_routines.h"

namespace kavrilo::browser {

TReadoutLine PlaceLine(int chartTopInParent, int chartHeight, const chart::TNiceChart& chart) {
  TReadoutLine line;
  line.top = chartTopInParent + chart.LayoutResult().textBoxBottom + 4;
  line.height = std::max(0, chartHeight - line.top - 70);
  line.timeLabelTop = line.top;
  return line;
}

TReadout ReadoutAt(const chart::TNiceChart& chart, const TProfileChartState& state,
                   const settings::TUserSettings& settings, int x, int y, const QLocale& locale) {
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
  return r;
}

}  // namespace kavrilo::browser
