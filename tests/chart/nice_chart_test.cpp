/*
 * Tests the chart's stored settings and when it repaints or lays out again. The fixture counts
 * calls to the repaint handler. It also marks the layout stale by setting its width to -1, so any
 * other width afterwards shows that a new layout was made. Setters, batches between BeginUpdate
 * and EndUpdate, Clear, the defaults and the mouse-driven selection rectangle are each checked
 * against these two signals.
 */
#include "chart/nice_chart.h"

#include <gtest/gtest.h>

namespace kavrilo::chart {
namespace {

// Counts the repaints a chart asks for, and sees whether it laid out again.
class NiceChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetRepaintHandler([this] { ++repaints; });
  }
  // Width -1 is the marker LaidOut looks for, and a fresh layout overwrites it.
  void ForgetLayout() { chart.MutableLayout().width = -1; }
  bool LaidOut() const { return chart.LayoutResult().width != -1; }

  TNiceChart chart;
  int repaints = 0;
};

TEST_F(NiceChartTest, SettersChangeOnlyOnADifferentValue) {
  chart.SetTitle("T");
  EXPECT_EQ(repaints, 1);
  // Setting the same title again, or the default axis title and colour that the defaults test
  // shows, leaves the count at one.
  chart.SetTitle("T");
  chart.SetAxisXTitle("X Axis");
  chart.SetShowLegend(true);
  chart.SetColor(Qt::white);
  EXPECT_EQ(repaints, 1);

  // Grids repaint without laying out.
  ForgetLayout();
  // Each grid switch repaints once, taking the count from 1 to 3, yet leaves the layout stale;
  // switching markers does lay out again.
  chart.SetShowXGrid(false);
  chart.SetShowYGrid(false);
  EXPECT_EQ(repaints, 3);
  EXPECT_FALSE(LaidOut());
  chart.SetShowMarkers(false);
  EXPECT_TRUE(LaidOut());
}

TEST_F(NiceChartTest, StoredValuesAreCorrected) {
  // Each pair is the value set and the value read back: columns are held to 1..4, so 5 gives 4 and
  // both 0 and -2 give 1, although a new chart reads 0.
  const int cols[][2] = {{5, 4}, {0, 1}, {-2, 1}, {3, 3}, {4, 4}};
  for (const auto& c : cols) {
    chart.SetTextBoxCols(c[0]);
    EXPECT_EQ(chart.TextBoxCols(), c[1]) << c[0];
  }
  // A zero scale is stored as 1.
  chart.SetAxisXScale(0);
  chart.SetAxisYScale(0);
  chart.SetAxisYRightScale(0);
  EXPECT_EQ(chart.AxisXScale(), 1.0f);
  EXPECT_EQ(chart.AxisYScale(), 1.0f);
  EXPECT_EQ(chart.AxisYRightScale(), 1.0f);
}

TEST_F(NiceChartTest, UpdatesAreBatched) {
  chart.BeginUpdate();
  TNiceSeries& series = chart.AddSeries(skLine, true);
  // Nothing repaints during the batch. EndUpdate gives exactly one repaint and has laid out, so
  // the last point's pixel x already matches ValueToPixel.
  for (int i = 0; i < 100; ++i) series.AddXY(0, {}, {}, i, i);
  chart.SetTitle("batch");
  series.SetSelectedIndex(3);
  EXPECT_EQ(repaints, 0);
  chart.EndUpdate();
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(series.Points()[99].px, chart.ValueToPixel(99, 99).x());
}

TEST_F(NiceChartTest, ClearEmptiesEverything) {
  chart.AddSeries(skLine, true).AddXY(0, {}, {}, 1, 1);
  chart.AddMarker(10, 2, "b", "a", "FC", Qt::red, 1, 1);
  chart.AddText("line");
  chart.SetClientSize({500, 300});
  // The layout must have made labels first, so that Clear can be seen to empty them.
  ASSERT_FALSE(chart.LayoutResult().xLabels.empty());
  repaints = 0;
  chart.Clear();
  EXPECT_EQ(chart.SeriesCount(), 0);
  EXPECT_TRUE(chart.Markers().empty());
  EXPECT_TRUE(chart.TextLines().isEmpty());
  EXPECT_TRUE(chart.LayoutResult().xLabels.empty());
  EXPECT_TRUE(chart.LayoutResult().yLabels.empty());
  EXPECT_EQ(repaints, 1);
}

TEST_F(NiceChartTest, NewChartDefaults) {
  EXPECT_EQ(chart.ClientSize(), QSize(300, 200));
  EXPECT_EQ(chart.AxisXTitle(), "X Axis");
  EXPECT_EQ(chart.AxisYRightTitle(), "Y Axis");
  EXPECT_EQ(chart.TitleFont().pointSize(), 14);
  EXPECT_EQ(chart.TextBoxCols(), 0);
  EXPECT_EQ(chart.Color(), QColor(Qt::white));
  EXPECT_EQ(chart.AddSeries(skDots, false).Title(), "Series");
}

TEST_F(NiceChartTest, SelectionRectangleStoresValueRanges) {
  TNiceSeries& series = chart.AddSeries(skDots, true);
  series.AddXY(0, {}, {}, 0, 0);
  series.AddXY(0, {}, {}, 100, 100);
  chart.SetClientSize({600, 400});
  // Judging by the ranges expected below, the first argument is the Y value: a lies at x 10, y 20
  // and b at x 60, y 80.
  const QPoint a = chart.ValueToPixel(20, 10);
  const QPoint b = chart.ValueToPixel(80, 60);

  chart.SelectionMouseDown(a);  // mode off: ignored
  chart.SelectionMouseMove(b);
  EXPECT_FALSE(chart.SelectionRect());

  chart.SetSelectionMode(true);
  chart.SelectionMouseDown(b);
  // A move of a few pixels after pressing already makes a rectangle.
  chart.SelectionMouseMove(QPoint(b.x() - 5, b.y() + 5));
  ASSERT_TRUE(chart.SelectionRect());
  chart.SelectionMouseMove(a);
  // The rectangle is normalised. Point a lies left of and below b, so left and bottom come from a,
  // and right and top come from b.
  EXPECT_EQ(*chart.SelectionRect(), (PixelRect{a.x(), b.y(), b.x(), a.y()}));
  chart.SelectionMouseUp(a);
  // Leaving selection mode removes the rectangle but keeps the value ranges.
  chart.SetSelectionMode(false);
  EXPECT_FALSE(chart.SelectionRect());
  const double ux = 1 / chart.LayoutResult().xMap.pixelsPerUnit;
  const double uy = 1 / chart.LayoutResult().yMap.pixelsPerUnit;
  // The ranges may be off by up to one pixel's worth of value on each axis.
  EXPECT_NEAR(chart.SelectedX().min, 10, ux);
  EXPECT_NEAR(chart.SelectedX().max, 60, ux);
  EXPECT_NEAR(chart.SelectedY().min, 20, uy);
  EXPECT_NEAR(chart.SelectedY().max, 80, uy);

  // Dragging beyond the plot selects up to its edge.
  chart.SetSelectionMode(true);
  chart.SelectionMouseDown(a);
  // A release far to the right and above is clamped to the plot, whose right edge is exclusive;
  // hence plot.right - 1 below.
  chart.SelectionMouseUp(QPoint(10000, -10000));
  double right = 0, top = 0;
  const PixelRect plot = chart.LayoutResult().plot;
  ASSERT_TRUE(chart.PixelToValue(plot.right - 1, plot.top, right, top));
  EXPECT_DOUBLE_EQ(chart.SelectedX().max, right);
  EXPECT_DOUBLE_EQ(chart.SelectedY().max, top);
}

}  // namespace
}  // namespace kavrilo::chart
