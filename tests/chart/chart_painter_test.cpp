/*
 * Tests that painting a TNiceChart onto a RecordingSurface yields the expected drawing operations:
 * palette and monochrome colours, hatched bars, marker shapes, grid lines, thinned axis labels,
 * legend and text-box placement, and clipping to the plot. The fixture fixes the locale and an 800
 * by 500 client area. Its Paint helper clears the recorded operations before each paint, so every
 * check after a Paint sees that paint alone. Each test builds series, paints, then searches the
 * recorded list by kind, colour, text or position, often using layout values from
 * chart.LayoutResult() to know where things must land.
 */
#include "chart/chart_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "chart/chart_colors.h"
#include "chart/nice_chart.h"
#include "chart/recording_surface.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

using Op = RecordingSurface::Op;
using Kind = RecordingSurface::OpKind;

// Shared chart and recording surface; the surface keeps every operation it receives, in order,
// until ClearOps.
class ChartPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Judging by the texts expected below, such as "2.5" and "0:00", the first character is the
    // decimal separator and the second separates minutes from seconds.
    chart.SetLocale({u'.', u':'});
    chart.SetClientSize({800, 500});
  }

  void Paint() {
    // Without clearing, a second Paint in the same test would append to the first, and PolylineOf
    // would find the older polyline with its old colour.
    surface.ClearOps();
    chart.Paint(surface);
  }

  std::vector<Op> OpsOf(Kind kind) const {
    // Keeps the recorded order, so an index into the result follows drawing order, as the marker
    // and grid checks rely on.
    std::vector<Op> result;
    for (const Op& op : surface.Ops()) {
      if (op.kind == kind) result.push_back(op);
    }
    return result;
  }

  // The polyline drawn through the pixels of a series.
  const Op* PolylineOf(const TNiceSeries& series) const {
    // A match needs the same number of points and every point equal to the series' pixels, in
    // order; the first match wins and null means the series drew no such polyline.
    for (const Op& op : surface.Ops()) {
      if (op.kind == Kind::Polyline && op.points.size() == series.Pixels().size() &&
          std::equal(op.points.begin(), op.points.end(), series.Pixels().begin())) {
        return &op;
      }
    }
    return nullptr;
  }

  TNiceSeries& Line(int kind = skLine, double y = 10) {
    TNiceSeries& series = chart.AddSeries(kind, true);
    // Five points at x 0, 10, ... 40 with values y to y + 4; the first AddXY argument takes the
    // loop index.
    for (int x = 0; x <= 4; ++x) series.AddXY(x, {}, {}, y + x, x * 10);
    return series;
  }

  TNiceChart chart;
  RecordingSurface surface;
};

TEST_F(ChartPainterTest, BandsAndPhaseBarsDoNotShiftLineColours) {
  chart.SetShowMarkers(false);
  TNiceSeries& first = Line();
  // Neither the band nor the phase bar takes a palette slot, so the thick line that follows still
  // gets palette colour 1.
  chart.AddSeries(skBand, true).AddXY(0, {}, {}, 2, 40);
  chart.AddSeries(skPhaseBar, false).AddXY(0, "a", "b", 0, 40);
  TNiceSeries& second = Line(skThickLine, 30);
  Paint();
  const Op* a = PolylineOf(first);
  const Op* b = PolylineOf(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->penColor, QColor(0, 0, 160));
  EXPECT_EQ(a->penWidth, 1);
  EXPECT_EQ(b->penColor, QColor(223, 0, 0));
  EXPECT_EQ(b->penWidth, 2);

  // Soft colours swap the whole palette; both series keep their slots, 0 and 1, in the softer set.
  chart.SetSoftColors(true);
  Paint();
  EXPECT_EQ(PolylineOf(first)->penColor, QColor(255, 194, 102));
  EXPECT_EQ(PolylineOf(second)->penColor, QColor(218, 250, 90));
}

// A series' own colour replaces the palette's in the plot and the legend, except in
// monochrome; legend headings are bold at the swatches' left edge.
TEST_F(ChartPainterTest, OwnColoursAndLegendHeadings) {
  chart.SetShowMarkers(false);
  TNiceSeries& first = Line();
  TNiceSeries& own = Line(skLine, 30);
  own.SetColor(QColor(140, 0, 170));
  own.SetLegendGroup(1);
  chart.SetLegendGroupTitle(1, "Second");
  Paint();
  EXPECT_EQ(PolylineOf(first)->penColor, QColor(0, 0, 160));
  EXPECT_EQ(PolylineOf(own)->penColor, QColor(140, 0, 170));
  const ChartLayout& layout = chart.LayoutResult();
  // The swatch line of a legend entry starts 10 pixels inside the legend and 10 below the series'
  // legend offset.
  const QPoint swatch(layout.legend.left + 10, layout.legend.top + own.LegendOffset() + 10);
  bool swatchDrawn = false;
  for (const Op& op : OpsOf(Kind::Line)) {
    swatchDrawn |= op.points.front() == swatch && op.penColor == QColor(140, 0, 170);
  }
  EXPECT_TRUE(swatchDrawn);
  const auto texts = OpsOf(Kind::Text);
  const auto heading =
      std::find_if(texts.begin(), texts.end(), [](const Op& op) { return op.text == "Second"; });
  ASSERT_NE(heading, texts.end());
  EXPECT_TRUE(heading->font.bold());
  EXPECT_EQ(heading->rect.left(), layout.legend.left + 10);

  // Monochrome wins over a series' own colour.
  chart.SetMonochrome(true);
  Paint();
  EXPECT_EQ(PolylineOf(own)->penColor, QColor(Qt::black));
}

TEST_F(ChartPainterTest, PaletteWrapsAfterFourteenSeries) {
  chart.SetShowMarkers(false);
  std::vector<TNiceSeries*> series;
  for (int i = 0; i < 16; ++i) series.push_back(&Line(skLine, i));
  Paint();
  // Series 13 takes the last of the fourteen palette colours; series 14 starts again at colour 0.
  EXPECT_EQ(PolylineOf(*series[13])->penColor, QColor(255, 0, 255));
  EXPECT_EQ(PolylineOf(*series[14])->penColor, QColor(0, 0, 160));
}

TEST_F(ChartPainterTest, MonochromeDrawsBlackAndHatchesBars) {
  chart.SetMonochrome(true);
  TNiceSeries& line = Line();
  for (int i = 0; i < 2; ++i) {
    TNiceSeries& bars = chart.AddSeries(skBar, true);
    bars.AddXY(0, {}, {}, 5, 10);
  }
  Paint();
  EXPECT_EQ(PolylineOf(line)->penColor, QColor(Qt::black));
  std::vector<int> hatches;
  // Only hatched fills are counted; judging by the expected counts, the hatch index follows the
  // series' list position, with the line at 0 and the two bar series at 1 and 2.
  for (const Op& op : OpsOf(Kind::FillRect)) {
    if (op.brush.kind == Brush::Kind::Hatch) hatches.push_back(op.brush.hatch);
  }
  // Bars of series 1 and 2 (list index), each in the plot and in the legend swatch.
  EXPECT_EQ(std::count(hatches.begin(), hatches.end(), 1), 1);
  EXPECT_EQ(std::count(hatches.begin(), hatches.end(), 2), 1);
  // Nothing is filled in colour: markers are white, bars hatched.
  for (const Op& op : surface.Ops()) {
    // Markers and bar outlines are all drawn with a black pen; any solid fill they have is white.
    if (op.kind == Kind::Rectangle || op.kind == Kind::Ellipse || op.kind == Kind::Polygon) {
      EXPECT_EQ(op.penColor, QColor(Qt::black));
      if (op.brush.kind == Brush::Kind::Solid) {
        EXPECT_EQ(op.brush.color, QColor(Qt::white));
      }
    }
  }
}

TEST_F(ChartPainterTest, MarkersUseShapeAndSize) {
  chart.SetShowLegend(false);
  // Colour index 0 is a square, 1 a circle, 2 and 3 triangles (polygons), 4 a diamond.
  for (int i = 0; i < 5; ++i) Line(skLine, 10 * i);
  Paint();
  const int s = chart.LayoutResult().markerSize;
  const TChartPoint& p = chart.Series(0).Points()[2];
  const auto squares = OpsOf(Kind::Rectangle);
  // Legend off, so the only squares are the five markers of series 0, one per point.
  ASSERT_EQ(squares.size(), 5u);
  // A marker spans markerSize on each side of its point, giving a box 2s wide and high.
  EXPECT_EQ(squares[2].rect, QRect(p.px - s, p.py - s, 2 * s, 2 * s));
  EXPECT_EQ(squares[2].brush, Brush::Solid(Qt::white));
  EXPECT_EQ(squares[2].penColor, QColor(0, 0, 160));
  EXPECT_EQ(OpsOf(Kind::Ellipse).size(), 5u);
  // Series 2 and 3 draw five triangles each and series 4 five diamonds: 15 polygons.
  EXPECT_EQ(OpsOf(Kind::Polygon).size(), 15u);
  chart.SetShowMarkers(false);
  Paint();
  EXPECT_TRUE(OpsOf(Kind::Ellipse).empty());
}

TEST_F(ChartPainterTest, DotsAreShadedByRating) {
  chart.SetColorGradeDots(true);
  TNiceSeries& dots = chart.AddSeries(skDots, true);
  for (int tag : {0, 5, 10, 14}) dots.AddXY(tag, {}, {}, tag, tag);
  Paint();
  std::vector<QColor> fills;
  for (const Op& op : OpsOf(Kind::Rectangle)) {
    // Width 6 is twice the dot size of 3, which leaves other rectangles out.
    if (op.rect.width() == 6) fills.push_back(op.brush.color);  // dots have size 3
  }
  // Four plot dots plus one legend dot.
  ASSERT_EQ(fills.size(), 5u);             // four dots and the legend dot
  EXPECT_EQ(fills[0], QColor(0, 0, 160));  // legend: full colour
  // Tag 0: 10 per cent of the colour on white, channel by channel, halves to even.
  EXPECT_EQ(fills[1], QColor(230, 230, 246));
  // Tag 5: 55 per cent, 0 -> 115 and 160 -> 88 + 115.
  EXPECT_EQ(fills[2], QColor(115, 115, 203));
  // The expected fills fit 10 + 9 × tag per cent: tag 10 gives 100 per cent, the colour unmixed.
  EXPECT_EQ(fills[3], QColor(0, 0, 160));
  EXPECT_EQ(fills[4], QColor(0, 0, 160));  // ratings above 10 count as 10
  EXPECT_EQ(GradeColor(QColor(255, 255, 255), 0), QColor(255, 255, 255));  // no overflow
}

TEST_F(ChartPainterTest, BandColoursFollowTheGradient) {
  // Nine colours, indices 0 to 8. For index 1 the share is 100 / 8 = 12.5, taken as 12: green 255
  // + (0 − 255) × 12 / 100 = 255 − 30.6, truncated to 225; red 255 − 3.84 gives 252.
  const auto colors = BandColors(2);  // (255, 255, 0) to (223, 0, 0)
  EXPECT_EQ(colors[0], QColor(255, 255, 0));
  EXPECT_EQ(colors[1], QColor(252, 225, 0));  // 12 per cent, truncated toward zero
  // Index 4: red 255 − 16 = 239, green 255 − 127.5, truncated to 128.
  EXPECT_EQ(colors[4], QColor(239, 128, 0));  // 50 per cent
  EXPECT_EQ(colors[8], QColor(223, 0, 0));

  TNiceSeries& band = chart.AddSeries(skBand, true);
  // Values 0, 1, 9 and 12, each band segment ending at 10 × (value + 1).
  for (int y : {0, 1, 9, 12}) band.AddXY(0, {}, {}, y, 10 * (y + 1));
  Paint();
  std::vector<QColor> fills;
  for (const Op& op : OpsOf(Kind::FillRect)) {
    for (const TChartPoint& p : band.Points()) {
      if (op.rect == p.rect.ToQRect()) fills.push_back(op.brush.color);
    }
  }
  const auto grey = BandColors(0);
  // Value 0 leaves the band white, 1 takes colour 0, and 9 and 12 both take colour 8, the last
  // one.
  EXPECT_EQ(fills, (std::vector<QColor>{Qt::white, grey[0], grey[8], grey[8]}));
  // Legend swatch: ten lines in the nine colours, the last one twice.
  std::vector<QColor> swatch;
  for (const Op& op : OpsOf(Kind::Line)) {
    // Swatch lines are the only 2-pixel lines spanning 14 pixels vertically.
    if (op.penWidth == 2 && op.points[1].y() - op.points[0].y() == 14)
      swatch.push_back(op.penColor);
  }
  ASSERT_EQ(swatch.size(), 10u);
  EXPECT_EQ(swatch[8], grey[8]);
  EXPECT_EQ(swatch[9], grey[8]);
}

TEST_F(ChartPainterTest, PhaseBarColoursLightenPerBar) {
  // Each call passes bar index, bar count and a third argument; the expectations show the same
  // index giving different colours for different counts and for different third values.
  EXPECT_EQ(PhaseBarColor(0, 3, 0), QColor(214, 252, 203));
  EXPECT_EQ(PhaseBarColor(1, 3, 0), QColor(254, 250, 199));
  EXPECT_EQ(PhaseBarColor(1, 2, 0), QColor(227, 207, 198));
  EXPECT_EQ(PhaseBarColor(2, 3, 0), QColor(227, 207, 198));
  EXPECT_EQ(PhaseBarColor(0, 3, 1), QColor(229, 255, 218));
  EXPECT_EQ(PhaseBarColor(2, 3, 2), QColor(255, 247, 238));
}

TEST_F(ChartPainterTest, OverlappingXLabelsAreSkippedButGridLinesStay) {
  chart.SetAxisXOnePerValue(true);
  chart.SetShowLegend(false);
  TNiceSeries& series = chart.AddSeries(skLine, true);
  // 200 distinct x values, one label each, far more than fit side by side in 800 pixels.
  for (int x = 0; x < 200; ++x) series.AddXY(0, {}, {}, x % 7, 1000 + x);
  Paint();
  const ChartLayout& layout = chart.LayoutResult();
  std::vector<QRect> drawn;
  for (const Op& op : OpsOf(Kind::Text)) {
    // X-axis label texts have their top 4 pixels below the plot.
    if (op.rect.top() == layout.plot.bottom + 4) drawn.push_back(op.rect);
  }
  EXPECT_GT(drawn.size(), 5u);
  EXPECT_LT(drawn.size(), 100u);
  for (size_t i = 1; i < drawn.size(); ++i) {
    // Each drawn label must begin past the end of the one before, so thinned labels never touch.
    EXPECT_GT(drawn[i].left(), drawn[i - 1].left() + drawn[i - 1].width()) << i;
  }
  // One dotted line per inner label, alternately silver and grey from label 1 on.
  std::map<int, QColor> grid;
  for (const Op& op : OpsOf(Kind::Line)) {
    if (op.penStyle == PenStyle::Dot && op.points[0].x() == op.points[1].x()) {
      EXPECT_TRUE(grid.emplace(op.points[0].x(), op.penColor).second)
          << "twice at " << op.points[0].x();
    }
  }
  // 200 labels less the first and last, which sit on the plot's edges: 198 inner grid lines.
  ASSERT_EQ(grid.size(), 198u);
  for (int i = 1; i <= 198; ++i) {
    // Labels are looked up by position, so a label that was skipped as text must still have its
    // grid line.
    EXPECT_EQ(grid[layout.xLabels[i].px], i % 2 ? QColor(192, 192, 192) : QColor(128, 128, 128))
        << i;
  }

  chart.SetShowXGrid(false);
  // With the X grid off no vertical dotted line remains, though other vertical lines may.
  Paint();
  for (const Op& op : OpsOf(Kind::Line)) {
    if (op.points[0].x() == op.points[1].x()) {
      EXPECT_NE(op.penStyle, PenStyle::Dot);
    }
  }
}

// A minutes axis too narrow for a label per minute shows every second (or fifth ...) label,
// with room between them, never an irregular row of labels that touch. A roast lined up on a
// later event can start before charge: the axis keeps whole minutes, and the labels shown
// include charge at 0:00.
TEST_F(ChartPainterTest, CrowdedMinuteLabelsKeepOneStep) {
  struct Case {
    double shift;  // of a second roast; 0 for none
    int width;
    QStringList shown;
  };
  const Case cases[] = {
      {0,
       1200,
       {"0:00", "1:00", "2:00", "3:00", "4:00", "5:00", "6:00", "7:00", "8:00", "9:00", "10:00",
        "11:00", "12:00", "13:00"}},
      {0, 420, {"0:00", "2:00", "4:00", "6:00", "8:00", "10:00", "12:00"}},
      {0, 200, {"0:00", "5:00", "10:00"}},
      {-185,
       1400,
       {"-4:00", "-3:00", "-2:00", "-1:00", "0:00", "1:00", "2:00", "3:00", "4:00", "5:00", "6:00",
        "7:00", "8:00", "9:00", "10:00", "11:00", "12:00"}},
      {-185, 500, {"-4:00", "-2:00", "0:00", "2:00", "4:00", "6:00", "8:00", "10:00", "12:00"}},
      {-185, 240, {"0:00", "5:00", "10:00"}},
  };
  chart.SetAxisXMinutes(true);
  chart.SetAxisXScale(60);
  chart.SetShowLegend(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shift << " " << c.width);
    chart.Clear();
    // A second roast is added only when a shift is given.
    for (int roast = 0; roast < (c.shift != 0 ? 2 : 1); ++roast) {
      TNiceSeries& series = chart.AddSeries(skLine, true);
      // Points every 10 seconds up to 720, i.e. 12 minutes with an axis scale of 60; the second
      // roast's values lie 1 below the first's.
      for (int x = 0; x <= 720; x += 10) series.AddXY(x, {}, {}, 100 + x / 10.0 - roast, x);
      if (roast == 1) series.SetShift(c.shift);
    }
    // The client width alone decides how crowded the minute labels get.
    chart.SetClientSize({c.width, 500});
    Paint();
    const ChartLayout& layout = chart.LayoutResult();
    QStringList shown;
    int previousRight = -1000;
    for (const Op& op : OpsOf(Kind::Text)) {
      if (op.rect.top() != layout.plot.bottom + 4) continue;
      shown << op.text;
      // A thinned row needs at least 6 pixels between labels; a row with a label per minute may
      // pack to 1.
      EXPECT_GE(op.rect.left() - previousRight, c.shown.size() < 14 ? 6 : 1)
          << op.text.toStdString();
      previousRight = op.rect.right();
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(ChartPainterTest, ZeroGridLineIsSolidAndRestartsTheAlternation) {
  chart.SetShowXGrid(false);
  TNiceSeries& series = chart.AddSeries(skLine, true);
  // Values from −50 to 50, so zero falls on an inner Y label.
  series.AddXY(0, {}, {}, -50, 0);
  series.AddXY(0, {}, {}, 50, 1);
  Paint();
  const ChartLayout& layout = chart.LayoutResult();
  std::vector<std::pair<double, Op>> grid;
  for (const Op& op : OpsOf(Kind::Line)) {
    // Only horizontal lines running the full plot width count as Y grid lines.
    if (op.points[0].y() != op.points[1].y() || op.points[0].x() != layout.plot.left ||
        op.points[1].x() != layout.plot.right) {
      continue;
    }
    // The first and last Y labels lie on the frame and get no grid line.
    for (size_t i = 1; i + 1 < layout.yLabels.size(); ++i) {
      if (layout.yLabels[i].py == op.points[0].y()) grid.emplace_back(layout.yLabels[i].value, op);
    }
  }
  ASSERT_EQ(grid.size(), layout.yLabels.size() - 2);
  bool silver = true;
  for (const auto& [value, op] : grid) {
    SCOPED_TRACE(value);
    if (value == 0.0) {
      EXPECT_EQ(op.penStyle, PenStyle::Solid);
      EXPECT_EQ(op.penColor, QColor(Qt::black));
      // After the solid zero line the next dotted line is silver again.
      silver = true;
    } else {
      EXPECT_EQ(op.penStyle, PenStyle::Dot);
      EXPECT_EQ(op.penColor, silver ? QColor(192, 192, 192) : QColor(128, 128, 128));
      silver = !silver;
    }
  }
}

TEST_F(ChartPainterTest, RightAxisRelabelsTheLeftOne) {
  chart.SetAxisYRight(true);
  chart.SetAxisYRightScale(10);
  chart.SetFixedYAxis(250);
  Line();
  // A fixed axis of 250 at this size gives labels 0, 25, ... 250; the right axis shows them
  // divided by the scale of 10, so 25 reads "2.5".
  chart.SetClientSize({800, 600});  // 11 labels of 25
  Paint();
  QStringList right;
  for (const Op& op : OpsOf(Kind::Text)) {
    // Right-axis labels start 4 pixels right of the plot.
    if (op.rect.left() == chart.LayoutResult().plot.right + 4) right << op.text;
  }
  EXPECT_EQ(right.mid(0, 4), QStringList({"0", "2.5", "5", "7.5"}));
  EXPECT_EQ(right.back(), "25");
}

TEST_F(ChartPainterTest, EventMarkersAndSelection) {
  TNiceSeries& dots = chart.AddSeries(skDots, true);
  for (int i = 0; i < 3; ++i) dots.AddXY(i, QString("file%1").arg(i), {}, i, i);
  dots.SetSelectedIndex(1);
  chart.AddMarker(10, 2, "196", "8:00", "FC start", QColor(153, 0, 0), 1, 1);
  Paint();
  // The marker is placed at value 1 and x 1, where it lands in pixels.
  const QPoint at = chart.ValueToPixel(1, 1);
  const auto focus = OpsOf(Kind::FocusRect);
  ASSERT_EQ(focus.size(), 1u);
  // The selected dot, index 1, gets a focus rectangle 2 pixels larger than its own.
  EXPECT_EQ(focus[0].rect, dots.Points()[1].rect.Inflated(2).ToQRect());
  const auto rectangles = OpsOf(Kind::Rectangle);
  const auto bar = std::find_if(rectangles.begin(), rectangles.end(),
                                [](const Op& op) { return op.brush.color == QColor(153, 0, 0); });
  ASSERT_NE(bar, rectangles.end());
  // The marker bar is 5 by 10 pixels, centred on the point.
  EXPECT_EQ(bar->rect, QRect(at.x() - 2, at.y() - 5, 5, 10));
  const auto texts = OpsOf(Kind::Text);
  const auto name =
      std::find_if(texts.begin(), texts.end(), [](const Op& op) { return op.text == "FC start"; });
  ASSERT_NE(name, texts.end());
  EXPECT_TRUE(name->font.bold());
  // The bold event name sits above the bar on the chart's background colour, centred within a
  // pixel.
  EXPECT_LT(name->rect.bottom(), at.y() - 5);
  EXPECT_EQ(name->textBackground, chart.Color());
  EXPECT_NEAR(name->rect.center().x(), at.x(), 1);

  chart.SetSelectionMode(true);
  chart.SelectionMouseDown({100, 100});
  chart.SelectionMouseMove({200, 150});
  Paint();
  // The selection rectangle is drawn last, dotted red and unfilled, so it stays on top.
  const Op& last = surface.Ops().back();
  EXPECT_EQ(last.kind, Kind::Rectangle);
  EXPECT_EQ(last.penColor, QColor(255, 0, 0));
  EXPECT_EQ(last.penStyle, PenStyle::Dot);
  EXPECT_EQ(last.brush.kind, Brush::Kind::None);
}

TEST_F(ChartPainterTest, EmptyChartDrawsFrameAxesAndTitlesOnly) {
  chart.AddSeries(skLine, true);
  chart.SetTitle("Nothing yet");
  Paint();
  // A series without points draws no polyline.
  EXPECT_TRUE(OpsOf(Kind::Polyline).empty());
  QStringList texts;
  for (const Op& op : surface.Ops()) {
    if (op.kind == Kind::Text || op.kind == Kind::TextUp || op.kind == Kind::WrappedText) {
      texts << op.text;
    }
  }
  texts.sort();
  // With no titles set, the axes and the legend show their defaults beside the chart title.
  EXPECT_EQ(texts, QStringList({"Nothing yet", "Series", "X Axis", "Y Axis"}));
  // The first operation fills the whole 800 by 500 client area.
  EXPECT_EQ(surface.Ops().front().kind, Kind::FillRect);
  EXPECT_EQ(surface.Ops().front().rect, QRect(0, 0, 800, 500));
}

TEST_F(ChartPainterTest, TextBoxLinesAreTrimmedInColumns) {
  chart.SetTextBoxCols(2);
  chart.SetTextBoxColor(QColor(255, 255, 225));
  // Three lines in two columns: "a" and "bb" in the first, "c" in the second; padding spaces are
  // trimmed before drawing.
  for (const char* line : {"  a  ", "bb", "c"}) chart.AddText(line);
  Line();
  Paint();
  const ChartLayout& layout = chart.LayoutResult();
  std::vector<Op> lines;
  for (const Op& op : OpsOf(Kind::Text)) {
    if (op.text == "a" || op.text == "bb" || op.text == "c") lines.push_back(op);
  }
  ASSERT_EQ(lines.size(), 3u);
  // Lines start 10 pixels right of and 5 below the box's top left, one textLineHeight apart.
  EXPECT_EQ(lines[0].rect.topLeft(), QPoint(layout.textBox.left + 10, layout.textBox.top + 5));
  EXPECT_EQ(lines[1].rect.topLeft(),
            QPoint(layout.textBox.left + 10, layout.textBox.top + 5 + layout.textLineHeight));
  // The second column starts after the first column's width plus 16 pixels.
  EXPECT_EQ(lines[2].rect.left(), layout.textBox.left + 10 + layout.columnWidths[0] + 16);
}

// Values beyond a fixed axis, bands, phase bars and markers are drawn inside the plot only;
// the frame, axes, legend, text box and note are not clipped, the title only to its lines.
TEST_F(ChartPainterTest, SeriesBandsAndMarkersAreClippedToThePlot) {
  chart.SetFixedYAxis(250);
  chart.SetTitle("Title");
  chart.SetNote("note");
  chart.AddText("summary");
  chart.AddSeries(skPhaseBar, false).AddXY(0, "dry", "5", 0, 300);
  TNiceSeries& hot = chart.AddSeries(skLine, true);
  // Values rise to 480, past the fixed top of 250; the smooth series falls to −100, below zero.
  for (int x = 0; x <= 600; x += 60) hot.AddXY(0, {}, {}, 180 + x / 2.0, x);  // up to 480
  TNiceSeries& smooth = chart.AddSeries(skSmooth, true);
  for (int x = 0; x <= 600; x += 60) smooth.AddXY(0, {}, {}, 100 - x / 3.0, x);  // to -100
  chart.AddSeries(skBand, true).AddXY(0, {}, {}, 5, 650);
  chart.AddMarker(10, 2, "230°C", "9:00", "FC start", QColor(153, 0, 0), 240, 540);
  Paint();
  const QRect plot = chart.LayoutResult().plot.ToQRect();
  int clipped = 0;
  for (const Op& op : surface.Ops()) {
    // Curve strokes are told apart by pen: solid, at most 2 pixels wide and not black, unlike
    // frame and grid lines.
    const bool seriesOp =
        op.kind == Kind::Polyline || op.kind == Kind::Line
            ? op.penColor != QColor(Qt::black) && op.penWidth <= 2 && op.penStyle == PenStyle::Solid
            : false;
    // Marker texts and bar, phase-bar text and band fill must all be cut to the plot rectangle.
    if (op.text == "FC start" || op.text == "9:00" || op.text == "dry" ||
        (op.kind == Kind::Rectangle && op.brush.color == QColor(153, 0, 0)) ||
        (op.kind == Kind::FillRect && op.brush.color == BandColors(0)[4])) {
      SCOPED_TRACE(op.text.toStdString());
      EXPECT_EQ(op.clip, plot);
      ++clipped;
    } else if (op.text == "Title") {
      EXPECT_EQ(op.clip, chart.LayoutResult().title.ToQRect());  // cut to its lines
    } else if (op.text == "note" || op.text == "summary" || op.text == "250" ||
               op.text == "Series" || op.kind == Kind::TextUp) {
      SCOPED_TRACE(op.text.toStdString());
      EXPECT_FALSE(op.clip.has_value());
    }
    // Lines of the curves and the spline, but not the legend swatches.
    if (seriesOp && !chart.LayoutResult().legend.ToQRect().contains(op.points.front())) {
      EXPECT_EQ(op.clip, plot);
      ++clipped;
    }
  }
  // At least seven clipped operations guards against the loop matching almost nothing.
  EXPECT_GE(clipped, 7);
  // Nothing stays clipped after the chart is painted.
  surface.Line({0, 0}, {1, 1});
  EXPECT_FALSE(surface.Ops().back().clip.has_value());
}

TEST(HatchBitmaps, SixteenPatterns) {
  EXPECT_STREQ(Hatch(0).name, "BRUSH01");
  EXPECT_STREQ(Hatch(15).name, "BRUSH16");
  // Indices wrap every 16, so 16 names the same pattern as 0.
  EXPECT_EQ(Hatch(16).name, Hatch(0).name);
  EXPECT_EQ(Hatch(10).size, 6);
  EXPECT_EQ(Hatch(10).rows[1], 0x6C);
  // Pattern 10 is 6 rows high; all others are 8.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Hatch(i).size, i == 10 ? 6 : 8) << i;
}

}  // namespace
}  // namespace kavrilo::chart
