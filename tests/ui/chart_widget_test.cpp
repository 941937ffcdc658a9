/*
 * Drives a ChartWidget shown at 640 by 400 through real Qt events and grabs of its rendering. The
 * tests check that its chart follows the widget's size, that it redraws only when the chart or the
 * size changes, that the owner hears of mouse presses, moves and releases around a selection, and
 * that it zooms, pans and resets. Each test's fixture shows the widget and waits for exposure
 * before any layout or pixel is read. AddLine fills one thick-line series inside a
 * BeginUpdate/EndUpdate pair, and the checks then read the series' pixel positions, LayoutResult,
 * ZoomX and ZoomY from the widget's chart.
 */
#include "ui/chart_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <string>

namespace kavrilo::ui {
namespace {

using chart::TNiceSeries;

class ChartWidgetTest : public ::testing::Test {
 protected:
  // The chart's client size and pixel positions are read by every test, so the window must be
  // exposed first; an ASSERT here stops the test if exposure times out.
  void SetUp() override {
    widget.resize(640, 400);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }

  // Adds eleven points, the last argument stepping 0, 10, ..., 100, inside one
  // BeginUpdate/EndUpdate pair so the chart takes the whole batch at once; callers keep the
  // returned reference to read the series' pixels.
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
  // The midpoint of the pixels of points 4 and 5 lies on the drawn segment between them, and with
  // markers off nothing else covers it, so its colour is the line's own.
  const QPoint middle = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  const QImage picture = widget.grab().toImage();
  EXPECT_EQ(picture.pixelColor(middle), QColor(0, 0, 160));
  widget.Chart().SetMonochrome(true);
  // Switching the chart to monochrome repaints the widget without any other call, and the same
  // pixel turns black.
  EXPECT_EQ(widget.grab().toImage().pixelColor(middle), QColor(Qt::black));

  widget.resize(500, 300);
  // Resizing the widget lays the chart out again at the new width.
  EXPECT_EQ(widget.Chart().LayoutResult().width, 500);
}

TEST_F(ChartWidgetTest, RepaintsTheChartOnlyWhenItOrTheSizeChanges) {
  widget.Chart().SetShowMarkers(false);
  const TNiceSeries& series = AddLine();
  const QPoint middle = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  // Grabbing forces a paint, so the chart has been drawn at least once before the count is taken.
  widget.grab();
  const int drawn = widget.ChartPaintCount();
  EXPECT_GE(drawn, 1);

  // The mouse moving over the chart (and the readout labels over it) only blits the picture.
  QTest::mouseMove(&widget, middle);
  // A forced repaint after the move proves that a widget paint alone does not draw the chart
  // again: the count stays the same and the pixel keeps its colour from the stored picture.
  widget.repaint();
  const QImage again = widget.grab().toImage();
  EXPECT_EQ(widget.ChartPaintCount(), drawn);
  EXPECT_EQ(again.pixelColor(middle), QColor(0, 0, 160));

  widget.Chart().SetMonochrome(true);
  EXPECT_EQ(widget.grab().toImage().pixelColor(middle), QColor(Qt::black));
  // A change to the chart costs exactly one more chart paint.
  EXPECT_EQ(widget.ChartPaintCount(), drawn + 1);

  widget.resize(500, 300);
  const QImage resized = widget.grab().toImage();
  EXPECT_EQ(widget.ChartPaintCount(), drawn + 2);
  // The resize moves the series' pixels, so the midpoint is read again instead of reusing the old
  // one.
  const QPoint moved = (series.Pixels()[4] + series.Pixels()[5]) / 2;
  EXPECT_EQ(resized.pixelColor(moved), QColor(Qt::black));
}

TEST_F(ChartWidgetTest, OwnerSeesMouseAroundTheSelection) {
  AddLine();
  std::string order;
  QObject::connect(&widget, &ChartWidget::MouseDown, [&](Qt::MouseButton, auto, QPoint) {
    order += "down ";
    // Turning selection mode on inside the press handler makes this same press start the selection
    // drag.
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
  // Only the start is compared: the drag may report more than one move before the release.
  EXPECT_EQ(order.substr(0, 10), "down move ");
  EXPECT_EQ(order.substr(order.size() - 2), "up");
  // The selected range lies within about one unit of 20 and 70, which are the second arguments
  // given to ValueToPixel for the two drag ends.
  EXPECT_NEAR(widget.Chart().SelectedX().min, 20, 1.0);
  EXPECT_NEAR(widget.Chart().SelectedX().max, 70, 1.0);
  // Once the release is handled, no selection rectangle is left to draw.
  EXPECT_FALSE(widget.Chart().SelectionRect());
}

// Zoom and pan as the mouse and keyboard drive them: the wheel narrows the time axis (with
// Ctrl the values), the middle button or Shift with the left one drags, a double click, Home
// and the mark's button show everything again.
TEST_F(ChartWidgetTest, ZoomsPansAndResetsWithTheMouseAndKeys) {
  widget.SetZoomEnabled(true);
  chart::TNiceChart& c = widget.Chart();
  TNiceSeries& series = c.AddSeries(chart::skLine, true);
  c.BeginUpdate();
  // Eleven points, x from 0 to 600 in steps of 60 with x / 6 as the other value, so 0 to 100.
  for (int x = 0; x <= 600; x += 60) series.AddXY(0, {}, {}, x / 6.0, x);
  c.EndUpdate();
  int downs = 0;
  QObject::connect(&widget, &ChartWidget::MouseDown, [&] { ++downs; });
  QWidget* mark = widget.ZoomMark();
  ASSERT_TRUE(mark);
  EXPECT_FALSE(mark->isVisible());

  const chart::PixelRect plot = c.LayoutResult().plot;
  const QPoint middle((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  // A notch is 120 units of angle; a positive count turns the wheel forward, which zooms in, and a
  // negative one zooms out.
  auto wheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(middle, widget.mapToGlobal(middle), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
  };
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
  };
  // Gives 0 when there is no range, so a missing zoom compares as zero width.
  auto width = [](const std::optional<chart::Interval>& range) {
    return range ? range->max - range->min : 0.0;
  };

  const double unzoomed = width(c.LayoutResult().visibleX);
  double x = 0, y = 0;
  ASSERT_TRUE(c.PixelToValue(middle.x(), middle.y(), x, y));
  wheel(1, Qt::NoModifier);
  EXPECT_NEAR(width(c.ZoomX()), 0.8 * unzoomed, 1e-9);
  EXPECT_FALSE(c.ZoomY());
  double after = 0;
  ASSERT_TRUE(c.PixelToValue(middle.x(), middle.y(), after, y));
  // The tolerance is two pixels' worth of time at the new zoom.
  EXPECT_NEAR(after, x, 2 * width(c.ZoomX()) / plot.Width()) << "the time under the mouse stays";
  EXPECT_TRUE(mark->isVisible());
  // Two notches with Ctrl narrow the values axis (0 to 120 unzoomed) to 0.8 * 0.8 of it.
  const double values = width(c.LayoutResult().visibleY);
  wheel(2, Qt::ControlModifier);
  ASSERT_TRUE(c.ZoomY());
  EXPECT_NEAR(width(c.ZoomY()), 0.64 * values, 1e-9);

  // Dragging 40 pixels to the right with the middle button shows earlier times.
  const chart::Interval before = *c.ZoomX();
  // The zoomed values have labels of another width: the plot is measured again.
  const double perPixel = width(c.ZoomX()) / c.LayoutResult().plot.Width();
  mouse(QEvent::MouseButtonPress, middle, Qt::MiddleButton, Qt::MiddleButton);
  mouse(QEvent::MouseMove, middle + QPoint(40, 0), Qt::NoButton, Qt::MiddleButton);
  mouse(QEvent::MouseButtonRelease, middle + QPoint(40, 0), Qt::MiddleButton, Qt::NoButton);
  // Moving the mouse 40 pixels right moves the visible range 40 pixels' worth towards earlier
  // times.
  EXPECT_NEAR(c.ZoomX()->min, before.min - 40 * perPixel, 1e-6);
  // And with Shift and the left button, which then is no click for the owner's readout.
  const chart::Interval panned = *c.ZoomX();
  mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseMove, middle - QPoint(20, 0), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, middle - QPoint(20, 0), Qt::LeftButton, Qt::NoButton,
        Qt::ShiftModifier);
  // Moving 20 pixels left moves the range 20 pixels' worth towards later times.
  EXPECT_NEAR(c.ZoomX()->min, panned.min + 20 * perPixel, 1e-6);
  // Neither the middle-button drag nor the Shift drag reached the owner's MouseDown.
  EXPECT_EQ(downs, 0);
  mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(downs, 1) << "a plain left click still reaches the owner";

  mouse(QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(c.Zoomed());
  EXPECT_FALSE(mark->isVisible());
  // Compared exactly: after the reset the layout goes back to the same range it had before any
  // zoom.
  EXPECT_EQ(c.LayoutResult().visibleX.max - c.LayoutResult().visibleX.min, unzoomed);

  wheel(1, Qt::NoModifier);
  ASSERT_TRUE(c.Zoomed());
  QTest::keyClick(&widget, Qt::Key_Home);
  EXPECT_FALSE(c.Zoomed());

  wheel(3, Qt::NoModifier);
  ASSERT_TRUE(mark->isVisible());
  auto* reset = mark->findChild<QToolButton*>(QStringLiteral("resetZoom"));
  ASSERT_TRUE(reset);
  reset->click();
  EXPECT_FALSE(c.Zoomed());
  EXPECT_FALSE(mark->isVisible());
  // Widening never goes beyond everything.
  wheel(-3, Qt::NoModifier);
  EXPECT_FALSE(c.Zoomed());
}

}  // namespace
}  // namespace kavrilo::ui
