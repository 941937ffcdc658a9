#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include "chart/nice_chart.h"

namespace kavrilo::chart {
namespace {

// A chart without title and legend whose plot can be sized exactly.
class ChartLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetLocale({u'.', u':'});
    chart.SetShowLegend(false);
    chart.SetShowTitle(false);
  }

  // Lays out so that the plot gets the given size. The margins depend on the size only
  // through the width of the Y labels, so a few rounds settle them.
  void LayoutForPlot(int plotWidth, int plotHeight) {
    int width = 1000, height = 800;
    for (int round = 0; round < 4; ++round) {
      chart.Layout(width, height);
      width += plotWidth - Layout().plot.Width();
      height += plotHeight - Layout().plot.Height();
    }
    chart.Layout(width, height);
    ASSERT_EQ(Layout().plot.Width(), plotWidth);
    ASSERT_EQ(Layout().plot.Height(), plotHeight);
  }

  TNiceSeries& SeriesWithX(std::initializer_list<double> xs, int kind = skLine) {
    TNiceSeries& series = chart.AddSeries(kind, true);
    for (double x : xs) series.AddXY(0, {}, {}, 10 + x, x);
    return series;
  }

  QStringList XTexts() const {
    QStringList texts;
    for (const TAxisLabel& label : Layout().xLabels) texts << label.text;
    return texts;
  }
  QStringList YTexts() const {
    QStringList texts;
    for (const TAxisLabel& label : Layout().yLabels) texts << label.text;
    return texts;
  }
  const ChartLayout& Layout() const { return chart.LayoutResult(); }

  TNiceChart chart;
};

TEST_F(ChartLayoutTest, XLabelsFollowThePlotWidth) {
  SeriesWithX({0, 450, 900});
  LayoutForPlot(640, 300);
  // 13 labels, step 75.
  ASSERT_EQ(Layout().xLabels.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(Layout().xLabels[i].value, 75.0 * i);
  EXPECT_EQ(XTexts().front(), "0");
  EXPECT_EQ(XTexts().back(), "900");
  // The last label sits at the plot's right edge; values map 2 pixels right of the labels.
  EXPECT_EQ(Layout().xLabels.back().px, Layout().plot.right);
  EXPECT_EQ(chart.ValueToPixel(0, 900).x(), Layout().plot.right + 2);
}

TEST_F(ChartLayoutTest, MinuteLabels) {
  chart.SetAxisXMinutes(true);
  chart.SetAxisXScale(60);
  struct Case {
    double maxX;
    int labels;
    QStringList firstTexts;
    QString lastText;
  } cases[] = {{720, 14, {"0:00", "1:00", "2:00"}, "13:00"},
               {600, 12, {"0:00", "0:55", "1:50"}, "10:05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxX);
    chart.Clear();
    SeriesWithX({0, c.maxX});
    chart.Layout(900, 500);
    ASSERT_EQ(Layout().xLabels.size(), static_cast<size_t>(c.labels));
    EXPECT_EQ(XTexts().mid(0, 3), c.firstTexts);
    EXPECT_EQ(XTexts().back(), c.lastText);
  }
  chart.SetLocale({u',', u'.'});
  EXPECT_EQ(XTexts()[1], "0.55");
}

TEST_F(ChartLayoutTest, ConstantDataCentresTheLabels) {
  TNiceSeries& series = chart.AddSeries(skLine, true);
  series.AddXY(0, {}, {}, 5, 5);
  series.AddXY(0, {}, {}, 5, 5);
  LayoutForPlot(300, 300);  // 7 labels either way
  EXPECT_EQ(XTexts(), QStringList({"2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(YTexts(), QStringList({"2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(ChartLayoutTest, FixedYAxisHasRoundLabels) {
  SeriesWithX({0, 10});
  struct Case {
    int fixed;
    int plotHeight;
    QStringList texts;
  };
  const Case cases[] = {
      {250, 500, {"0", "25", "50", "75", "100", "125", "150", "175", "200", "225", "250"}},
      {250, 150, {"0", "50", "100", "150", "200", "250"}},
      {250, 199, {"0", "50", "100", "150", "200", "250"}},
      {250, 800, {"0",   "10",  "20",  "30",  "40",  "50",  "60",  "70",  "80",
                  "90",  "100", "110", "120", "130", "140", "150", "160", "170",
                  "180", "190", "200", "210", "220", "230", "240", "250"}},
      // Fahrenheit: the axis runs on to the first round label at or above 480.
      {480, 500, {"0", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500"}},
      {480, 150, {"0", "100", "200", "300", "400", "500"}},
      {480, 800, {"0",   "20",  "40",  "60",  "80",  "100", "120", "140", "160",
                  "180", "200", "220", "240", "260", "280", "300", "320", "340",
                  "360", "380", "400", "420", "440", "460", "480"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixed << " on " << c.plotHeight);
    chart.SetFixedYAxis(c.fixed);
    LayoutForPlot(400, c.plotHeight);
    EXPECT_EQ(YTexts(), c.texts);
    // The top label is at the plot top, zero at the bottom, and the zero row follows it.
    const double top = Layout().yLabels.back().value;
    EXPECT_EQ(Layout().yLabels.back().py, Layout().plot.top);
    EXPECT_EQ(Layout().zeroRow, Layout().plot.bottom);
    EXPECT_EQ(chart.ValueToPixel(top, 0).y(), Layout().plot.top - 1);
  }
}

TEST_F(ChartLayoutTest, MarkerSizeRoundsHalvesToEven) {
  const int cases[][2] = {{730, 3}, {100, 1}, {375, 2}, {625, 2}, {875, 4}, {10, 1}};
  for (const auto& c : cases) {
    chart.Layout(c[0], 300);
    EXPECT_EQ(Layout().markerSize, c[1]) << "width " << c[0];
  }
}

TEST_F(ChartLayoutTest, OnePerValueSharesLabelsBetweenSeries) {
  chart.SetAxisXOnePerValue(true);
  SeriesWithX({1, 2, 3});
  SeriesWithX({3, 2, 5});
  LayoutForPlot(600, 300);
  EXPECT_EQ(XTexts(), QStringList({"1", "2", "3", "5"}));
  const int left = Layout().plot.left;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Layout().xLabels[i].px, left + 200 * i);
  EXPECT_EQ(chart.ValueToPixel(0, 5).x(), left + 600);
  EXPECT_EQ(chart.Series(1).Points()[0].px, left + 400);
  // A pixel reads as the nearest label; halfway between two, the first.
  double x = 0, y = 0;
  ASSERT_TRUE(chart.PixelToValue(left + 290, Layout().plot.top + 5, x, y));
  EXPECT_EQ(x, 2);
  ASSERT_TRUE(chart.PixelToValue(left + 300, Layout().plot.top + 5, x, y));
  EXPECT_EQ(x, 2);
  EXPECT_DOUBLE_EQ(chart.Series(0).XTolerance(), 4.0 / 200);
}

TEST_F(ChartLayoutTest, BarsSwitchOnOnePerValueWithHalfSlots) {
  TNiceSeries& first = SeriesWithX({1, 2, 3, 4}, skBar);
  TNiceSeries& second = chart.AddSeries(skBar, true);
  for (double x : {1, 2, 3, 4}) second.AddXY(0, {}, {}, -5 * x, x);
  LayoutForPlot(400, 300);
  EXPECT_TRUE(chart.AxisXOnePerValue());
  EXPECT_EQ(Layout().barSlotWidth, 100);
  const int left = Layout().plot.left;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int centre = left + 50 + 100 * i;
    EXPECT_EQ(Layout().xLabels[i].px, centre);
    const PixelRect a = first.Points()[i].rect;
    const PixelRect b = second.Points()[i].rect;
    // Side by side inside the slot, the first series on the left, never inverted.
    EXPECT_GE(a.left, centre - 50);
    EXPECT_LE(a.right, b.left);
    EXPECT_LE(b.right, centre + 50);
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.bottom, Layout().zeroRow);
    EXPECT_EQ(b.top, Layout().zeroRow);  // negative values hang below the zero row
    EXPECT_GT(b.Height(), 0);
  }
  chart.Clear();
  SeriesWithX({1, 2});
  chart.Layout(400, 300);
  EXPECT_TRUE(chart.AxisXOnePerValue());  // stays on
}

TEST_F(ChartLayoutTest, SingleCategoryStandsInTheMiddle) {
  chart.SetAxisXOnePerValue(true);
  SeriesWithX({7, 7});
  LayoutForPlot(400, 300);
  ASSERT_EQ(Layout().xLabels.size(), 1u);
  EXPECT_EQ(Layout().xLabels[0].px, Layout().plot.left + 200);
}

TEST_F(ChartLayoutTest, MappingRoundTripsInsideThePlot) {
  SeriesWithX({-30, 0, 470});
  LayoutForPlot(500, 400);
  const PixelRect plot = Layout().plot;
  for (double value : {-30.0, 0.0, 12.5, 250.0, 470.0}) {
    SCOPED_TRACE(value);
    const QPoint pixel = chart.ValueToPixel(value, value);
    double x = 0, y = 0;
    ASSERT_TRUE(chart.PixelToValue(pixel.x(), pixel.y(), x, y));
    EXPECT_NEAR(x, value, 1.0 / Layout().xMap.pixelsPerUnit);
    EXPECT_NEAR(y, value, 1.0 / Layout().yMap.pixelsPerUnit);
  }
  double x = 0, y = 0;
  EXPECT_FALSE(chart.PixelToValue(plot.left - 1, plot.top, x, y));
  EXPECT_FALSE(chart.PixelToValue(plot.right, plot.top, x, y));
  EXPECT_FALSE(chart.PixelToValue(plot.left, plot.bottom, x, y));
  EXPECT_TRUE(chart.PixelToValue(plot.left, plot.top, x, y));
}

TEST_F(ChartLayoutTest, HitTestUsesFourPixels) {
  TNiceSeries& series = SeriesWithX({0, 100, 200});
  LayoutForPlot(500, 400);
  const double unitsPerPixelX = 1.0 / Layout().xMap.pixelsPerUnit;
  const double unitsPerPixelY = 1.0 / Layout().yMap.pixelsPerUnit;
  EXPECT_EQ(series.PointAt(100 + 3 * unitsPerPixelX, 110 - 3 * unitsPerPixelY), 1);
  EXPECT_EQ(series.PointAt(100 + 4 * unitsPerPixelX, 110), -1);  // strictly inside
  EXPECT_EQ(series.PointAt(100, 110 + 5 * unitsPerPixelY), -1);
  EXPECT_EQ(series.ValueAt(50), 110);
  EXPECT_EQ(series.ValueAt(100), 110);
  EXPECT_EQ(series.ValueAt(201), 0);
  EXPECT_EQ(series.PointText(3), QString());
}

TEST_F(ChartLayoutTest, LegendStacksFromTheLastSeries) {
  chart.SetShowLegend(true);
  TNiceSeries& a = SeriesWithX({0, 1});
  a.SetTitle("A");
  chart.AddSeries(skLine, false);
  TNiceSeries& c = SeriesWithX({0, 1});
  c.SetTitle("C1\nC2\nC3\nC4");
  TNiceSeries& d = SeriesWithX({0, 1});
  d.SetTitle("D");
  chart.Layout(800, 500);
  const int t = chart.Metrics().Height(chart.AxisFont());
  const int cHeight = std::max(20, 4 * t);
  EXPECT_EQ(d.LegendOffset(), 10);
  EXPECT_EQ(c.LegendOffset(), 30);  // the last series adds no gap
  EXPECT_EQ(a.LegendOffset(), 30 + cHeight + 2);
  const PixelRect legend = Layout().legend;
  EXPECT_EQ(legend.Height(), 30 + cHeight + 2 + 20 + 2 + 10);
  EXPECT_EQ(legend.right, 800 - 20 + 6);
  EXPECT_EQ(Layout().plot.right, legend.left - 34);

  // With a right axis its title, written upwards 28 pixels right of the plot, stays clear of
  // a legend tall enough to reach it.
  chart.SetAxisYRight(true);
  chart.SetAxisYRightTitle("Bean ROR");
  chart.Layout(800, 500);
  EXPECT_GE(Layout().legend.left, Layout().plot.right + 28 + t);
}

// Series of several recordings: the legend lists group 0 first, each group under its
// heading, and within a group the later series first, as without groups.
TEST_F(ChartLayoutTest, LegendGroupsComeInOrderUnderTheirHeadings) {
  chart.SetShowLegend(true);
  TNiceSeries& a = SeriesWithX({0, 1});
  a.SetTitle("A");
  TNiceSeries& b = SeriesWithX({0, 1});
  b.SetTitle("B");
  b.SetLegendGroup(1);
  TNiceSeries& c = SeriesWithX({0, 1});
  c.SetTitle("C");
  const QString longHeading = QStringLiteral("The second roast of the day");
  chart.SetLegendGroupTitle(0, "First");
  chart.SetLegendGroupTitle(1, longHeading);
  chart.Layout(800, 500);
  const auto& headings = Layout().legendHeadings;
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0].text, QStringLiteral("First"));
  EXPECT_EQ(headings[0].offset, 10);
  EXPECT_EQ(c.LegendOffset(), 30);
  EXPECT_EQ(a.LegendOffset(), 50);
  EXPECT_EQ(headings[1].text, longHeading);
  EXPECT_EQ(headings[1].offset, 72);
  EXPECT_EQ(b.LegendOffset(), 92);
  EXPECT_EQ(Layout().legend.Height(), 124);
  // The heading starts at the swatches, 24 pixels left of the titles, and fits.
  QFont bold = chart.AxisFont();
  bold.setBold(true);
  EXPECT_EQ(Layout().legend.Width(), chart.Metrics().Extent(bold, longHeading).width() - 24 + 42);

  // Without headings nothing moves but the order.
  chart.SetLegendGroupTitle(0, QString());
  chart.SetLegendGroupTitle(1, QString());
  chart.Layout(800, 500);
  EXPECT_TRUE(Layout().legendHeadings.empty());
  EXPECT_EQ(c.LegendOffset(), 10);
  EXPECT_EQ(a.LegendOffset(), 30);
  EXPECT_EQ(b.LegendOffset(), 52);
}

// A text box wider than the plot would cover the right axis and the legend: it wraps into
// fewer columns, and when one column is still too wide the legend moves below it.
TEST_F(ChartLayoutTest, WideTextBoxWrapsOrTheLegendMakesWay) {
  chart.SetShowLegend(true);
  chart.SetTextBoxCols(3);
  SeriesWithX({0, 100}).SetTitle("Bean temp");
  for (const char* line :
       {"Preheat: 230 and some more", "Roasted 12:00 to 210", "Weight loss: 69g / 15.1%"})
    chart.AddText(line);
  chart.Layout(1400, 600);
  EXPECT_EQ(Layout().columnLines.size(), 3u);
  chart.Layout(500, 600);
  EXPECT_LT(Layout().columnLines.size(), 3u);
  EXPECT_LE(Layout().textBox.right, Layout().plot.right);
  EXPECT_EQ(Layout().legend.top, Layout().plot.top);

  chart.ClearText();
  chart.AddText("A single summary line far too long to fit beside the legend of this chart");
  chart.Layout(500, 600);
  EXPECT_GT(Layout().textBox.right, Layout().plot.right);
  EXPECT_GE(Layout().legend.top, Layout().textBox.bottom + 10);
}

// The note stays in the plot's top right corner unless the text box reaches it; then it
// gets a line of its own below the box.
TEST_F(ChartLayoutTest, NoteKeepsOffTheTextBox) {
  SeriesWithX({0, 100});
  chart.SetNote("5197 samples/43:18 missing");
  chart.AddText("Weight loss: 69g / 15.1%");
  chart.Layout(1200, 600);
  EXPECT_EQ(Layout().note.top, Layout().plot.top + 4);
  EXPECT_EQ(Layout().note.right, Layout().plot.right - 10);
  chart.AddText("Roasted 12:00 to 210");
  chart.AddText("Preheat: 230    AT: 24.8");
  chart.SetTextBoxCols(3);
  chart.Layout(600, 600);
  const PixelRect& box = Layout().textBox;
  const PixelRect& note = Layout().note;
  EXPECT_GT(note.top, box.bottom);
  EXPECT_EQ(note.right, Layout().plot.right - 10);
  // In the gap above the first phase bar.
  EXPECT_LE(note.bottom, box.bottom + 19);
}

// A note of several lines stands as one block, as wide as its widest line; one wider than
// the chart starts at its left edge, so that its beginning stays readable.
TEST_F(ChartLayoutTest, NoteLinesAndOverlongNotes) {
  SeriesWithX({0, 100});
  chart.SetNote("1 profiles didn't have a Power average");
  chart.Layout(1000, 600);
  const int lineHeight = Layout().note.Height();
  const int oneLineWidth = Layout().note.Width();
  chart.SetNote("1 profiles didn't have a Power average\nTrend");
  chart.Layout(1000, 600);
  EXPECT_EQ(Layout().note.Height(), 2 * lineHeight);
  EXPECT_EQ(Layout().note.Width(), oneLineWidth);
  EXPECT_EQ(Layout().note.right, Layout().plot.right - 10);
  chart.SetNote(QString(200, u'W'));
  chart.Layout(400, 600);
  EXPECT_EQ(Layout().note.left, 2);
}

// A line too wide for the chart splits where its parts meet, then between words, and keeps
// to the right edge of the plot; one that fits stays whole.
TEST_F(ChartLayoutTest, WideNoteLinesSplit) {
  SeriesWithX({0, 100});
  const QString first = "1 profiles didn't have a Fan speed average";
  const QString second = "1 profiles didn't have a Delta %";
  const QString two = first + "   " + second;
  const auto widthOf = [&](const QString& note) {
    chart.SetNote(note);
    chart.Layout(3000, 600);
    return Layout().note.Width();
  };
  const int whole = widthOf(two);
  const int part = widthOf(first);
  struct Case {
    QString note;
    int room;  // the plot's right edge less 12 pixels
    std::vector<QString> lines;
  };
  const Case cases[] = {
      {two, whole, {two}},
      {two, whole - 1, {first, second}},
      {"Trend\n" + two, whole - 1, {"Trend", first, second}},
      {two, part - 1, {"1 profiles didn't have a Fan speed", "average", second}},
      // Too small to read anyway: kept as it is.
      {two, 99, {two}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note.toStdString() + " in " + std::to_string(c.room));
    chart.SetNote(c.note);
    LayoutForPlot(c.room + 12 - Layout().plot.left, 400);
    ASSERT_EQ(Layout().plot.right - 12, c.room);
    EXPECT_EQ(Layout().noteLines, c.lines);
    if (c.lines.size() > 1) {
      EXPECT_GE(Layout().note.left, 2);
      EXPECT_EQ(Layout().note.right, Layout().plot.right - 10);
    }
  }
}

// Below the minimum plot the phase bars go first, then the bands with their legend entries;
// without a minimum nothing is hidden at any size.
TEST_F(ChartLayoutTest, SmallPlotsHidePhaseBarsThenBands) {
  chart.SetShowLegend(true);
  SeriesWithX({0, 600}).SetTitle("Bean temp");
  TNiceSeries& phases = chart.AddSeries(skPhaseBar, false);
  phases.AddXY(0, "4:00 / 44%", "8/min.", 0, 300);
  for (const char* title : {"Drum speed", "Fan", "Power"}) {
    TNiceSeries& band = chart.AddSeries(skBand, true);
    band.SetTitle(title);
    band.AddXY(0, {}, {}, 5, 600);
  }
  chart.AddText("Preheat: 230");
  chart.SetFixedYAxis(250);
  struct Case {
    int plotHeight;
    bool phasesHidden;
    bool bandsHidden;
  };
  // The phase bar takes the text box, 38 pixels and its texts; the bands 3 x 19 pixels.
  const int phaseRoom = [&] {
    LayoutForPlot(400, 400);
    return Layout().textBoxBottom - Layout().plot.top + 38 +
           chart.Metrics().Height(chart.AxisFont()) + 2;
  }();
  chart.SetMinimumPlotSize({300, 200});
  for (const Case& c :
       {Case{200 + phaseRoom + 57, false, false}, Case{200 + phaseRoom + 56, true, false},
        Case{200 + 57, true, false}, Case{200 + 56, true, true}}) {
    SCOPED_TRACE(c.plotHeight);
    LayoutForPlot(400, c.plotHeight);
    EXPECT_EQ(Layout().phaseBarsHidden, c.phasesHidden);
    EXPECT_EQ(Layout().bandsHidden, c.bandsHidden);
  }
  LayoutForPlot(400, 200);
  EXPECT_TRUE(Layout().bandsHidden);
  // The legend lists the curve alone (with the gap of a series that is not the last).
  EXPECT_EQ(Layout().legend.Height(), 10 + 20 + 2 + 10);
  // Too narrow a plot hides both whatever its height.
  LayoutForPlot(299, 700);
  EXPECT_TRUE(Layout().phaseBarsHidden);
  EXPECT_TRUE(Layout().bandsHidden);

  chart.SetMinimumPlotSize({});
  LayoutForPlot(200, 100);
  EXPECT_FALSE(Layout().phaseBarsHidden);
  EXPECT_FALSE(Layout().bandsHidden);
}

// The title is wrapped to the width it gets once the axes and the legend took theirs.
TEST_F(ChartLayoutTest, LongTitleKeepsEveryLine) {
  chart.SetShowTitle(true);
  chart.SetShowLegend(true);
  SeriesWithX({0, 100}).SetTitle("A legend entry of some width");
  chart.SetTitle(
      "Roast one 490g  20 Sep 2020 17:22 [28]  +  Roast two 900g  29 Oct 2019 "
      "17:58 [53]  +  Roast three 800g  23 Jul 2020 18:43 [32]");
  for (int width : {400, 700, 1000}) {
    SCOPED_TRACE(width);
    chart.Layout(width, 600);
    // At most three lines: more would leave the curves no room.
    const int line = chart.Metrics().Height(chart.TitleFont());
    EXPECT_EQ(Layout().title.Height(),
              std::min(3 * line, chart.Metrics().WrappedHeight(chart.TitleFont(), chart.Title(),
                                                               Layout().title.Width())));
    EXPECT_EQ(Layout().plot.top, Layout().title.bottom + 10);
  }
}

TEST_F(ChartLayoutTest, TextBoxColumns) {
  SeriesWithX({0, 1});
  struct Case {
    int lines;
    int columns;
    std::vector<int> perColumn;
  } cases[] = {{3, 0, {3}}, {5, 2, {3, 2}}, {2, 4, {1, 1}}, {7, 3, {3, 2, 2}}, {1, 4, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.columns << " columns");
    chart.ClearText();
    for (int i = 0; i < c.lines; ++i) chart.AddText(QString("  line %1 ").arg(i));
    if (c.columns > 0) chart.SetTextBoxCols(c.columns);
    chart.Layout(800, 500);
    EXPECT_EQ(Layout().columnLines, c.perColumn);
    const PixelRect box = Layout().textBox;
    EXPECT_EQ(box.left, Layout().plot.left + 1);
    EXPECT_EQ(box.top, Layout().plot.top);
    EXPECT_EQ(box.bottom, box.top + c.perColumn[0] * Layout().textLineHeight + 10);
    EXPECT_EQ(Layout().textBoxBottom, box.bottom);
  }
}

TEST_F(ChartLayoutTest, BandsAndPhaseBarsTileTheirRows) {
  chart.SetFixedYAxis(250);
  SeriesWithX({0, 600});
  TNiceSeries* bands[2];
  for (auto& band : bands) {
    band = &chart.AddSeries(skBand, true);
    for (double x : {120, 300, 600}) band->AddXY(0, {}, {}, 3, x);
  }
  TNiceSeries& phase = chart.AddSeries(skPhaseBar, false);
  for (double x : {200, 450, 600}) phase.AddXY(0, "t", "u", 0, x);
  chart.AddText("summary");
  chart.Layout(800, 500);
  const int zeroY = chart.ValueToPixel(0, 0).y();
  for (int b = 0; b < 2; ++b) {
    int left = chart.ValueToPixel(0, 0).x();
    for (const TChartPoint& p : bands[b]->Points()) {
      EXPECT_EQ(p.rect.left, left);
      EXPECT_EQ(p.rect.right, chart.ValueToPixel(0, p.X).x());
      EXPECT_EQ(p.rect.bottom, zeroY - 19 * b);
      EXPECT_EQ(p.rect.Height(), 19);
      left = p.rect.right;
    }
  }
  for (const TChartPoint& p : phase.Points()) {
    EXPECT_EQ(p.rect.top, Layout().textBoxBottom + 19);
    EXPECT_EQ(p.rect.bottom, Layout().textBoxBottom + 38);
  }
}

TEST_F(ChartLayoutTest, SmoothSeriesRefillTheirSplines) {
  TNiceSeries& smooth = chart.AddSeries(skSmooth, true);
  for (int i = 0; i < 12; ++i) smooth.AddXY(0, {}, {}, i * i, i);
  TNiceSeries& many = chart.AddSeries(skThickLine, true);
  for (int i = 0; i < 40; ++i) many.AddXY(0, {}, {}, i, i);
  chart.Layout(800, 500);
  chart.Layout(600, 400);
  EXPECT_EQ(smooth.Spline().NumberOfPoints(), 12);
  EXPECT_TRUE(smooth.Spline().Interpolated());
  EXPECT_EQ(smooth.Spline().Fragments(), 240);
  EXPECT_EQ(many.Spline().Fragments(), 600);
  const SplinePoint last = smooth.Spline().Point(12);
  EXPECT_EQ(QPoint(last.x, last.y), chart.ValueToPixel(121, 11));
}

TEST_F(ChartLayoutTest, NoPointsMeansNoLabels) {
  chart.AddSeries(skLine, true);
  for (int fixed : {0, 250}) {
    SCOPED_TRACE(fixed);
    chart.SetFixedYAxis(fixed);
    chart.Layout(600, 400);
    EXPECT_TRUE(Layout().noData);
    EXPECT_TRUE(Layout().xLabels.empty());
  }
  EXPECT_EQ(chart.Series(0).MinX(), 1.7e308);
  EXPECT_EQ(chart.Series(0).MaxY(), -1.7e308);
}

TEST_F(ChartLayoutTest, ViewRangesNarrowTheAxes) {
  SeriesWithX({0, 900});
  LayoutForPlot(640, 300);
  chart.SetViewRanges(Interval{0, 100}, std::nullopt);
  LayoutForPlot(640, 300);
  EXPECT_DOUBLE_EQ(Layout().xLabels.back().value, 102);  // 13 labels of step 8.5 cover 100
  chart.SetViewRanges(std::nullopt, std::nullopt);
  LayoutForPlot(640, 300);
  EXPECT_DOUBLE_EQ(Layout().xLabels.back().value, 900);
}

TEST_F(ChartLayoutTest, HostileValuesStayBounded) {
  chart.SetAxisXMinutes(true);
  chart.SetAxisYMinutes(true);
  TNiceSeries& series = chart.AddSeries(skSmooth, true);
  series.AddXY(0, {}, {}, 1e300, 1e300);
  series.AddXY(0, {}, {}, -1e300, -1e300);
  series.AddXY(0, {}, {}, 0, std::numeric_limits<double>::quiet_NaN());
  chart.Layout(600, 400);
  EXPECT_LE(Layout().xLabels.size(), 2000u);
  EXPECT_LE(Layout().yLabels.size(), 2000u);
}

}  // namespace
}  // namespace kavrilo::chart
