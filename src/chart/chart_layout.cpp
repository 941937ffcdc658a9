#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "chart/nice_chart.h"
#include "chart/rounding.h"
#include "chart/text_metrics.h"
#include "chart/tick_search.h"

namespace kavrilo::chart {

namespace {

// Label counts follow the plot size or the data (minutes axes); hostile data must not turn
// them into millions of labels.
constexpr int kMaxLabels = 2000;
constexpr int kHitPixels = 4;
constexpr int kBandHeight = 19;
constexpr int kPhaseBarPitch = 38;
// A title of several compared roasts wraps into many lines in a narrow chart; beyond this
// it would push the plot out of the picture, so the rest is cut off.
constexpr int kMaxTitleLines = 3;

int LimitLabels(int n) {
  return std::min(n, kMaxLabels);
}

int LabelCountFromData(double max) {
  return LimitLabels(TruncToInt(std::clamp(max / 60.0, -1e6, 1e6)) + 2);
}

// Room a label of a zoomed axis gets: minutes labels along the time axis, numbers up the
// temperature axis.
constexpr int kZoomedTimeLabelPitch = 70;
constexpr int kZoomedLabelPitch = 50;

// Steps of a zoomed minutes axis in seconds: whole minutes and the usual parts of them, so
// that a zoomed roast reads 8:00, 8:15, 8:30 rather than 8:00, 8:17, 8:34.
constexpr double kTimeSteps[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 300, 600, 900, 1800, 3600};

// The smallest round step (1, 2, 2.5 or 5 times a power of ten; for seconds one of the time
// steps) that divides the span into at most maxIntervals parts.
double ZoomedStep(double span, int maxIntervals, bool seconds) {
  maxIntervals = std::clamp(maxIntervals, 1, kMaxLabels - 1);
  if (seconds) {
    for (double step : kTimeSteps)
      if (span / step <= maxIntervals) return step;
  }
  const double rough = span / maxIntervals;
  if (!(rough > 0) || !std::isfinite(rough)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double multiple : {1.0, 2.0, 2.5, 5.0})
    if (multiple * power >= rough * (1 - 1e-12)) return multiple * power;
  return 10 * power;
}

// The labels at whole multiples of the step within the range.
template <typename Add>
void ZoomedLabels(const Interval& range, double step, Add add) {
  if (!(step > 0)) return;
  const double first = std::ceil(range.min / step - 1e-9) * step;
  for (int k = 0; k < kMaxLabels; ++k) {
    const double value = first + k * step;
    if (value > range.max + step * 1e-9) break;
    add(value);
  }
}

// The pieces of text between separators, joined again into as few lines as keep within
// room pixels; a piece wider than room is a line of its own.
template <typename Width>
std::vector<QString> WrapToWidth(const QString& text, const QString& separator, int room,
                                 Width width) {
  std::vector<QString> lines;
  QString current;
  for (const QString& piece : text.split(separator, Qt::SkipEmptyParts)) {
    const QString joined = current.isEmpty() ? piece : current + separator + piece;
    if (current.isEmpty() || width(joined) <= room) {
      current = joined;
      continue;
    }
    lines.push_back(current);
    current = piece;
  }
  if (!current.isEmpty()) lines.push_back(current);
  return lines;
}

class Layouter {
 public:
  Layouter(TNiceChart& chart, TextMetrics& metrics)
      : m_chart(chart), m_out(chart.MutableLayout()), m_metrics(metrics) {}

  void Run(int width, int height);

 private:
  void RunOnce(int width, int height);

  void Title();
  void YAxisAuto(const ChartRanges& ranges);
  void YAxisFixed();
  void YAxisZoomed(const Interval& zoom);
  void XAxisZoomed(const Interval& zoom);
  void YLabelPixels();
  void Legend();
  void XAxis(const ChartRanges& ranges);
  void XAxisOnePerValue();
  void TextBox();
  void Note();
  bool HideDecorations();
  void MarkerLabels();
  void PointPixels();
  void SetAllTolerances(bool x, double tolerance);
  int AxisTextHeight() { return m_metrics.Height(m_chart.AxisFont()); }

  TNiceChart& m_chart;
  ChartLayout& m_out;
  TextMetrics& m_metrics;
  bool m_titleShown = false;
  int m_titleWidth = 0;  // the width the title is wrapped to; 0: the plot's first width
};

void Layouter::Run(int width, int height) {
  RunOnce(width, height);
  // The axes and the legend narrow the title after its height was measured: wrapped into the
  // narrower width it needs more lines, which the first height would cut off.
  if (!m_titleShown || m_titleWidth > 0) return;
  const int wrapped =
      std::min(m_metrics.WrappedHeight(m_chart.TitleFont(), m_chart.Title(), m_out.title.Width()),
               kMaxTitleLines * m_metrics.Height(m_chart.TitleFont()));
  if (wrapped <= m_out.title.Height()) return;
  m_titleWidth = std::max(1, m_out.title.Width());
  RunOnce(width, height);
}

void Layouter::RunOnce(int width, int height) {
  ChartLayout& o = m_out;
  o.xLabels.clear();
  o.yLabels.clear();
  o.width = width;
  o.height = height;
  o.plot = {0, 0, width, height};
  o.title = o.legend = o.textBox = o.note = {};
  o.noteLines.clear();
  o.xMap = {0.0, 1.0, 0, 1};
  o.yMap = {0.0, 1.0, 0, -1};
  o.visibleX = o.visibleY = {};
  o.noData = false;
  o.phaseBarsHidden = o.bandsHidden = false;
  o.barSlotWidth = 0;
  o.markerSize = std::max(1, RoundToInt(width * 0.004));
  o.plot = o.plot.Inflated(-20);

  // Series slots: palette colours skip the bands and phase bars listed before a series.
  const int count = m_chart.SeriesCount();
  o.series.resize(count);
  int bands = 0, phases = 0, bars = 0;
  for (int i = 0; i < count; ++i) {
    SeriesSlot& slot = o.series[i];
    slot = {};
    slot.colorIndex = (i - bands - phases) % 14;
    switch (m_chart.Series(i).Kind()) {
      case skBand:
        slot.bandIndex = ++bands;
        break;
      case skPhaseBar:
        slot.phaseIndex = phases++;
        break;
      case skBar:
        slot.barIndex = bars++;
        break;
      default:
        break;
    }
  }
  o.barSeriesCount = bars;
  if (bars > 0) m_chart.LatchAxisXOnePerValue();

  Title();
  const int h = AxisTextHeight();
  o.plot.bottom -= 2 * h + 14;

  const ChartRanges ranges = m_chart.AxisRanges();
  o.noData = !ranges.HasData();
  if (m_chart.ZoomY() && !o.noData) {
    YAxisZoomed(*m_chart.ZoomY());
  } else if (m_chart.FixedYAxis() > 0) {
    YAxisFixed();
  } else {
    YAxisAuto(ranges);
  }

  int widest = 0;
  for (const TAxisLabel& label : o.yLabels) {
    widest = std::max(widest, m_metrics.Extent(m_chart.AxisFont(), label.text).width());
  }
  o.plot.left += h + 10 + widest + 4;
  if (m_titleShown) {
    o.title.left = o.plot.left;
    o.title.right = o.plot.right;
  }
  YLabelPixels();
  const int rightOfPlot = o.plot.right;
  Legend();
  XAxis(ranges);
  TextBox();
  Note();
  if (HideDecorations() && o.bandsHidden && !o.legend.IsEmpty()) {
    // The bands' legend entries go with them, and the plot may widen into their room.
    o.plot.right = rightOfPlot;
    if (m_titleShown) o.title.right = rightOfPlot;
    o.legend = {};
    Legend();
    XAxis(ranges);
    TextBox();
    Note();
  }
  PointPixels();
  MarkerLabels();
}

void Layouter::Title() {
  ChartLayout& o = m_out;
  m_titleShown = m_chart.ShowTitle() && !m_chart.Title().isEmpty();
  if (!m_titleShown) return;
  o.title = {o.plot.left, o.plot.top, o.plot.right,
             o.plot.top + m_metrics.Height(m_chart.TitleFont())};
  const int wrapWidth = m_titleWidth > 0 ? m_titleWidth : o.title.Width();
  o.title.bottom = o.title.top + std::min(m_metrics.WrappedHeight(m_chart.TitleFont(),
                                                                  m_chart.Title(), wrapWidth),
                                          kMaxTitleLines * m_metrics.Height(m_chart.TitleFont()));
  o.plot.top = o.title.bottom + 10;
}

void Layouter::SetAllTolerances(bool x, double tolerance) {
  for (int i = 0; i < m_chart.SeriesCount(); ++i) {
    TNiceSeries& series = m_chart.Series(i);
    x ? series.SetXTolerance(tolerance) : series.SetYTolerance(tolerance);
  }
}

void Layouter::YAxisAuto(const ChartRanges& ranges) {
  ChartLayout& o = m_out;
  if (o.noData) return;
  const int plotHeight = o.plot.Height();
  const int n =
      m_chart.AxisYMinutes() ? LabelCountFromData(ranges.y.max) : LimitLabels(plotHeight / 50 + 1);
  const TickDivision ticks = CalcTicks(n, ranges.y.max, ranges.y.min);
  const double ppu = plotHeight / (std::max(n - 1, 1) * ticks.step);
  SetAllTolerances(false, kHitPixels / ppu);
  for (int i = 0; i < n; ++i) {
    const double value = ticks.ValueAt(i);
    o.yLabels.push_back(
        {value, 0, RoundToInt(i * ticks.step * ppu),
         FormatAxisLabel(value / m_chart.AxisYScale(), m_chart.AxisYMinutes(), m_chart.Locale())});
  }
  o.yMap.start = ticks.start;
  o.yMap.pixelsPerUnit = ppu;
  o.visibleY = {ticks.start, ticks.ValueAt(std::max(n - 1, 1))};
}

void Layouter::YAxisFixed() {
  ChartLayout& o = m_out;
  if (m_chart.SeriesCount() == 0) return;
  const int plotHeight = o.plot.Height();
  const int n = plotHeight < 200 ? 6 : plotHeight < 800 ? 11 : 26;
  // The step is a round number in the shown unit, and the axis ends at the first label at
  // or above the fixed value: 480 °F in ten equal parts would be labelled 48, 96, 144 ...
  const double fixed = m_chart.FixedYAxis();
  const double step = CalcTicks(n, fixed, 0.0).step;
  const int intervals = std::max(1, static_cast<int>(std::ceil(fixed / step - 1e-9)));
  const double ppu = plotHeight / (intervals * step);
  SetAllTolerances(false, kHitPixels / ppu);
  for (int i = 0; i <= intervals; ++i) {
    const double value = i * step;
    o.yLabels.push_back({value, 0, RoundToInt(i * step * ppu),
                         FormatAxisLabel(value / m_chart.AxisYScale(), false, m_chart.Locale())});
  }
  o.yMap.start = 0.0;
  o.yMap.pixelsPerUnit = ppu;
  o.visibleY = {0.0, intervals * step};
}

void Layouter::YAxisZoomed(const Interval& zoom) {
  ChartLayout& o = m_out;
  const int plotHeight = o.plot.Height();
  const double ppu = plotHeight / (zoom.max - zoom.min);
  SetAllTolerances(false, kHitPixels / ppu);
  const double step = ZoomedStep(zoom.max - zoom.min, plotHeight / kZoomedLabelPitch, false);
  ZoomedLabels(zoom, step, [&](double value) {
    o.yLabels.push_back(
        {value, 0, RoundToInt((value - zoom.min) * ppu),
         FormatAxisLabel(value / m_chart.AxisYScale(), m_chart.AxisYMinutes(), m_chart.Locale())});
  });
  o.yMap.start = zoom.min;
  o.yMap.pixelsPerUnit = ppu;
  o.visibleY = zoom;
}

void Layouter::YLabelPixels() {
  ChartLayout& o = m_out;
  o.zeroRow = o.plot.bottom;
  bool zeroFound = false;
  for (TAxisLabel& label : o.yLabels) {
    label.px = o.plot.left;
    label.py = o.plot.bottom - label.py;  // py held the offset from the bottom until now
    if (!zeroFound && label.value == 0.0) {
      o.zeroRow = label.py;
      zeroFound = true;
    }
  }
  o.yMap.origin = o.plot.bottom - 1;
}

void Layouter::Legend() {
  ChartLayout& o = m_out;
  o.legendHeadings.clear();
  const int count = m_chart.SeriesCount();
  if (!m_chart.ShowLegend() || count == 0) return;
  const QFont& font = m_chart.AxisFont();
  QFont headingFont = font;
  headingFont.setBold(true);
  const int t = AxisTextHeight();
  // Group by group, the lowest first; within a group from the last series to the first.
  std::vector<int> order;
  for (int i = count - 1; i >= 0; --i) {
    if (m_chart.Series(i).InLegend() && !o.Hides(m_chart.Series(i).Kind())) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return m_chart.Series(a).LegendGroup() < m_chart.Series(b).LegendGroup();
  });
  int running = 10;
  int widest = 0;
  std::optional<int> group;
  for (int i : order) {
    TNiceSeries& series = m_chart.Series(i);
    if (group != series.LegendGroup()) {
      group = series.LegendGroup();
      const QString heading = m_chart.LegendGroupTitle(*group);
      if (!heading.isEmpty()) {
        o.legendHeadings.push_back({running, heading});
        // Headings start at the swatches, 24 pixels left of the titles.
        widest = std::max(widest, m_metrics.Extent(headingFont, heading).width() - 24);
        running += 20;
      }
    }
    series.SetLegendOffset(running);
    const QStringList lines = SplitLines(series.Title());
    for (const QString& line : lines)
      widest = std::max(widest, m_metrics.Extent(font, line).width());
    running += std::max(20, static_cast<int>(lines.size()) * t);
    if (i != count - 1) running += 2;
  }
  running += 10;
  o.legend.right = o.plot.right + 6;
  o.legend.left = o.legend.right - (widest + 42);
  o.legend.top = o.plot.top;
  o.legend.bottom = o.legend.top + running;
  // The right axis title is written upwards from 28 pixels right of the plot; a tall legend
  // reaches down to it, so the gap holds the whole title.
  const int gap = m_chart.AxisYRight() ? std::max(34, 28 + t + 4) : 34;
  o.plot.right = o.legend.left - gap;
  if (m_titleShown) o.title.right = o.legend.left - gap;
}

void Layouter::XAxis(const ChartRanges& ranges) {
  ChartLayout& o = m_out;
  o.onePerValue = m_chart.AxisXOnePerValue();
  if (m_chart.SeriesCount() == 0 || o.noData) return;
  if (o.onePerValue) {
    XAxisOnePerValue();
    return;
  }
  if (m_chart.ZoomX()) {
    XAxisZoomed(*m_chart.ZoomX());
    return;
  }
  const int plotWidth = o.plot.Width();
  int n =
      m_chart.AxisXMinutes() ? LabelCountFromData(ranges.x.max) : LimitLabels(plotWidth / 50 + 1);
  TickDivision ticks = CalcTicks(n, ranges.x.max, ranges.x.min);
  // Compared roasts lined up on a later event of the first one can start before its charge.
  // They get a label a minute from the whole minute before the start, as a chart from charge
  // does; the search above would step by odd times there ("-1:05, 1:05, 3:15").
  if (m_chart.AxisXMinutes() && ranges.x.min < 0) {
    const double minute = m_chart.AxisXScale();
    const double start = std::floor(ranges.x.min / minute) * minute;
    const double minutes = std::ceil((ranges.x.max - start) / minute);
    if (minutes >= 2 && minutes < kMaxLabels) {
      ticks = {start, minute};
      n = static_cast<int>(minutes) + 1;
    }
  }
  const double ppu = plotWidth / (std::max(n - 1, 1) * ticks.step);
  SetAllTolerances(true, kHitPixels / ppu);
  for (int i = 0; i < n; ++i) {
    const double value = ticks.ValueAt(i);
    o.xLabels.push_back(
        {value, o.plot.left + RoundToInt(i * ticks.step * ppu), o.plot.bottom,
         FormatAxisLabel(value / m_chart.AxisXScale(), m_chart.AxisXMinutes(), m_chart.Locale())});
  }
  o.xMap = {ticks.start, ppu, o.plot.left + 2, 1};
  o.visibleX = {ticks.start, ticks.ValueAt(std::max(n - 1, 1))};
}

void Layouter::XAxisZoomed(const Interval& zoom) {
  ChartLayout& o = m_out;
  const int plotWidth = o.plot.Width();
  const double ppu = plotWidth / (zoom.max - zoom.min);
  SetAllTolerances(true, kHitPixels / ppu);
  o.xMap = {zoom.min, ppu, o.plot.left, 1};
  o.visibleX = zoom;
  const bool minutes = m_chart.AxisXMinutes();
  // Seconds in X units: the minutes labels divide X by the scale.
  const double secondsPerUnit = minutes ? 60.0 / m_chart.AxisXScale() : 1.0;
  const double span = zoom.max - zoom.min;
  const double step =
      minutes ? ZoomedStep(span * secondsPerUnit, plotWidth / kZoomedTimeLabelPitch, true) /
                    secondsPerUnit
              : ZoomedStep(span, plotWidth / kZoomedLabelPitch, false);
  ZoomedLabels(zoom, step, [&](double value) {
    o.xLabels.push_back({value, o.xMap.ToPixel(value), o.plot.bottom,
                         FormatAxisLabel(value / m_chart.AxisXScale(), minutes, m_chart.Locale())});
  });
}

void Layouter::XAxisOnePerValue() {
  ChartLayout& o = m_out;
  // Series are mostly in time order: each one is sorted on its own (a no-op then) and
  // merged into the distinct values gathered so far.
  std::vector<double>& values = m_out.distinctX;
  std::vector<double>& merged = m_out.mergeBuffer;
  values.clear();
  for (int s = 0; s < m_chart.SeriesCount(); ++s) {
    const size_t before = values.size();
    for (const TChartPoint& p : m_chart.Series(s).Points()) {
      if (!std::isnan(p.X)) values.push_back(p.X);
    }
    const auto middle = values.begin() + before;
    if (!std::is_sorted(middle, values.end())) std::sort(middle, values.end());
    // Series of one recording share their X values: nothing new to merge.
    if (std::equal(values.begin(), middle, middle, values.end())) {
      values.resize(before);
      continue;
    }
    merged.clear();
    std::merge(values.begin(), middle, middle, values.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    values.swap(merged);
  }
  const int distinct = static_cast<int>(values.size());
  if (distinct == 0) return;

  const int plotWidth = o.plot.Width();
  double spacing = 0.0;
  int halfOffset = 0;
  if (o.barSeriesCount > 0) {
    spacing = static_cast<double>(plotWidth) / distinct;
    halfOffset = RoundToInt(spacing / 2);
    o.barSlotWidth = RoundToInt(spacing);
  } else if (distinct > 1) {
    spacing = static_cast<double>(plotWidth) / (distinct - 1);
  } else {
    // A single value has no neighbour to space against: it stands in the middle.
    spacing = plotWidth;
    halfOffset = RoundToInt(spacing / 2);
  }
  SetAllTolerances(true, kHitPixels / spacing);
  o.visibleX = {values.front(), values.back()};
  o.xLabels.reserve(distinct);
  for (int i = 0; i < distinct; ++i) {
    o.xLabels.push_back(
        {values[i], o.plot.left + halfOffset + RoundToInt(i * spacing), o.plot.bottom,
         FormatAxisLabel(values[i] / m_chart.AxisXScale(), false, m_chart.Locale())});
  }
}

void Layouter::TextBox() {
  ChartLayout& o = m_out;
  o.columnLines.clear();
  o.columnWidths.clear();
  o.textLineHeight = 0;
  o.textBoxBottom = o.plot.top;
  const QStringList& lines = m_chart.TextLines();
  const int count = static_cast<int>(lines.size());
  if (count == 0) return;

  QFont font = m_chart.AxisFont();
  if (m_chart.TextBoxFontSize() > 0) font.setPointSize(m_chart.TextBoxFontSize());
  o.textLineHeight = m_metrics.Height(font) + 2;

  // A new chart has no column count yet; one column is what it can show. A box wider than
  // the plot would cover the right axis and the legend: it wraps into fewer columns.
  int right = 0;
  for (int columns = std::min(count, std::max(1, m_chart.TextBoxCols())); columns >= 1; --columns) {
    o.columnLines.assign(columns, count / columns);
    if (count > 2) {
      for (int c = 0; c < count % columns; ++c) ++o.columnLines[c];
    }
    o.columnWidths.clear();
    right = o.plot.left + 4;
    int line = 0;
    for (int c = 0; c < columns; ++c) {
      int widest = 0;
      for (int k = 0; k < o.columnLines[c] && line < count; ++k, ++line) {
        widest = std::max(widest, m_metrics.Extent(font, lines[line].trimmed()).width());
      }
      o.columnWidths.push_back(widest);
      right += widest + 16;
    }
    if (right <= o.plot.right) break;
  }
  o.textBox = {o.plot.left + 1, o.plot.top, right,
               o.plot.top + o.columnLines[0] * o.textLineHeight + 10};
  o.textBoxBottom = o.textBox.bottom;
  // Even one column is too wide: the legend makes way below it.
  if (right > o.plot.right && !o.legend.IsEmpty()) {
    const int height = o.legend.Height();
    o.legend.top = std::max(o.legend.top, o.textBox.bottom + 10);
    o.legend.bottom = o.legend.top + height;
  }
}

void Layouter::Note() {
  ChartLayout& o = m_out;
  o.noteLines.clear();
  if (m_chart.Note().isEmpty()) return;
  // One line per "\n"; right-aligned to the plot, but a note wider than the chart keeps its
  // start readable rather than running off the left edge. A line wider than the room left of
  // the plot's right edge is split between its parts ("   " joins them), then between words.
  const auto width = [&](const QString& text) {
    return m_metrics.Extent(m_chart.AxisFont(), text).width();
  };
  const int room = o.plot.right - 12;
  for (const QString& line : m_chart.Note().split(u'\n')) {
    // In a chart too small to read a note, a word a line would only cover the plot.
    if (width(line) <= room || room < 100) {
      o.noteLines.push_back(line);
      continue;
    }
    for (const QString& part : WrapToWidth(line, QStringLiteral("   "), room, width)) {
      if (width(part) <= room) {
        o.noteLines.push_back(part);
        continue;
      }
      for (const QString& words : WrapToWidth(part, QStringLiteral(" "), room, width))
        o.noteLines.push_back(words);
    }
  }
  QSize size(0, 0);
  for (const QString& line : o.noteLines) {
    const QSize extent = m_metrics.Extent(m_chart.AxisFont(), line);
    size = {std::max(size.width(), extent.width()), size.height() + extent.height()};
  }
  const int left = std::max(2, o.plot.right - (size.width() + 10));
  o.note = {left, o.plot.top + 4, left + size.width(), o.plot.top + 4 + size.height()};
  // Beside the text box it would be written over its lines: it gets a line of its own, in
  // the gap the phase bars leave below the box.
  if (!o.textBox.IsEmpty() && o.note.left < o.textBox.right + 4 && o.note.top < o.textBox.bottom) {
    o.note.top = o.textBox.bottom + 2;
    o.note.bottom = o.note.top + size.height();
  }
}

bool Layouter::HideDecorations() {
  ChartLayout& o = m_out;
  const QSize minimum = m_chart.MinimumPlotSize();
  if (minimum.isEmpty()) return false;
  int phases = 0, bands = 0;
  for (int i = 0; i < m_chart.SeriesCount(); ++i) {
    phases += m_chart.Series(i).Kind() == skPhaseBar;
    bands += m_chart.Series(i).Kind() == skBand;
  }
  // Phase bars stack below the text box, each with its second texts under it; bands stack
  // above the time axis.
  const int phaseBottom =
      phases > 0 ? o.textBoxBottom + kPhaseBarPitch * phases + AxisTextHeight() + 2 : o.plot.top;
  const int phaseRoom = std::max(0, phaseBottom - o.plot.top);
  const int bandRoom = bands * kBandHeight;
  const bool narrow = o.plot.Width() < minimum.width();
  auto curvesFit = [&] {
    return !narrow &&
           o.plot.Height() - (o.phaseBarsHidden ? 0 : phaseRoom) - (o.bandsHidden ? 0 : bandRoom) >=
               minimum.height();
  };
  if (phases > 0 && !curvesFit()) o.phaseBarsHidden = true;
  if (bands > 0 && !curvesFit()) o.bandsHidden = true;
  return o.phaseBarsHidden || o.bandsHidden;
}

void Layouter::MarkerLabels() {
  // As the painter writes them: the bold name above, the two texts below.
  const QFont regular = m_chart.AxisFont();
  QFont bold = regular;
  bold.setBold(true);
  const int t = m_metrics.Height(regular);
  for (TEventMarker& marker : m_chart.LayoutMarkers()) {
    const int s = marker.size;
    int half = s / 2;
    for (const QString* text : {&marker.text1, &marker.text2}) {
      half = std::max(half, m_metrics.Extent(regular, *text).width() / 2 + 1);
    }
    half = std::max(half, m_metrics.Extent(bold, marker.name).width() / 2 + 1);
    const int top = marker.name.isEmpty() ? marker.py - s / 2 : marker.py - (t + 2) - s / 2;
    const int bottom = marker.text2.isEmpty() ? (marker.text1.isEmpty() ? marker.py + s / 2
                                                                        : marker.py + s / 2 + 2 + t)
                                              : marker.py + s / 2 + 2 * t + 4;
    marker.labels = {marker.px - half, top, marker.px + half + 1, bottom};
    marker.labelShift = 0;
  }
  // Roasts lined up on an event put their markers of that event on one spot; the texts of
  // each later marker move down below those already placed, so every roast's own time stays
  // readable. Unshifted charts keep their labels where they always were.
  const int count = m_chart.SeriesCount();
  bool shifted = false;
  for (int s = 0; s < count && !shifted; ++s) shifted = m_chart.Series(s).Shift() != 0.0;
  if (!shifted) return;
  auto overlaps = [](const PixelRect& a, const PixelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  std::vector<PixelRect> placed;
  for (TEventMarker& marker : m_chart.LayoutMarkers()) {
    PixelRect rect = marker.labels;
    const int step = rect.Height() + 2;
    for (int tries = 0; tries < 8; ++tries) {
      const bool clear = std::none_of(placed.begin(), placed.end(),
                                      [&](const PixelRect& p) { return overlaps(p, rect); });
      if (clear) break;
      rect.top += step;
      rect.bottom += step;
    }
    marker.labelShift = rect.top - marker.labels.top;
    marker.labels = rect;
    placed.push_back(rect);
  }
}

void Layouter::PointPixels() {
  ChartLayout& o = m_out;
  for (TEventMarker& marker : m_chart.LayoutMarkers()) {
    const QPoint pixel = o.ValueToPixel(marker.Y, marker.X);
    marker.px = pixel.x();
    marker.py = pixel.y();
  }
  const int count = m_chart.SeriesCount();
  for (int s = 0; s < count; ++s) m_chart.Series(s).Spline().Clear();
  if (count == 0 || o.noData) {
    for (int s = 0; s < count; ++s) m_chart.Series(s).Pixels().clear();
    return;
  }

  const int ms = o.markerSize;
  const bool zoomedX = m_chart.ZoomX().has_value() && !o.onePerValue;
  const bool zoomedY = m_chart.ZoomY().has_value();
  for (int s = 0; s < count; ++s) {
    TNiceSeries& series = m_chart.Series(s);
    const SeriesSlot& slot = o.series[s];
    std::vector<TChartPoint>& points = series.LayoutPoints();
    std::vector<QPoint>& pixels = series.Pixels();
    pixels.resize(points.size());
    const int kind = series.Kind();

    const double shift = series.Shift();
    if (kind == skBand || kind == skPhaseBar) {
      // The boxes start at the series' own time 0, moved with it.
      int previousX = o.ValueToPixel(0.0, shift).x();
      for (size_t i = 0; i < points.size(); ++i) {
        TChartPoint& p = points[i];
        QPoint pixel = o.ValueToPixel(0.0, p.X + shift);
        // Zoomed into the temperatures, the bands stay along the time axis.
        if (zoomedY) pixel.setY(std::clamp(pixel.y(), o.plot.top, o.plot.bottom - 1));
        p.px = pixel.x();
        p.py = pixel.y();
        if (kind == skBand) {
          p.rect = {previousX, pixel.y() - slot.bandIndex * kBandHeight, pixel.x(),
                    pixel.y() - (slot.bandIndex - 1) * kBandHeight};
        } else {
          const int top = o.textBoxBottom + kBandHeight + kPhaseBarPitch * slot.phaseIndex;
          p.rect = {previousX, top, pixel.x(), top + kBandHeight};
        }
        p.outside = false;
        if (zoomedX) {
          // Cut to the plot, so that a box's texts are centred on the part that shows.
          p.outside = p.rect.right <= o.plot.left || p.rect.left >= o.plot.right;
          p.rect.left = std::clamp(p.rect.left, o.plot.left, o.plot.right);
          p.rect.right = std::clamp(p.rect.right, o.plot.left, o.plot.right);
        }
        pixels[i] = pixel;
        previousX = pixel.x();
      }
      continue;
    }

    int barOffset = 0;
    int barWidth = 0;
    if (kind == skBar) {
      const int unit = RoundToInt(static_cast<double>(o.barSlotWidth) / (o.barSeriesCount + 1));
      barOffset =
          RoundToInt(-o.barSlotWidth / 2.0 + unit / 2.0 + slot.barIndex * unit + unit * 0.1);
      barWidth = RoundToInt(unit * 0.8);
    }
    const bool smooth = kind == skSmooth || kind == skThickLine;
    size_t hint = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      TChartPoint& p = points[i];
      const QPoint pixel = o.ValueToPixel(p.Y, p.X + shift, hint);
      p.px = pixel.x();
      p.py = pixel.y();
      pixels[i] = pixel;
      if (kind == skBar) {
        p.rect = {p.px + barOffset, std::min(o.zeroRow, p.py), p.px + barOffset + barWidth,
                  std::max(o.zeroRow, p.py)};
      } else {
        p.rect = {p.px - ms, p.py - ms, p.px + ms, p.py + ms};
      }
      if (smooth) series.Spline().AddPoint(p.px, p.py);
    }
    if (smooth) {
      series.Spline().SetInterpolated(true);
      series.Spline().SetFragments(20 * series.Count());
    }
  }
}

}  // namespace

bool ChartLayout::Hides(int kind) const {
  return (kind == skPhaseBar && phaseBarsHidden) || (kind == skBand && bandsHidden);
}

QPoint ChartLayout::ValueToPixel(double Y, double X) const {
  size_t hint = 0;
  return ValueToPixel(Y, X, hint);
}

QPoint ChartLayout::ValueToPixel(double Y, double X, size_t& hint) const {
  const int px = onePerValue ? CategoryPixel(X, hint) : xMap.ToPixel(X);
  return {px, yMap.ToPixel(Y)};
}

int ChartLayout::CategoryPixel(double X, size_t& hint) const {
  if (xLabels.empty()) return plot.left;
  // Points in X order find their label right at or after the previous one.
  if (hint < xLabels.size() && xLabels[hint].value == X) return xLabels[hint].px;
  if (hint + 1 < xLabels.size() && xLabels[hint + 1].value == X) return xLabels[++hint].px;
  const auto it = std::lower_bound(xLabels.begin(), xLabels.end(), X,
                                   [](const TAxisLabel& l, double v) { return l.value < v; });
  hint = static_cast<size_t>(
      std::min(it - xLabels.begin(), static_cast<std::ptrdiff_t>(xLabels.size()) - 1));
  if (it != xLabels.end() && it->value == X) return it->px;
  // A value between categories lies between their labels, proportionally.
  if (it == xLabels.begin()) return it->px;
  if (it == xLabels.end()) return xLabels.back().px;
  const TAxisLabel& before = *(it - 1);
  const double fraction = (X - before.value) / (it->value - before.value);
  return before.px + RoundToInt(fraction * (it->px - before.px));
}

bool ChartLayout::PixelToValue(QPoint pixel, double& X, double& Y) const {
  if (!plot.Contains(pixel)) return false;
  if (onePerValue) {
    X = 0.0;
    int best = -1;
    for (const TAxisLabel& label : xLabels) {
      const int distance = std::abs(label.px - pixel.x());
      if (best < 0 || distance < best) {
        best = distance;
        X = label.value;
      }
    }
  } else {
    X = xMap.ToValue(pixel.x());
  }
  Y = yMap.ToValue(pixel.y());
  return true;
}

void LayoutChart(TNiceChart& chart, int width, int height, TextMetrics& metrics) {
  Layouter(chart, metrics).Run(width, height);
}

}  // namespace kavrilo::chart
