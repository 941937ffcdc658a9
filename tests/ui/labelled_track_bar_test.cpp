/*
 * Tests TLabelledTrackBar, a slider with labels for its minimum, maximum and current value. The
 * value label carries the unit after a space when one is set. Values outside the range are
 * clamped, and valueChanged reports only real changes.
 */
#include "ui/widgets/labelled_track_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace kavrilo::ui {
namespace {

// Values outside the range are clamped into it: 99 in 1 to 10 shows 10, and -5 in 0 to 60 shows "0
// s".
TEST(LabelledTrackBar, LabelsFollowRangeValueAndUnit) {
  const struct {
    const char* name;
    int minimum, maximum, value;
    const char* unit;
    const char* minText;
    const char* maxText;
    const char* valueText;
  } cases[] = {
      {"rating", 0, 10, 7, "", "0", "10", "7"},
      {"ignored settings", 0, 10, 3, "s", "0", "10", "3 s"},
      {"missing data", 0, 60, 45, "s", "0", "60", "45 s"},
      {"exchange speed", 1, 10, 10, "", "1", "10", "10"},
      {"sample rate", 1, 2, 2, "samples per second", "1", "2", "2 samples per second"},
      {"value above the range is clamped", 1, 10, 99, "", "1", "10", "10"},
      {"value below the range is clamped", 0, 60, -5, "s", "0", "60", "0 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLabelledTrackBar bar;
    bar.SetUnit(QString::fromUtf8(c.unit));
    bar.SetRange(c.minimum, c.maximum);
    bar.SetValue(c.value);
    EXPECT_EQ(bar.MinimumLabel()->text(), c.minText);
    EXPECT_EQ(bar.MaximumLabel()->text(), c.maxText);
    EXPECT_EQ(bar.ValueLabel()->text(), c.valueText);
    // The expected number is the first space-separated word of the expected label.
    EXPECT_EQ(bar.Value(), QString::fromUtf8(c.valueText).section(' ', 0, 0).toInt());
  }
}

// Narrowing the range below the value moves it to the new maximum and reports that once, with 10.
TEST(LabelledTrackBar, NarrowingTheRangeMovesTheValueAndItsLabel) {
  TLabelledTrackBar bar(0, 60);
  bar.SetValue(45);
  QSignalSpy changed(&bar, &TLabelledTrackBar::valueChanged);
  bar.SetRange(0, 10);
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(bar.ValueLabel()->text(), "10");
  EXPECT_EQ(bar.MaximumLabel()->text(), "10");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 10);
}

TEST(LabelledTrackBar, KeyboardMovesTheValueAndReportsIt) {
  TLabelledTrackBar bar(1, 10);
  bar.SetValue(5);
  // Shown and exposed, so key presses reach the slider.
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QSignalSpy changed(&bar, &TLabelledTrackBar::valueChanged);
  // Right moves 5 to 6 and End jumps to 10; a Right at the maximum reports nothing, giving two
  // reports.
  QTest::keyClick(bar.Slider(), Qt::Key_Right);
  QTest::keyClick(bar.Slider(), Qt::Key_End);
  QTest::keyClick(bar.Slider(), Qt::Key_Right);  // already at the end: no report
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 6);
  EXPECT_EQ(changed.at(1).at(0).toInt(), 10);
  EXPECT_EQ(bar.ValueLabel()->text(), "10");
}

}  // namespace
}  // namespace kavrilo::ui
