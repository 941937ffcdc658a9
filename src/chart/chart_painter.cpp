/*
 * Paints a chart onto a drawing surface from the layout the chart already holds, computing no
 * positions of its own beyond centring and spacing text. PaintChart builds a Painter for one call,
 * and Run fixes the order: background, legend, title, both axes with labels and grids, text box,
 * note and plot frame, then the series and event markers clipped to the plot, and last the
 * selection rectangle, unclipped, on top. Pen, brush, font and text background are surface state
 * shared by every step, so most steps put the pen back to solid black of width 1 when they finish.
 * Legend swatches and plotted series pick colour and marker shape by the same rules, so the legend
 * matches the plot.
 */
#include "chart/chart_painter.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <climits>

#include "chart/chart_colors.h"
#include "chart/drawing_surface.h"
#include "chart/label_format.h"
#include "chart/nice_chart.h"
#include "chart/rounding.h"

namespace kavrilo::chart {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kSelection(255, 0, 0);

// Space kept between two X labels of an evenly divided axis, so "1:00" and "2:00" never
// read as one "1:002:00".
constexpr int kMinXLabelGap = 6;

// Takes edges rather than a size: Box(2, 2, 18, 18) gives a 16 by 16 rectangle at (2, 2).
QRect Box(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

// The font is taken by value, so the caller's font stays regular.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// Keeps what is drawn inside the rectangle for as long as it lives.
class ClipGuard {
 public:
  // ClearClip removes whatever clip is set rather than restoring the one before, so two guards
  // must not be alive at once; copying is deleted so the clip is cleared exactly once.
  ClipGuard(DrawingSurface& surface, const QRect& rect) : m_s(surface) { m_s.SetClip(rect); }
  ~ClipGuard() { m_s.ClearClip(); }
  ClipGuard(const ClipGuard&) = delete;
  ClipGuard& operator=(const ClipGuard&) = delete;

 private:
  DrawingSurface& m_s;
};

class Painter {
 public:
  // The layout is a reference into the chart, so it must stay unchanged while painting runs.
  Painter(TNiceChart& chart, DrawingSurface& surface)
      : m_chart(chart), m_layout(chart.LayoutResult()), m_s(surface) {}

  void Run();

 private:
  QColor SeriesColor(int index) const;
  void Legend();
  void Title();
  void XAxis();
  int XLabelStride() const;
  void YAxis();
  void TextBox();
  void Note();
  void PlotFrame();
  void AllSeries();
  void Series(int index);
  void LineSeries(int index, TNiceSeries& series, QColor color);
  void Dots(int index, const TNiceSeries& series, QColor color);
  void Bars(int index, const TNiceSeries& series, QColor color);
  void Bands(int index, const TNiceSeries& series);
  void PhaseBar(int index, const TNiceSeries& series);
  void Swatch(int index, QColor color);
  void Marker(int shape, QPoint at, int size);
  void SelectionFocus(const TNiceSeries& series);
  void EventMarkers();
  void Selection();
  void CentredText(int centreX, int y, const QString& text);
  int TextHeight() { return m_s.TextExtent(u"Ag").height(); }
  void AxisFont(QColor color = kBlack) { m_s.SetFont(m_chart.AxisFont(), color); }

  TNiceChart& m_chart;
  const ChartLayout& m_layout;
  DrawingSurface& m_s;
  std::array<QPoint, 4> m_shape;
};

void Painter::Run() {
  const ChartLayout& o = m_layout;
  m_s.UseMetrics(m_chart.Metrics());
  m_s.SetBrush(Brush::Solid(m_chart.Color()));
  // Filling the whole drawing first means every later step paints over the chart colour.
  m_s.FillRect(Box(0, 0, o.width, o.height));
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
  // An invalid QColor, the same value EventMarkers restores after each of its labels.
  m_s.SetTextBackground(QColor());
  Legend();
  Title();
  XAxis();
  YAxis();
  TextBox();
  Note();
  PlotFrame();
  {
    // Values beyond the axes (a drum hotter than the axis, a negative rate of rise) would
    // run through the title, the right axis, the legend and the time labels.
    const ClipGuard clip(m_s, o.plot.ToQRect());
    AllSeries();
    EventMarkers();
  }
  // Called after the guard's scope has ended, so the selection rectangle is not cut at the plot's
  // edges.
  Selection();
}

// Monochrome wins over everything, then the series' own colour if valid, then the palette entry
// for its slot; index must be below the layout's series count.
QColor Painter::SeriesColor(int index) const {
  if (m_chart.Monochrome()) return kBlack;
  if (m_chart.Series(index).Color().isValid()) return m_chart.Series(index).Color();
  return PaletteColor(m_layout.series[index].colorIndex, m_chart.SoftColors());
}

void Painter::CentredText(int centreX, int y, const QString& text) {
  // Integer halving: text 31 pixels wide centred on 100 starts at 85.
  m_s.Text(centreX - m_s.TextExtent(text).width() / 2, y, text);
}

void Painter::Legend() {
  const ChartLayout& o = m_layout;
  // Both a legend switched on and at least one series are needed.
  if (!m_chart.ShowLegend() || m_chart.SeriesCount() == 0) return;
  m_s.FrameRect(o.legend.ToQRect(), kBlack);
  AxisFont();
  // Measured with the regular font before switching to bold, so headings and entries share the
  // same centring in their 20-pixel rows: a text height of 14 puts text 3 pixels below the row's
  // top.
  const int t = TextHeight();
  m_s.SetFont(Bold(m_chart.AxisFont()), kBlack);
  for (const LegendHeading& heading : o.legendHeadings) {
    m_s.Text(o.legend.left + 10, o.legend.top + heading.offset + (20 - t) / 2, heading.text);
  }
  AxisFont();
  for (int i = 0; i < m_chart.SeriesCount(); ++i) {
    const TNiceSeries& series = m_chart.Series(i);
    // Series left out here must match the ones the layout gave no legend offset to.
    if (!series.InLegend() || o.Hides(series.Kind())) continue;
    int y = o.legend.top + series.LegendOffset() + (20 - t) / 2;
    // Each further line of a multi-line title goes one text height lower.
    for (const QString& line : SplitLines(series.Title())) {
      m_s.Text(o.legend.left + 34, y, line);
      y += t;
    }
    Swatch(i, SeriesColor(i));
  }
}

void Painter::Swatch(int index, QColor color) {
  const TNiceSeries& series = m_chart.Series(index);
  const int left = m_layout.legend.left + 10;
  const int top = m_layout.legend.top + series.LegendOffset();
  switch (series.Kind()) {
    case skBar:
      m_s.SetPen(color, 1, PenStyle::Solid);
      m_s.SetBrush(m_chart.Monochrome() ? Brush::Hatch(index) : Brush::Solid(color));
      m_s.Rectangle(Box(left + 2, top + 2, left + 18, top + 18));
      break;
    case skBand: {
      // bandIndex counts from 1, the band colours from 0.
      const auto colors = BandColors(m_layout.series[index].bandIndex - 1);
      // Ten 2-pixel lines fill the 20-pixel cell; the last two both use colour 8.
      for (int k = 0; k < 10; ++k) {
        m_s.SetPen(colors[std::min(k, 8)], 2, PenStyle::Solid);
        m_s.Line({left + 2 * k, top + 3}, {left + 2 * k, top + 17});
      }
      break;
    }
    case skDots:
      m_s.SetPen(color, 1, PenStyle::Solid);
      m_s.SetBrush(Brush::Solid(color));
      // Dots use a fixed size 3 and are filled with the series colour, as in the plot.
      Marker(m_layout.series[index].colorIndex % kMarkerShapes, {left + 10, top + 10}, 3);
      break;
    default:
      m_s.SetPen(color, 2, PenStyle::Solid);
      m_s.Line({left, top + 10}, {left + 20, top + 10});
      if (m_chart.ShowMarkers()) {
        m_s.SetPen(color, 1, PenStyle::Solid);
        m_s.SetBrush(Brush::Solid(kWhite));
        // Line series get white-filled markers at the layout's marker size, as LineSeries draws
        // them.
        Marker(m_layout.series[index].colorIndex % kMarkerShapes, {left + 10, top + 10},
               m_layout.markerSize);
      }
      break;
  }
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
}

void Painter::Title() {
  if (!m_chart.ShowTitle() || m_chart.Title().isEmpty()) return;
  m_s.SetFont(m_chart.TitleFont(), kBlack);
  // The layout may have cut a long title down to a few lines.
  const ClipGuard clip(m_s, m_layout.title.ToQRect());
  m_s.WrappedText(m_layout.title.ToQRect(), m_chart.Title());
}

// On an evenly divided axis that is too narrow for every label, every second, fifth, tenth
// ... label is shown, so the labels shown keep one step between them; skipping only the
// labels that touch their neighbour would leave an irregular row. Category axes (one label
// per value) keep skipping label by label.
int Painter::XLabelStride() const {
  const std::vector<TAxisLabel>& labels = m_layout.xLabels;
  const int n = static_cast<int>(labels.size());
  if (m_layout.onePerValue || n < 2) return 1;
  // The mean spacing, exact only for evenly spaced labels: labels from 100 to 400 with n = 7 give
  // a pitch of 50.
  const double pitch = double(labels.back().px - labels.front().px) / (n - 1);
  if (pitch <= 0) return 1;
  int widest = 0;
  for (const TAxisLabel& label : labels)
    widest = std::max(widest, m_chart.Metrics().Extent(m_chart.AxisFont(), label.text).width());
  // Continuing the example: a widest label of 60 needs 66 pixels, more than 50, while stride 2
  // gives 100 and is returned.
  if (widest + kMinXLabelGap <= pitch) return 1;
  for (int stride : {2, 5, 10, 15, 20, 30, 60, 120, 300, 600}) {
    if (widest + kMinXLabelGap <= pitch * stride) return stride;
  }
  // When no stride fits, only one label of the row can pass the test in XAxis.
  return n;
}

void Painter::XAxis() {
  const ChartLayout& o = m_layout;
  const PixelRect& plot = o.plot;
  m_s.SetPen(kBlack, 3, PenStyle::Solid);
  m_s.Line({plot.left, plot.bottom}, {plot.right, plot.bottom});
  m_s.SetPen(kBlack, 1, PenStyle::Solid);

  m_s.SetFont(Bold(m_chart.AxisFont()), kBlack);
  const int h = TextHeight();
  const int titleWidth = m_s.TextExtent(m_chart.AxisXTitle()).width();
  // The axis title sits one text height plus 14 pixels below the axis, under the labels.
  m_s.Text(plot.left + (plot.Width() - titleWidth) / 2, plot.bottom + 14 + h, m_chart.AxisXTitle());

  AxisFont();
  const int n = static_cast<int>(o.xLabels.size());
  const int stride = XLabelStride();
  // Labels that run through 0 (roasts lined up on a later event start before charge) show
  // the one at 0 among every second, fifth ... label.
  int phase = 0;
  // With stride 5 and labels at -120, -60, 0, 60 ..., 0 is at index 2, so labels 2, 7, 12 ... are
  // shown.
  if (stride > 1 && !o.onePerValue && n > 0 && o.xLabels.front().value < 0) {
    const auto zero = std::find_if(o.xLabels.begin(), o.xLabels.end(),
                                   [](const TAxisLabel& label) { return label.value >= 0; });
    phase = static_cast<int>(zero - o.xLabels.begin()) % stride;
  }
  int previousRight = INT_MIN;
  for (int i = 0; i < n; ++i) {
    const TAxisLabel& label = o.xLabels[i];
    // A label that would touch the previous one is skipped; its left edge cannot clear the
    // previous label when its centre does not, so most skipped labels are never measured.
    if (i % stride == phase && label.px > previousRight) {
      // Measured by the chart, which keeps the widths from one paint to the next; every
      // surface measures by the same rules, so the width is the one the surface would give.
      const int width = m_chart.Metrics().Extent(m_chart.AxisFont(), label.text).width();
      const int left = label.px - width / 2;
      // Category axes need only one pixel of clearance; strided axes also keep the gap after each
      // label.
      if (left > previousRight) {
        m_s.Text(left, plot.bottom + 4, label.text);
        previousRight = left + width + (stride > 1 ? kMinXLabelGap : 0);
      }
    }
    // Dense category axes put many labels on one pixel column: one tick covers them all.
    if (i + 1 < n && o.xLabels[i + 1].px == label.px) continue;
    // A 2-pixel tick below the axis at the label's position.
    m_s.Line({label.px, plot.bottom}, {label.px, plot.bottom + 2});
  }

  if (m_chart.ShowXGrid()) {
    // Silver at the odd inner labels, grey at the even ones. A line that the next one covers
    // pixel for pixel is left out, so the lines left never share a column and the two
    // colours can be drawn one after the other, without a pen change per line.
    for (int parity : {1, 0}) {
      m_s.SetPen(parity == 1 ? kSilver : kGrey, 1, PenStyle::Dot);
      // Only the inner labels, 1 to n - 2, get grid lines: with n = 6 silver goes at 1 and 3, grey
      // at 2 and 4.
      for (int i = 1; i <= n - 2; ++i) {
        if (i % 2 != parity) continue;
        if (i + 1 <= n - 2 && o.xLabels[i + 1].px == o.xLabels[i].px) continue;
        m_s.Line({o.xLabels[i].px, plot.bottom}, {o.xLabels[i].px, plot.top});
      }
    }
    m_s.SetPen(kBlack, 1, PenStyle::Solid);
  }
}

void Painter::YAxis() {
  const ChartLayout& o = m_layout;
  const PixelRect& plot = o.plot;
  m_s.SetPen(kBlack, 3, PenStyle::Solid);
  m_s.Line({plot.left, plot.top}, {plot.left, plot.bottom});
  m_s.SetPen(kBlack, 1, PenStyle::Solid);

  m_s.SetFont(Bold(m_chart.AxisFont()), kBlack);
  const int leftTitleWidth = m_s.TextExtent(m_chart.AxisYTitle()).width();
  // The start point lies half the title's width below the plot's middle, centring text drawn
  // upward from it.
  m_s.TextUp(20, plot.top + (plot.Height() + leftTitleWidth) / 2, m_chart.AxisYTitle());
  if (m_chart.AxisYRight()) {
    const int rightTitleWidth = m_s.TextExtent(m_chart.AxisYRightTitle()).width();
    m_s.TextUp(plot.right + 28, plot.top + (plot.Height() + rightTitleWidth) / 2,
               m_chart.AxisYRightTitle());
  }

  AxisFont();
  const int h = TextHeight();
  for (const TAxisLabel& label : o.yLabels) {
    const int width = m_s.TextExtent(label.text).width();
    // Right-aligned 4 pixels left of the axis and centred on the label's row.
    m_s.Text(plot.left - 4 - width, label.py - h / 2, label.text);
    m_s.Line({plot.left - 2, label.py}, {plot.left, label.py});
    if (m_chart.AxisYRight()) {
      // The right axis relabels the left one; labels that are not plain numbers (minutes)
      // fall back to the value the label stands for.
      QString right = label.text;
      // A "~" label is copied to the right axis as it is.
      if (right != QLatin1String("~")) {
        double shown = 0.0;
        if (!ParseDecimals(label.text, m_chart.Locale(), shown)) {
          shown = label.value / m_chart.AxisYScale();
        }
        // A label "200" with a right scale of 2 shows 100 with one decimal, in the chart's locale.
        right = FormatDecimals(shown / m_chart.AxisYRightScale(), 1, m_chart.Locale());
      }
      m_s.Text(plot.right + 4, label.py - h / 2, right);
    }
  }

  if (m_chart.ShowYGrid()) {
    const int n = static_cast<int>(o.yLabels.size());
    bool silver = true;
    for (int i = 1; i <= n - 2; ++i) {
      const TAxisLabel& label = o.yLabels[i];
      // A line at 0 is solid black and restarts the alternation: values -20, -10, 0, 10, 20, 30
      // give silver at -10, black at 0, silver at 10 and grey at 20.
      if (label.value == 0.0) {
        m_s.SetPen(kBlack, 1, PenStyle::Solid);
        silver = true;
      } else {
        m_s.SetPen(silver ? kSilver : kGrey, 1, PenStyle::Dot);
        silver = !silver;
      }
      m_s.Line({plot.left, label.py}, {plot.right, label.py});
    }
    m_s.SetPen(kBlack, 1, PenStyle::Solid);
  }
}

void Painter::TextBox() {
  const ChartLayout& o = m_layout;
  const QStringList& lines = m_chart.TextLines();
  // Without columns from the layout nothing is drawn, even with text lines.
  if (lines.isEmpty() || o.columnLines.empty()) return;
  m_s.SetBrush(Brush::Solid(m_chart.TextBoxColor()));
  m_s.FillRect(o.textBox.ToQRect());
  m_s.FrameRect(o.textBox.ToQRect(), kBlack);
  QFont font = m_chart.AxisFont();
  // A size of 0 or less keeps the axis font's size.
  if (m_chart.TextBoxFontSize() > 0) font.setPointSize(m_chart.TextBoxFontSize());
  m_s.SetFont(font, kBlack);
  int x = o.textBox.left + 10;
  int line = 0;
  for (size_t c = 0; c < o.columnLines.size(); ++c) {
    int y = o.textBox.top + 5;
    // Lines flow column by column, columnLines[c] to a column, and stop when the chart's lines run
    // out.
    for (int k = 0; k < o.columnLines[c] && line < lines.size(); ++k, ++line) {
      m_s.Text(x, y, lines[line].trimmed());
      y += o.textLineHeight;
    }
    // The next column starts 16 pixels past the widest line of this one.
    x += o.columnWidths[c] + 16;
  }
}

void Painter::Note() {
  const std::vector<QString>& lines = m_layout.noteLines;
  if (lines.empty()) return;
  AxisFont();
  // Each line gets an equal share of the note cell, rounded down: 45 pixels for 3 lines gives 15.
  const int lineHeight = m_layout.note.Height() / static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    m_s.Text(m_layout.note.left, m_layout.note.top + static_cast<int>(i) * lineHeight, lines[i]);
}

// Only the top and right edges: the left and bottom edges are the thick axes drawn before.
void Painter::PlotFrame() {
  const PixelRect& plot = m_layout.plot;
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
  m_s.Line({plot.left, plot.top}, {plot.right, plot.top});
  m_s.Line({plot.right, plot.top}, {plot.right, plot.bottom});
}

void Painter::AllSeries() {
  if (m_layout.noData) return;
  // Capped at the layout's series count so that m_layout.series is never indexed past its end.
  const int count = std::min<int>(m_chart.SeriesCount(), m_layout.series.size());
  // Bars go first so that every other kind is drawn over them.
  for (int i = 0; i < count; ++i) {
    if (m_chart.Series(i).Kind() == skBar) Series(i);
  }
  for (int i = 0; i < count; ++i) {
    if (m_chart.Series(i).Kind() != skBar) Series(i);
  }
}

void Painter::Series(int index) {
  TNiceSeries& series = m_chart.Series(index);
  // Empty series and kinds hidden at this size draw nothing, not even a focus rectangle.
  if (series.Count() == 0 || m_layout.Hides(series.Kind())) return;
  const QColor color = SeriesColor(index);
  switch (series.Kind()) {
    case skBar:
      Bars(index, series, color);
      break;
    case skBand:
      Bands(index, series);
      break;
    case skPhaseBar:
      PhaseBar(index, series);
      break;
    case skDots:
      Dots(index, series, color);
      break;
    default:
      LineSeries(index, series, color);
      break;
  }
  SelectionFocus(series);
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
}

void Painter::LineSeries(int index, TNiceSeries& series, QColor color) {
  m_s.SetPen(color, series.Kind() == skThickLine ? 2 : 1, PenStyle::Solid);
  // Smooth series draw the spline the layout built; every other line kind joins its pixels
  // straight.
  if (series.Kind() == skSmooth) {
    series.Spline().Draw(m_s);
  } else {
    m_s.Polyline(series.Pixels());
  }
  if (!m_chart.ShowMarkers()) return;
  m_s.SetPen(color, 1, PenStyle::Solid);
  m_s.SetBrush(Brush::Solid(kWhite));
  const SeriesSlot& slot = m_layout.series[index];
  const int markerShape = slot.colorIndex % kMarkerShapes;
  // One marker per point pixel, drawn over the line.
  for (const QPoint& pixel : series.Pixels()) Marker(markerShape, pixel, m_layout.markerSize);
}

void Painter::Dots(int index, const TNiceSeries& series, QColor color) {
  const SeriesSlot& slot = m_layout.series[index];
  const int markerShape = slot.colorIndex % kMarkerShapes;
  const bool graded = m_chart.ColorGradeDots();
  m_s.SetPen(color, 1, PenStyle::Solid);
  m_s.SetBrush(Brush::Solid(color));
  for (const TChartPoint& p : series.Points()) {
    // Graded dots change pen and brush per point, shaded by the point's tag; otherwise the colour
    // set above serves all points.
    if (graded) {
      const QColor shade = GradeColor(color, p.tag);
      m_s.SetPen(shade, 1, PenStyle::Solid);
      m_s.SetBrush(Brush::Solid(shade));
    }
    Marker(markerShape, {p.px, p.py}, 3);
  }
}

void Painter::Marker(int shape, QPoint at, int size) {
  const int x = at.x();
  const int y = at.y();
  // size is half the marker's span: size 3 draws a 6 by 6 square around the point.
  const int s = size;
  switch (static_cast<SeriesMarker>(shape)) {
    case SeriesMarker::Square:
      m_s.Rectangle(Box(x - s, y - s, x + s, y + s));
      break;
    case SeriesMarker::Circle:
      m_s.Ellipse(Box(x - s, y - s, x + s, y + s));
      break;
    case SeriesMarker::TriangleUp:
      m_shape = {QPoint(x, y - s), QPoint(x + s, y + s), QPoint(x - s, y + s), QPoint()};
      // Only the first three points are passed; the fourth slot serves the diamond.
      m_s.Polygon(std::span(m_shape.data(), 3));
      break;
    case SeriesMarker::TriangleDown:
      m_shape = {QPoint(x - s, y - s), QPoint(x + s, y - s), QPoint(x, y + s), QPoint()};
      m_s.Polygon(std::span(m_shape.data(), 3));
      break;
    case SeriesMarker::Diamond:
      m_shape = {QPoint(x, y - s), QPoint(x + s, y), QPoint(x, y + s), QPoint(x - s, y)};
      m_s.Polygon(m_shape);
      break;
  }
}

void Painter::Bars(int index, const TNiceSeries& series, QColor color) {
  m_s.SetPen(color, 1, PenStyle::Solid);
  // In monochrome each bar series gets a hatch chosen by its index, so bars still differ without
  // colour.
  m_s.SetBrush(m_chart.Monochrome() ? Brush::Hatch(index) : Brush::Solid(color));
  for (const TChartPoint& p : series.Points()) {
    // Filled, then framed in the same colour.
    m_s.FillRect(p.rect.ToQRect());
    m_s.FrameRect(p.rect.ToQRect(), color);
  }
}

void Painter::Bands(int index, const TNiceSeries& series) {
  const SeriesSlot& slot = m_layout.series[index];
  const auto colors = BandColors(slot.bandIndex - 1);
  AxisFont(kWhite);
  for (const TChartPoint& p : series.Points()) {
    // Points marked outside are not drawn.
    if (p.outside) continue;
    // Settings outside 1 to 9 are shown with the nearest band colour; 0 is "off".
    const int number = RoundToInt(p.Y);
    // A setting of 4.6 rounds to 5 and takes colour 4; 12 takes colour 8; 0 or below fills white.
    m_s.SetBrush(Brush::Solid(number < 1 ? kWhite : colors[std::min(number, 9) - 1]));
    m_s.FillRect(p.rect.ToQRect());
    m_s.FrameRect(p.rect.ToQRect(), kWhite);
    // The value is written in white, with two decimals, near the top of the band.
    CentredText((p.rect.left + p.rect.right) / 2, p.rect.top + 2,
                FormatDecimals(p.Y, 2, m_chart.Locale()));
  }
}

void Painter::PhaseBar(int index, const TNiceSeries& series) {
  const SeriesSlot& slot = m_layout.series[index];
  const int phase = slot.phaseIndex;
  AxisFont();
  const int count = series.Count();
  for (int i = 0; i < count; ++i) {
    const TChartPoint& p = series.Points()[i];
    if (p.outside) continue;
    // The colour depends on the bar's place among the series' points and on the phase bar's slot.
    m_s.SetBrush(Brush::Solid(PhaseBarColor(i, count, phase)));
    m_s.FillRect(p.rect.ToQRect());
    m_s.FrameRect(p.rect.ToQRect(), kWhite);
    const int centre = (p.rect.left + p.rect.right) / 2;
    CentredText(centre, p.rect.top + 2, p.text1);
    // text1 goes just inside the top of the bar, text2 2 pixels below its bottom.
    CentredText(centre, p.rect.bottom + 2, p.text2);
  }
}

void Painter::SelectionFocus(const TNiceSeries& series) {
  const int selected = series.SelectedIndex();
  // A selected index of -1 or one past the points shows no focus.
  if (selected < 0 || selected >= series.Count()) return;
  // The focus rectangle is 2 pixels larger than the point's rectangle on each side.
  m_s.FocusRect(series.Points()[selected].rect.Inflated(2).ToQRect());
}

void Painter::EventMarkers() {
  if (m_chart.Markers().empty() || m_layout.noData) return;
  const QFont regular = m_chart.AxisFont();
  const QFont bold = Bold(regular);
  m_s.SetFont(regular, kBlack);
  // Text height is measured with the regular font and used for both the bold name and the two
  // plain lines.
  const int t = TextHeight();
  for (const TEventMarker& marker : m_chart.Markers()) {
    const int x = marker.px;
    const int y = marker.py;
    const int s = marker.size;
    m_s.SetPen(marker.color, 1, PenStyle::Solid);
    m_s.SetBrush(Brush::Solid(marker.color));
    switch (static_cast<MarkerShape>(marker.shape)) {
      case MarkerShape::Circle:
        m_s.Ellipse(QRect(x - s / 2, y - s / 2, s, s));
        break;
      case MarkerShape::Square:
        m_s.Rectangle(QRect(x - s / 2, y - s / 2, s, s));
        break;
      default:
        // Shapes other than circle and square become a bar half as wide as it is tall.
        m_s.Rectangle(QRect(x - s / 4, y - s / 2, s / 2, s));
        break;
    }
    m_s.SetBrush(Brush::Solid(m_chart.Color()));
    // Labels are drawn on the chart colour so they stay readable over curves; the background is
    // reset after each marker.
    m_s.SetTextBackground(m_chart.Color());
    m_s.SetFont(bold, kBlack);
    const int ty = y + marker.labelShift;
    // The name ends 2 pixels above the shape's top, while text1 and text2 stack below its bottom;
    // labelShift moves all three together but not the shape.
    CentredText(x, ty - (t + 2) - s / 2, marker.name);
    m_s.SetFont(regular, kBlack);
    CentredText(x, ty + s / 2 + 2, marker.text1);
    CentredText(x, ty + s / 2 + t + 4, marker.text2);
    m_s.SetTextBackground(QColor());
  }
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
}

void Painter::Selection() {
  const std::optional<PixelRect> rect = m_chart.SelectionRect();
  if (!rect) return;
  // Dotted red with no brush, so the chart stays visible inside the rectangle.
  m_s.SetPen(kSelection, 1, PenStyle::Dot);
  m_s.SetBrush(Brush::None());
  m_s.Rectangle(rect->ToQRect());
  m_s.SetPen(kBlack, 1, PenStyle::Solid);
}

}  // namespace

// A new Painter each call; it keeps nothing from one paint to the next.
void PaintChart(TNiceChart& chart, DrawingSurface& surface) {
  Painter(chart, surface).Run();
}

}  // namespace kavrilo::chart
