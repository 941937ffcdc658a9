// Renders charts through the QPainter surface and checks colours at known pixels. Set
// KAVRILO_CHART_PNG to a folder to keep the pictures for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "chart/chart_colors.h"
#include "chart/chart_export.h"
#include "chart/nice_chart.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

void Keep(const QImage& image, const char* name) {
  const QString folder = qEnvironmentVariable("KAVRILO_CHART_PNG");
  if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name)));
}

QColor At(const QImage& image, QPoint p) {
  return image.pixelColor(p);
}

// True when the colour occurs within one pixel of p: a one-pixel line may fall either side.
bool Near(const QImage& image, QPoint p, QColor color) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (image.pixelColor(p + QPoint(dx, dy)) == color) return true;
    }
  }
  return false;
}

QPoint Inside(const PixelRect& r) {
  return {r.left + 3, r.bottom - 3};
}

class ChartImageTest : public ::testing::Test {
 protected:
  void Render() {
    image = RenderToImage(chart);
    chart.Layout(image.width(), image.height());  // the layout the image was painted with
  }
  TNiceChart chart;
  QImage image;
};

TEST_F(ChartImageTest, EveryKindInItsColours) {
  testing::FillEveryKind(chart);
  Render();
  Keep(image, "every_kind.png");
  ASSERT_EQ(image.size(), QSize(900, 600));
  const ChartLayout& layout = chart.LayoutResult();
  TNiceSeries& bars = chart.Series(0);
  TNiceSeries& line = chart.Series(1);
  TNiceSeries& band = chart.Series(2);
  TNiceSeries& smooth = chart.Series(3);
  TNiceSeries& thick = chart.Series(4);
  TNiceSeries& phase = chart.Series(5);
  TNiceSeries& dots = chart.Series(6);

  EXPECT_EQ(At(image, {3, 3}), QColor(Qt::white));
  EXPECT_EQ(At(image, {layout.legend.left, layout.legend.top + 5}), QColor(Qt::black));
  EXPECT_EQ(At(image, Inside(layout.textBox)), QColor(255, 255, 225));

  for (const TChartPoint& p : bars.Points()) {
    EXPECT_EQ(At(image, {(p.rect.left + p.rect.right) / 2, p.rect.top + 3}), QColor(0, 0, 160));
  }
  const auto grey = BandColors(0);
  for (const TChartPoint& p : band.Points()) {
    EXPECT_EQ(At(image, Inside(p.rect)), grey[static_cast<int>(p.Y) - 1]) << p.X;
  }
  const QColor phaseFills[] = {{214, 252, 203}, {254, 250, 199}, {227, 207, 198}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(image, Inside(phase.Points()[i].rect)), phaseFills[i]);
  for (const TChartPoint& p : dots.Points()) EXPECT_EQ(At(image, {p.px, p.py}), QColor(255, 0, 0));

  // Lines between their markers: the midpoint of a segment carries the series colour.
  auto midpoint = [](const TNiceSeries& s, int i) {
    return (s.Pixels()[i] + s.Pixels()[i + 1]) / 2;
  };
  EXPECT_TRUE(Near(image, midpoint(line, 0), QColor(223, 0, 0)));
  EXPECT_TRUE(Near(image, midpoint(thick, 1), QColor(0, 128, 0)));
  const SplinePoint curve = smooth.Spline().Value(2.5 / 10);
  EXPECT_TRUE(Near(image, QPoint(qRound(curve.x), qRound(curve.y)), QColor(0, 255, 0)));
  // Markers of line series are white inside.
  EXPECT_EQ(At(image, line.Pixels()[3]), QColor(Qt::white));

  const TEventMarker& fc = chart.Markers()[0];
  EXPECT_EQ(At(image, {fc.px, fc.py}), QColor(153, 0, 0));
}

TEST_F(ChartImageTest, MonochromeBarsShowTheirHatch) {
  testing::FillEveryKind(chart);
  chart.SetMonochrome(true);
  Render();
  Keep(image, "monochrome.png");
  const HatchBitmap& hatch = Hatch(0);  // the bar series is first in the list
  const PixelRect bar = chart.Series(0).Points()[3].rect;
  int checked = 0;
  // The band series covers the bottom 19 pixels of the bars; look above it.
  for (int y = bar.top + 2; y < bar.bottom - 22; ++y) {
    for (int x = bar.left + 2; x < bar.right - 2; ++x) {
      const bool white = (hatch.rows[y % 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(At(image, {x, y}), white ? QColor(Qt::white) : QColor(Qt::black)) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(Near(image, (chart.Series(1).Pixels()[0] + chart.Series(1).Pixels()[1]) / 2,
                   QColor(Qt::black)));
}

TEST_F(ChartImageTest, RoastChartAgainstTime) {
  testing::FillRoast(chart, 3);
  Render();
  Keep(image, "roast.png");
  const ChartLayout& layout = chart.LayoutResult();
  EXPECT_EQ(layout.xLabels.front().text, "0:00");
  EXPECT_EQ(layout.xLabels.back().text, "16:00");
  // The lowest band sits on the zero row in the drum-speed gradient.
  const TNiceSeries& drumSpeed = chart.Series(6);
  ASSERT_EQ(drumSpeed.Kind(), skBand);
  const TChartPoint& box = drumSpeed.Points()[0];
  EXPECT_EQ(box.rect.bottom, chart.ValueToPixel(0, 0).y());
  EXPECT_EQ(At(image, Inside(box.rect)), BandColors(0)[static_cast<int>(box.Y) - 1]);
}

TEST_F(ChartImageTest, ExportHoldsATallLegend) {
  for (int i = 0; i < 14; ++i) {
    TNiceSeries& series = chart.AddSeries(skLine, true);
    series.SetTitle(QString("Series %1").arg(i));
    series.AddXY(0, {}, {}, i, 0);
    series.AddXY(0, {}, {}, i + 1, 10);
  }
  chart.SetClientSize({300, 200});
  const int legendBottom = chart.LayoutResult().legend.bottom;
  ASSERT_GT(legendBottom, 200);
  Render();
  EXPECT_EQ(image.height(), legendBottom + 20);
  EXPECT_GE(chart.LayoutResult().plot.Width(), chart.LayoutResult().plot.Height());
  EXPECT_EQ(chart.LayoutResult().legend.bottom + 20, image.height());
  // The window's own layout is back after the export.
  EXPECT_EQ(ExportSize(chart), image.size());
  chart.Changed();
  EXPECT_EQ(chart.LayoutResult().height, 200);
}

}  // namespace
}  // namespace kavrilo::chart
