#include "chart/chart_zoom.h"

#include <gtest/gtest.h>

#include "chart/chart_export.h"
#include "chart/label_format.h"
#include "chart/nice_chart.h"

namespace kavrilo::chart {
namespace {

// A roast-like chart without title and legend whose plot is 700 by 400 pixels: times from
// 0 to 900 seconds written as minutes.
class ChartZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetLocale({u'.', u':'});
    chart.SetShowLegend(false);
    chart.SetShowTitle(false);
    chart.SetAxisXMinutes(true);
    chart.SetAxisXScale(60);
    TNiceSeries& series = chart.AddSeries(skLine, true);
    for (double x : {0.0, 300.0, 600.0, 900.0}) series.AddXY(0, {}, {}, 100 + x / 10, x);
    LayOut();
  }

  // The margins depend on the size only through the width of the Y labels; a few rounds
  // settle them.
  void LayOut() {
    int width = 1000, height = 800;
    for (int round = 0; round < 4; ++round) {
      chart.SetClientSize({width, height});
      width += kPlotWidth - Layout().plot.Width();
      height += kPlotHeight - Layout().plot.Height();
    }
    chart.SetClientSize({width, height});
    ASSERT_EQ(Layout().plot.Width(), kPlotWidth);
    ASSERT_EQ(Layout().plot.Height(), kPlotHeight);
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
  double ValueAtPixel(int px) const {
    double x = 0, y = 0;
    EXPECT_TRUE(chart.PixelToValue(px, Layout().plot.top + 10, x, y));
    return x;
  }
  const ChartLayout& Layout() const { return chart.LayoutResult(); }

  static constexpr int kPlotWidth = 700;
  static constexpr int kPlotHeight = 400;
  TNiceChart chart;
};

void ExpectRange(const std::optional<Interval>& actual, const std::optional<Interval>& expected) {
  ASSERT_EQ(actual.has_value(), expected.has_value());
  if (!actual) return;
  EXPECT_NEAR(actual->min, expected->min, 1e-9);
  EXPECT_NEAR(actual->max, expected->max, 1e-9);
}

struct TimeZoomCase {
  const char* name;
  Interval zoom;
  QStringList labels;
  double middle;  // the value halfway across the plot, 350 pixels from its left
};

class TimeZoom : public ChartZoomTest, public ::testing::WithParamInterface<TimeZoomCase> {};

// The plot shows exactly the zoomed times, labelled at round minutes and seconds inside
// them, at most one label per 70 pixels.
TEST_P(TimeZoom, MapsExactlyTheRangeWithRoundLabels) {
  const TimeZoomCase& c = GetParam();
  chart.SetZoomRanges(c.zoom, std::nullopt);
  LayOut();
  EXPECT_EQ(XTexts(), c.labels);
  EXPECT_EQ(Layout().visibleX, c.zoom);
  EXPECT_EQ(chart.ValueToPixel(0, c.zoom.min).x(), Layout().plot.left);
  EXPECT_EQ(chart.ValueToPixel(0, c.middle).x(), Layout().plot.left + 350);
  EXPECT_EQ(chart.ValueToPixel(0, c.zoom.max).x(), Layout().plot.right);
  EXPECT_NEAR(ValueAtPixel(Layout().plot.left + 350), c.middle, 1e-9);
  for (const TAxisLabel& label : Layout().xLabels)
    EXPECT_EQ(label.px, chart.ValueToPixel(0, label.value).x()) << label.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TimeZoom,
    ::testing::Values(
        TimeZoomCase{"Whole",
                     {0, 900},
                     {"0:00", "2:00", "4:00", "6:00", "8:00", "10:00", "12:00", "14:00"},
                     450},
        TimeZoomCase{
            "ThreeMinutes",
            {480, 660},
            {"8:00", "8:20", "8:40", "9:00", "9:20", "9:40", "10:00", "10:20", "10:40", "11:00"},
            570},
        TimeZoomCase{
            "OneMinuteOffRound", {485, 545}, {"8:10", "8:20", "8:30", "8:40", "8:50", "9:00"}, 515},
        TimeZoomCase{
            "Seconds",
            {100.5, 110},
            {"1:41", "1:42", "1:43", "1:44", "1:45", "1:46", "1:47", "1:48", "1:49", "1:50"},
            105.25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartZoomTest, ZoomedNumbersAndTemperatures) {
  chart.SetAxisXMinutes(false);
  chart.SetAxisXScale(1);
  chart.SetFixedYAxis(250);
  chart.SetZoomRanges(Interval{0, 100}, Interval{150, 200});
  LayOut();
  // Unlike a view range, the zoom does not widen to whole steps: 0 to 100, not to 102.
  EXPECT_EQ(XTexts(),
            QStringList({"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  EXPECT_EQ(YTexts(), QStringList({"150", "160", "170", "180", "190", "200"}));
  EXPECT_EQ(Layout().yLabels.front().py, Layout().plot.bottom);
  EXPECT_EQ(Layout().yLabels.back().py, Layout().plot.top);
  EXPECT_EQ(chart.ValueToPixel(175, 0).y(), Layout().plot.bottom - 1 - 200);
  EXPECT_EQ(Layout().visibleY, (Interval{150, 200}));

  // Ending the zoom brings back the fixed axis exactly.
  chart.SetZoomRanges(std::nullopt, std::nullopt);
  EXPECT_EQ(YTexts().front(), "0");
  EXPECT_EQ(YTexts().back(), "250");
  EXPECT_EQ(Layout().visibleY, (Interval{0, 250}));
}

TEST_F(ChartZoomTest, BandsAndPhaseBarsFollowTheVisibleTimes) {
  TNiceSeries& band = chart.AddSeries(skBand, true);
  TNiceSeries& phases = chart.AddSeries(skPhaseBar, false);
  for (double x : {300.0, 600.0, 900.0}) {
    band.AddXY(0, {}, {}, 5, x);
    phases.AddXY(0, "t", "r", 0, x);
  }
  chart.SetFixedYAxis(250);
  chart.SetZoomRanges(Interval{480, 660}, Interval{150, 200});
  LayOut();
  const PixelRect& plot = Layout().plot;
  const int at600 = plot.left + 467;  // 120 of 180 seconds across 700 pixels
  for (const TNiceSeries* series : {&band, &phases}) {
    SCOPED_TRACE(series->Kind());
    const auto& p = series->Points();
    EXPECT_TRUE(p[0].outside) << "0:00 to 5:00 lies before 8:00";
    EXPECT_FALSE(p[1].outside);
    EXPECT_EQ(p[1].rect.left, plot.left);
    EXPECT_EQ(p[1].rect.right, at600);
    EXPECT_FALSE(p[2].outside);
    EXPECT_EQ(p[2].rect.left, at600);
    EXPECT_EQ(p[2].rect.right, plot.right);
  }
  // Zoomed into 150 to 200 degrees the bands stay along the time axis.
  EXPECT_EQ(band.Points()[1].rect.bottom, plot.bottom - 1);
  EXPECT_EQ(band.Points()[1].rect.top, plot.bottom - 1 - 19);
}

TEST_F(ChartZoomTest, ShiftedSeriesAreDrawnLater) {
  TNiceSeries& later = chart.AddSeries(skLine, true);
  TNiceSeries& band = chart.AddSeries(skBand, false);
  later.AddXY(0, {}, {}, 150, 0);
  later.AddXY(0, {}, {}, 180, 930);
  band.AddXY(0, {}, {}, 3, 60);
  later.SetShift(30);
  band.SetShift(30);
  LayOut();
  EXPECT_EQ(chart.DataRanges().x, (Interval{0, 960}));
  EXPECT_EQ(later.MinX(), 0) << "the points keep their own time";
  EXPECT_EQ(later.ValueAt(0), 150);
  EXPECT_EQ(later.Pixels()[0], chart.ValueToPixel(150, 30));
  EXPECT_EQ(later.Pixels()[1], chart.ValueToPixel(180, 960));
  EXPECT_EQ(band.Points()[0].rect.left, chart.ValueToPixel(0, 30).x());
  EXPECT_EQ(band.Points()[0].rect.right, chart.ValueToPixel(0, 90).x());
}

// A roast lined up on a later event can start before charge. Unzoomed, the axis still has
// a label a minute, from the whole minute before the start (it read -1:05, 1:05, 3:15).
TEST_F(ChartZoomTest, TimesBeforeChargeKeepWholeMinutes) {
  TNiceSeries& later = chart.AddSeries(skLine, true);
  later.AddXY(0, {}, {}, 150, 0);
  later.AddXY(0, {}, {}, 180, 780);
  later.SetShift(-65);
  LayOut();
  EXPECT_EQ(XTexts(), (QStringList{"-2:00", "-1:00", "0:00", "1:00", "2:00", "3:00", "4:00", "5:00",
                                   "6:00", "7:00", "8:00", "9:00", "10:00", "11:00", "12:00",
                                   "13:00", "14:00", "15:00"}));
  EXPECT_EQ(Layout().visibleX, (Interval{-120, 900}));
}

TEST_F(ChartZoomTest, WheelStepsKeepTheValueUnderTheMouse) {
  // Unzoomed the axis runs to 16:00: 17 labels of a minute.
  ASSERT_EQ(Layout().visibleX, (Interval{0, 960}));
  const int mouse = Layout().plot.left + 350;
  const double before = ValueAtPixel(mouse);
  ZoomAt(chart, ZoomAxis::Time, {mouse, Layout().plot.top + 10}, 0.5);
  ASSERT_TRUE(chart.ZoomX());
  EXPECT_DOUBLE_EQ(chart.ZoomX()->max - chart.ZoomX()->min, 480);
  EXPECT_NEAR(ValueAtPixel(mouse), before, 480.0 / kPlotWidth);
  EXPECT_FALSE(chart.ZoomY());

  struct Step {
    const char* what;
    ZoomAxis axis;
    int px;
    double factor;
    std::optional<Interval> x;
    std::optional<Interval> y;
  };
  const int left = Layout().plot.left;
  const int top = Layout().plot.top;
  const Step steps[] = {
      // At the left edge the range is held at the first recorded time.
      {"in at the left edge", ZoomAxis::Time, left, 0.5, Interval{0, 480}, std::nullopt},
      {"out to everything", ZoomAxis::Time, left, 8, std::nullopt, std::nullopt},
      // The axis runs from 90 to 210; half of it at its top is held at the highest value.
      {"values at the top", ZoomAxis::Values, top, 0.5, std::nullopt, Interval{130, 190}},
      {"outside the plot", ZoomAxis::Time, left - 5, 0.5, std::nullopt, Interval{130, 190}},
      {"values out", ZoomAxis::Values, top, 3, std::nullopt, std::nullopt},
  };
  chart.SetZoomRanges(std::nullopt, std::nullopt);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const QPoint pixel =
        s.axis == ZoomAxis::Time ? QPoint(s.px, top + 10) : QPoint(left + 10, s.px);
    ZoomAt(chart, s.axis, pixel, s.factor);
    ExpectRange(chart.ZoomX(), s.x);
    ExpectRange(chart.ZoomY(), s.y);
  }

  // However often the wheel turns, a hundredth of the recorded time stays in view.
  for (int i = 0; i < 60; ++i) ZoomAt(chart, ZoomAxis::Time, {mouse, top + 10}, WheelZoomFactor(1));
  ASSERT_TRUE(chart.ZoomX());
  EXPECT_NEAR(chart.ZoomX()->max - chart.ZoomX()->min, 9, 1e-9);
}

TEST_F(ChartZoomTest, DraggingPansWithinTheRecordedRange) {
  chart.SetFixedYAxis(250);
  chart.SetZoomRanges(Interval{480, 660}, std::nullopt);
  struct Step {
    QPoint drag;
    std::optional<Interval> x;
    std::optional<Interval> y;
  };
  const Step steps[] = {
      {{70, 0}, Interval{462, 642}, std::nullopt},      // 70 of 700 pixels: 18 seconds earlier
      {{-10000, 0}, Interval{720, 900}, std::nullopt},  // held at the last recorded time
      {{0, 80}, Interval{720, 900}, std::nullopt},      // the temperatures are not zoomed
  };
  for (const Step& s : steps) {
    PanBy(chart, s.drag);
    ExpectRange(chart.ZoomX(), s.x);
    ExpectRange(chart.ZoomY(), s.y);
  }
  chart.SetZoomRanges(std::nullopt, Interval{150, 200});
  PanBy(chart, {0, 80});  // 8 pixels a degree: dragging down shows 10 degrees higher
  ExpectRange(chart.ZoomY(), Interval{160, 210});
  PanBy(chart, {0, 1000});
  ExpectRange(chart.ZoomY(), Interval{200, 250});
  EXPECT_FALSE(chart.ZoomX());
  ResetZoom(chart);
  EXPECT_FALSE(chart.Zoomed());
}

// Copy, save and print draw what the window shows: the export is laid out for the zoomed
// times too, and the window keeps its zoom.
TEST_F(ChartZoomTest, ExportsTheVisibleRange) {
  chart.SetZoomRanges(Interval{480, 660}, std::nullopt);
  QStringList exported;
  RenderForExport(chart, [&](QSize) {
    EXPECT_EQ(Layout().visibleX, (Interval{480, 660}));
    exported = XTexts();
  });
  ASSERT_FALSE(exported.isEmpty());
  EXPECT_EQ(exported.front(), "8:00");
  EXPECT_EQ(exported.back(), "11:00");
  EXPECT_EQ(Layout().visibleX, (Interval{480, 660}));
  EXPECT_EQ(Layout().plot.Width(), kPlotWidth);
}

TEST(ChartZoomLabels, TimesBeforeTheFirstChargeReadAsNegative) {
  const ChartLocale locale{u'.', u':'};
  EXPECT_EQ(FormatMinutes(-0.5, locale), "-0:30");
  EXPECT_EQ(FormatMinutes(-1.25, locale), "-1:15");
  EXPECT_EQ(FormatMinutes(9.0 + 5.0 / 60, locale), "9:05");
}

}  // namespace
}  // namespace kavrilo::chart
