/*
 * Checks that TCaptionBar paints a gradient from its colour to the lighter shade GradientEndColor
 * gives, draws its caption in the chosen text colour and reports only left clicks. The helpers
 * compare colours channel by channel and count matching pixels in a grabbed image.
 */
#include "ui/widgets/caption_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

namespace kavrilo::ui {
namespace {

// Alpha is ignored; each of red, green and blue must lie within the tolerance.
bool Near(const QColor& a, const QColor& b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

int Lightness(const QColor& c) {
  return c.red() + c.green() + c.blue();
}

// The wide tolerance of 40 lets anti-aliased glyph edges count as the text colour.
int CountNear(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += Near(image.pixelColor(x, y), color, 40);
  return count;
}

TEST(GradientEndColor, IsALighterShadeOfTheSameColour) {
  for (const QColor& color : {QColor(132, 85, 15), QColor(239, 128, 22), QColor(231, 64, 0),
                              QColor(0, 0, 0), QColor(255, 255, 255)}) {
    SCOPED_TRACE(color.name().toStdString());
    const QColor end = GradientEndColor(color);
    EXPECT_GE(end.red(), color.red());
    EXPECT_GE(end.green(), color.green());
    EXPECT_GE(end.blue(), color.blue());
    // White already sums to 765 and cannot get lighter.
    if (color != Qt::white) {
      EXPECT_GT(Lightness(end), Lightness(color) + 60);
    }
    // Still recognisably its colour: the strongest channel stays the strongest.
    if (color.red() > color.blue()) {
      EXPECT_GT(end.red(), end.blue());
    }
  }
}

TEST(CaptionBar, PaintsAGradientFromItsColourToALighterShade) {
  const QColor brown(132, 85, 15);
  TCaptionBar bar(QString(), brown);
  bar.resize(300, 22);
  const QImage image = bar.grab().toImage();
  // Pixels one in from each end, on the middle row of the 22-high bar, avoid the edges.
  const QColor left = image.pixelColor(1, 11);
  const QColor right = image.pixelColor(298, 11);
  EXPECT_TRUE(Near(left, brown)) << left.name().toStdString();
  EXPECT_TRUE(Near(right, GradientEndColor(brown))) << right.name().toStdString();
  EXPECT_GT(Lightness(right), Lightness(left) + 60);
}

TEST(CaptionBar, CaptionIsPaintedInTheTextColour) {
  TCaptionBar bar(QStringLiteral("Roasting profile"), QColor(132, 85, 15));
  bar.resize(300, bar.sizeHint().height());
  // Before SetTextColor is called, the caption is drawn in kCream.
  EXPECT_GT(CountNear(bar.grab().toImage(), TCaptionBar::kCream), 10);
  bar.SetTextColor(QColor(0, 0, 255));
  const QImage blue = bar.grab().toImage();
  EXPECT_EQ(CountNear(blue, TCaptionBar::kCream), 0);
  EXPECT_GT(CountNear(blue, QColor(0, 0, 255)), 10);
  // An empty caption leaves no text pixels at all.
  bar.SetCaption(QString());
  EXPECT_EQ(CountNear(bar.grab().toImage(), QColor(0, 0, 255)), 0);
}

TEST(CaptionBar, LeftClickIsReported) {
  TCaptionBar bar(QStringLiteral("Comments"), QColor(239, 128, 22));
  bar.resize(200, 20);
  bar.show();
  // The window must be exposed before the synthesized presses reach it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QSignalSpy clicked(&bar, &TCaptionBar::clicked);
  QTest::mousePress(&bar, Qt::RightButton, {}, QPoint(50, 10));
  EXPECT_EQ(clicked.count(), 0);
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 10));
  EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace kavrilo::ui
