/*
 * Tests the recent-names history. WithNewestFirst, the list rule, is checked on its own, then
 * THistoryComboBox, which keeps its items by that rule: its size limit, removal of duplicates and
 * blanks, copying items between boxes, and typed text that is not added.
 */
#include "ui/widgets/history_combo_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace kavrilo::ui {
namespace {

// Names are compared with letter case. A known name moves to the front, so a full list loses only
// when the name is new. Empty text only removes blanks and duplicates, and the limit also cuts a
// stored list that is too long.
TEST(WithNewestFirst, PutsTheTextFirstWithoutCopiesAndWithinTheLimit) {
  const QStringList nine{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const struct {
    const char* name;
    QStringList history;
    QString text;
    int limit;
    QStringList expected;
  } cases[] = {
      {"into an empty history", {}, "Anna", 9, {"Anna"}},
      {"new name goes first", {"Bo", "Cy"}, "Anna", 9, {"Anna", "Bo", "Cy"}},
      {"known name moves up", {"Bo", "Anna", "Cy"}, "Anna", 9, {"Anna", "Bo", "Cy"}},
      {"first stays first", {"Anna", "Bo"}, "Anna", 9, {"Anna", "Bo"}},
      {"letter case makes another name", {"anna", "Bo"}, "Anna", 9, {"Anna", "anna", "Bo"}},
      {"oldest falls off a full list",
       nine,
       "new",
       9,
       {"new", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {"moving up in a full list loses nothing",
       nine,
       "9",
       9,
       {"9", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {"empty text only cleans", {"Bo", "", "Bo", "Cy"}, "", 9, {"Bo", "Cy"}},
      {"over-long stored list is cut", nine, "", 3, {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithNewestFirst(c.history, c.text, c.limit), c.expected);
  }
}

// The default size is 9. After adding 1 to 11, names 1 and 2 have dropped off. Adding 5 again
// moves it to the front without losing 3, and it becomes the current text. Adding empty text
// changes nothing.
TEST(HistoryComboBox, KeepsTheNineMostRecentNamesNewestFirst) {
  THistoryComboBox box;
  EXPECT_EQ(box.HistorySize(), 9);
  for (int i = 1; i <= 11; ++i) box.AddToHistory(QStringLiteral("Roaster %1").arg(i));
  box.AddToHistory(QStringLiteral("Roaster 5"));
  const QStringList expected{"Roaster 5", "Roaster 11", "Roaster 10", "Roaster 9", "Roaster 8",
                             "Roaster 7", "Roaster 6",  "Roaster 4",  "Roaster 3"};
  EXPECT_EQ(box.Items(), expected);
  EXPECT_EQ(box.currentText(), "Roaster 5");
  box.AddToHistory(QString());
  EXPECT_EQ(box.Items(), expected);
}

TEST(HistoryComboBox, ItemsRoundTripThroughAnotherBox) {
  THistoryComboBox first;
  // Duplicates keep their first place and blanks are dropped.
  first.SetItems({"Cy", "Bo", "Cy", "", "Anna"});
  EXPECT_EQ(first.Items(), QStringList({"Cy", "Bo", "Anna"}));
  THistoryComboBox second;
  second.SetItems(first.Items());
  EXPECT_EQ(second.Items(), first.Items());
}

// Typing and Return leave the items alone. Replacing the items keeps the typed text, and with size
// 1 adding it leaves only that name.
TEST(HistoryComboBox, TypedTextSurvivesAReloadAndEnterAddsNothing) {
  THistoryComboBox box;
  box.SetItems({"Bo", "Cy"});
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  box.lineEdit()->clear();
  QTest::keyClicks(box.lineEdit(), QStringLiteral("Dee"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.Items(), QStringList({"Bo", "Cy"}));
  box.SetItems({"Anna"});
  EXPECT_EQ(box.currentText(), "Dee");
  box.SetHistorySize(1);
  box.AddToHistory(box.currentText());
  EXPECT_EQ(box.Items(), QStringList({"Dee"}));
}

}  // namespace
}  // namespace kavrilo::ui
