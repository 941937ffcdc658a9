/*
 * Drives TPathBar as a user would: setting folders, clicking crumbs, opening the subfolder, places
 * and overflow menus, and typing a path or a key shortcut. The fixture builds Roasts/2024/Kenya
 * and Roasts/2023 in a temporary folder and shows a wide bar before each test. Crumbs are found
 * among the bar's QToolButtons by tooltip and arrow type. Menus are read after emitting their
 * aboutToShow signal. Changes are counted with a QSignalSpy on folderChanged.
 */
#include "ui/widgets/path_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "widgets_test_support.h"

namespace kavrilo::ui {
namespace {

class PathBarTest : public ::testing::Test {
 protected:
  // Roasts gets two subfolders, 2023 and 2024, and nested lies three levels below the temporary
  // folder.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    nested = dir.path() + QStringLiteral("/Roasts/2024/Kenya");
    ASSERT_TRUE(QDir().mkpath(nested));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Roasts/2023")));
    bar.resize(2000, 30);  // wide enough for every crumb of a temporary folder
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }

  // The crumbs the user can see, as the folders they open.
  QStringList ShownCrumbs() const {
    QStringList paths;
    // Keeps visible buttons without an arrow whose tooltip starts with "/", which leaves out arrow
    // buttons and any button not tied to an absolute path.
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
      if (button->isVisible() && button->arrowType() == Qt::NoArrow &&
          button->toolTip().startsWith(QLatin1Char('/')))
        paths << button->toolTip();
    }
    return paths;
  }

  QToolButton* CrumbFor(const QString& path) const {
    // Returns nullptr when no crumb carries exactly that path.
    for (QToolButton* button : bar.findChildren<QToolButton*>())
      if (button->toolTip() == path && button->arrowType() == Qt::NoArrow) return button;
    return nullptr;
  }

  QTemporaryDir dir;
  QString nested;
  TPathBar bar;
};

TEST_F(PathBarTest, RefusesAMissingFolderAndKeepsTheOldOne) {
  ASSERT_TRUE(bar.SetFolder(nested));
  QSignalSpy changed(&bar, &TPathBar::folderChanged);
  const QString missing = dir.path() + QStringLiteral("/Roasts/1999");
  // A missing folder, an empty path and a path under a missing parent are each refused.
  for (const QString& refused : {missing, QString(), dir.path() + QStringLiteral("/none/x")}) {
    SCOPED_TRACE(refused.toStdString());
    EXPECT_FALSE(bar.SetFolder(refused));
    EXPECT_EQ(bar.Folder(), nested);
  }
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(ShownCrumbs().last(), nested);
}

TEST_F(PathBarTest, ReportsEachChangeOnce) {
  QSignalSpy changed(&bar, &TPathBar::folderChanged);
  // The trailing slash is dropped: Folder returns nested without it.
  ASSERT_TRUE(bar.SetFolder(nested + QStringLiteral("/")));
  EXPECT_EQ(bar.Folder(), nested);
  // The same folder written differently is no change.
  EXPECT_TRUE(bar.SetFolder(nested + QStringLiteral("/../Kenya")));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), nested);
}

TEST_F(PathBarTest, ShowsOneCrumbPerFolderOnThePathAndGoesThereOnClick) {
  ASSERT_TRUE(bar.SetFolder(nested));
  // Expected crumbs are "/" and then each prefix of nested; for example, /tmp/x gives "/", "/tmp",
  // "/tmp/x".
  QStringList expected{QStringLiteral("/")};
  QString path;
  for (const QString& part : nested.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    expected << (path += QLatin1Char('/') + part);
  EXPECT_EQ(ShownCrumbs(), expected);
  EXPECT_EQ(CrumbFor(nested)->text(), QStringLiteral("Kenya"));

  QSignalSpy changed(&bar, &TPathBar::folderChanged);
  const QString roasts = dir.path() + QStringLiteral("/Roasts");
  QToolButton* crumb = CrumbFor(roasts);
  ASSERT_NE(crumb, nullptr);
  // Clicking an ancestor's crumb moves the folder there, emits once, and makes that crumb the last
  // one shown.
  QTest::mouseClick(crumb, Qt::LeftButton);
  EXPECT_EQ(bar.Folder(), roasts);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(ShownCrumbs().last(), roasts);
}

TEST_F(PathBarTest, SubfolderMenuOfACrumbListsAndOpensItsFolders) {
  ASSERT_TRUE(bar.SetFolder(nested));
  const QString roasts = dir.path() + QStringLiteral("/Roasts");
  QToolButton* arrow = nullptr;
  // The subfolder menu of Roasts is the right-arrow button with a menu whose accessible name ends
  // in " Roasts".
  for (QToolButton* button : bar.findChildren<QToolButton*>())
    if (button->arrowType() == Qt::RightArrow && button->menu() &&
        button->accessibleName().endsWith(QStringLiteral(" Roasts")))
      arrow = button;
  ASSERT_NE(arrow, nullptr);
  // The menu is read after emitting aboutToShow, as opening it would, without showing a popup.
  emit arrow->menu()->aboutToShow();
  QStringList names;
  for (QAction* action : arrow->menu()->actions()) names << action->text();
  // Both subfolders of Roasts are listed, 2023 before 2024, and the first entry opens 2023.
  EXPECT_EQ(names, QStringList({"2023", "2024"}));
  arrow->menu()->actions().at(0)->trigger();
  EXPECT_EQ(bar.Folder(), roasts + QStringLiteral("/2023"));
}

TEST_F(PathBarTest, PlacesMenuHoldsEachWellKnownFolderThatExists) {
  // A temporary home with four well-known folders.
  const testing::TTemporaryHome home({"Desktop", "Documents", "Pictures", "Music"});
  emit bar.PlacesMenu()->aboutToShow();
  QStringList places;
  QAction* documents = nullptr;
  for (QAction* action : bar.PlacesMenu()->actions()) {
    // Actions without a path in their data are skipped.
    if (action->data().toString().isEmpty()) continue;
    places << action->data().toString();
    if (action->data().toString() == home.Path("Documents")) documents = action;
  }
  // Home comes first, then the four folders in this order.
  EXPECT_EQ(places, QStringList({home.Path(), home.Path("Desktop"), home.Path("Documents"),
                                 home.Path("Pictures"), home.Path("Music")}));
  ASSERT_NE(documents, nullptr);
  documents->trigger();
  EXPECT_EQ(bar.Folder(), home.Path("Documents"));
}

TEST_F(PathBarTest, TypedPathIsTakenWhenItExistsAndKeptForCorrectionWhenNot) {
  ASSERT_TRUE(bar.SetFolder(nested));
  QLineEdit* edit = bar.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);

  // Ctrl+L on a crumb opens the text field, holding the current folder.
  QTest::keyClick(bar.findChildren<QToolButton*>().first(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(bar.IsEditingPath());
  EXPECT_EQ(edit->text(), nested);
  const QString missing = dir.path() + QStringLiteral("/Roasts/2025");
  edit->setText(missing);
  // Return on a missing path leaves the field open with the typed text for correction, and the
  // folder does not change.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(bar.IsEditingPath());
  EXPECT_EQ(bar.Folder(), nested);

  const QString other = dir.path() + QStringLiteral("/Roasts/2023");
  edit->setText(other);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(bar.IsEditingPath());
  EXPECT_EQ(bar.Folder(), other);

  bar.EditPath();
  edit->setText(nested);
  // Escape drops the typed text and closes the field.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(bar.IsEditingPath());
  EXPECT_EQ(bar.Folder(), other);
}

TEST_F(PathBarTest, ParentFolderFromTheKeyboard) {
  ASSERT_TRUE(bar.SetFolder(nested));
  // Alt+Up moves to the parent folder.
  QTest::keyClick(bar.findChildren<QToolButton*>().first(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(bar.Folder(), dir.path() + QStringLiteral("/Roasts/2024"));
}

TEST_F(PathBarTest, NarrowBarMovesLeadingCrumbsIntoTheOverflowMenu) {
  ASSERT_TRUE(bar.SetFolder(nested));
  // At 200 pixels the leading crumbs no longer fit.
  bar.resize(200, 30);
  QToolButton* overflow = nullptr;
  for (QToolButton* button : bar.findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("\u00ab")) overflow = button;
  ASSERT_NE(overflow, nullptr);
  EXPECT_TRUE(overflow->isVisible());
  const QStringList shown = ShownCrumbs();
  ASSERT_FALSE(shown.isEmpty());
  // The current folder stays visible, while the root crumb is among the hidden ones.
  EXPECT_EQ(shown.last(), nested);
  EXPECT_FALSE(shown.contains(QStringLiteral("/")));

  emit overflow->menu()->aboutToShow();
  QStringList hidden;
  for (QAction* action : overflow->menu()->actions()) hidden << action->text();
  // Hidden plus shown give every crumb: nested has one '/' per folder, and one more counts the
  // root crumb.
  EXPECT_EQ(hidden.size() + shown.size(), nested.count(QLatin1Char('/')) + 1);
  EXPECT_EQ(hidden.last(), QStringLiteral("/"));
  // The last hidden entry is the root. Choosing it leaves one crumb, which fits, so the overflow
  // button hides.
  overflow->menu()->actions().last()->trigger();
  EXPECT_EQ(bar.Folder(), QStringLiteral("/"));
  EXPECT_FALSE(overflow->isVisible());
}

}  // namespace
}  // namespace kavrilo::ui
