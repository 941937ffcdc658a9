/*
 * Checks KeptInside, which shifts a rectangle onto an area, and TAlphaHintWindow, which shows text
 * beside a point or in a given rectangle and keeps itself on screen.
 */
#include "ui/widgets/alpha_hint_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace kavrilo::ui {
namespace {

// The rectangle moves by its overflow: 900 + 200 passes 1000 by 100, giving left 800. One wider
// than the area lines its left edge up with the area's.
TEST(KeptInside, MovesTheRectangleOntoTheArea) {
  const QRect area(0, 0, 1000, 800);
  const struct {
    const char* name;
    QRect rect;
    QRect expected;
  } cases[] = {
      {"inside stays", {100, 100, 200, 50}, {100, 100, 200, 50}},
      {"past the right edge", {900, 100, 200, 50}, {800, 100, 200, 50}},
      {"past the bottom", {100, 780, 200, 50}, {100, 750, 200, 50}},
      {"above the top", {100, -20, 200, 50}, {100, 0, 200, 50}},
      {"too wide keeps its left edge on the area", {500, 100, 1200, 50}, {0, 100, 1200, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeptInside(c.rect, area), c.expected);
  }
}

TEST(AlphaHintWindow, ShowsTheTextNextToThePointAndHides) {
  TAlphaHintWindow hint;
  EXPECT_FALSE(hint.isVisible());
  const QPoint anchor(200, 300);
  // A carriage return in the text is shown as a line break. The window starts at the anchor's x,
  // with its height spanning the anchor's y.
  hint.ShowAt(anchor, QStringLiteral("Kenya AA 250 g\rRating: 7"));
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.Text(), QStringLiteral("Kenya AA 250 g\nRating: 7"));
  EXPECT_EQ(hint.geometry().left(), anchor.x());
  EXPECT_LT(hint.geometry().top(), anchor.y());
  EXPECT_GT(hint.geometry().bottom(), anchor.y());
  EXPECT_GT(hint.height(), 2 * hint.fontMetrics().height());

  hint.Hide();
  EXPECT_FALSE(hint.isVisible());
}

TEST(AlphaHintWindow, TakesTheGivenPlaceGrownForItsBorderAndStaysOnScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  TAlphaHintWindow hint;
  hint.ShowAt(QRect(100, 275, 180, 48), QStringLiteral("one\ntwo"));
  // A given height of 48 becomes 52 to make room for the border. Near the screen edge, the right
  // side is pinned to the screen's.
  EXPECT_EQ(hint.geometry(), QRect(100, 275, 180, 52));
  hint.ShowAt(QRect(screen.right() - 50, 275, 180, 48), QStringLiteral("near the edge"));
  EXPECT_EQ(hint.geometry().right(), screen.right());
  EXPECT_EQ(hint.Text(), QStringLiteral("near the edge"));
}

}  // namespace
}  // namespace kavrilo::ui
