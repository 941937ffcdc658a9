#include "ui/chart_widget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <string>

namespace kavrilo::ui {
namespace {

using chart::TNiceSeries;

class ChartWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(640, 400);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }

  TNiceSeries& AddLine() {
    TNiceSeries& series = widget.Chart().AddSeries(chart::skThickLine, true);
    widget.Chart().BeginUpdate();
    for (int x = 0; x <= 10; ++x) series.AddXY(0, {}, {}, 50, x * 10);
    widget.Chart().EndUpdate();
    return series;
  }

  ChartWidget widget;
};

TEST_F(ChartWidgetTest, FollowsItsSizeAndRepaintsOnChange) {
  EXPECT_EQ(widget.Chart().ClientSize(), QSize(640, 400));
  EXPECT_EQ(widget.Chart().LayoutResult().width, 640);
  widget.Chart().SetShowMarkers(false);
  const TNiceSeries& series = AddLine();
  const QPoint middle = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  const QImage picture = widget.grab().toImage();
  EXPECT_EQ(picture.pixelColor(middle), QColor(0, 0, 160));
  widget.Chart().SetMonochrome(true);
  EXPECT_EQ(widget.grab().toImage().pixelColor(middle), QColor(Qt::black));

  widget.resize(500, 300);
  EXPECT_EQ(widget.Chart().LayoutResult().width, 500);
}

TEST_F(ChartWidgetTest, RepaintsTheChartOnlyWhenItOrTheSizeChanges) {
  widget.Chart().SetShowMarkers(false);
  const TNiceSeries& series = AddLine();
  const QPoint middle = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  widget.grab();
  const int drawn = widget.ChartPaintCount();
  EXPECT_GE(drawn, 1);

  // The mouse moving over the chart (and the readout labels over it) only blits the picture.
  QTest::mouseMove(&widget, middle);
  widget.repaint();
  const QImage again = widget.grab().toImage();
  EXPECT_EQ(widget.ChartPaintCount(), drawn);
  EXPECT_EQ(again.pixelColor(middle), QColor(0, 0, 160));

  widget.Chart().SetMonochrome(true);
  EXPECT_EQ(widget.grab().toImage().pixelColor(middle), QColor(Qt::black));
  EXPECT_EQ(widget.ChartPaintCount(), drawn + 1);

  widget.resize(500, 300);
  const QImage resized = widget.grab().toImage();
  EXPECT_EQ(widget.ChartPaintCount(), drawn + 2);
  const QPoint moved = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  EXPECT_EQ(resized.pixelColor(moved), QColor(Qt::black));
}

TEST_F(ChartWidgetTest, OwnerSeesMouseAroundTheSelection) {
  AddLine();
  std::string order;
  QObject::connect(&widget, &ChartWidget::MouseDown, [&](Qt::MouseButton, auto, QPoint) {
    order += "down ";
    widget.Chart().SetSelectionMode(true);
  });
  QObject::connect(&widget, &ChartWidget::MouseMove, [&](auto, auto, QPoint) { order += "move "; });
  QObject::connect(&widget, &ChartWidget::MouseUp, [&](Qt::MouseButton, auto, QPoint) {
    // The selection is already stored when the owner hears of the release.
    order += widget.Chart().SelectedX().IsEmpty() ? "up-empty" : "up";
    widget.Chart().SetSelectionMode(false);
  });
  const QPoint from = widget.Chart().ValueToPixel(40, 20);
  const QPoint to = widget.Chart().ValueToPixel(60, 70);
  QTest::mousePress(&widget, Qt::LeftButton, {}, from);
  QTest::mouseMove(&widget, to);
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
  EXPECT_EQ(order.substr(0, 10), "down move ");
  EXPECT_EQ(order.substr(order.size() - 2), "up");
  EXPECT_NEAR(widget.Chart().SelectedX().min, 20, 1.0);
  EXPECT_NEAR(widget.Chart().SelectedX().max, 70, 1.0);
  EXPECT_FALSE(widget.Chart().SelectionRect());
}

}  // namespace
}  // namespace kavrilo::ui
