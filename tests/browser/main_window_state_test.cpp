// What the main window reads at start and writes at close, on a temporary store.
#include "browser/main_window_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace kavrilo::browser {
namespace {

const QString kStart = QStringLiteral("Start");

TEST(MainWindowState, EmptyStoreGivesTheDefaults) {
  QTemporaryDir dir;
  settings::TSettingsStore store(dir.filePath(QStringLiteral("Kavrilo.ini")));
  const TMainWindowSettings s = ReadMainWindowSettings(store);
  EXPECT_EQ(QRect(s.left, s.top, s.width, s.height), QRect(10, 10, 1050, 750));
  EXPECT_EQ(s.profilWidth, 313);
  EXPECT_EQ(s.profilHeight, 225);
  EXPECT_TRUE(s.startFolder.endsWith(QStringLiteral("/Aillio")));
  EXPECT_EQ(s.windowState, TWindowState::Normal);
  // The design widths, the hidden columns at 0.
  EXPECT_EQ(s.columnWidths, (std::array<int, kListColumns>{112, 100, 50, 27, 0, 0, 0}));
  // The list opens in file-name order.
  EXPECT_EQ(s.sortColumn, 6);
  EXPECT_FALSE(s.sortDescending);
}

TEST(MainWindowState, CloseWritesGeometryOnlyInTheNormalState) {
  QTemporaryDir dir;
  settings::TSettingsStore store(dir.filePath(QStringLiteral("Kavrilo.ini")));
  store.WriteInteger(kStart, QStringLiteral("ProfilWidth"), 200);
  TMainWindowSettings s = ReadMainWindowSettings(store);
  EXPECT_EQ(s.profilWidth, 313) << "a narrower stored panel opens 313 wide";

  s.left = 100;
  s.top = 50;
  s.width = 1200;
  s.height = 800;
  s.sortColumn = 2;
  s.sortDescending = true;
  WriteMainWindowSettings(store, s);

  // Maximised: the normal position and size stay as saved, the top follows the window.
  s.windowState = TWindowState::Maximised;
  s.left = 0;
  s.top = 0;
  s.width = 1920;
  s.height = 1080;
  s.analyzeX = 4;
  WriteMainWindowSettings(store, s);
  const TMainWindowSettings back = ReadMainWindowSettings(store);
  EXPECT_EQ(back.windowState, TWindowState::Maximised);
  EXPECT_EQ(back.left, 100);
  EXPECT_EQ(back.width, 1200);
  EXPECT_EQ(back.height, 800);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.sortColumn, 2);
  EXPECT_TRUE(back.sortDescending);
  EXPECT_EQ(store.ReadInteger(kStart, QStringLiteral("AnalyzeX"), -1), 4);
  EXPECT_EQ(store.ReadInteger(kStart, QStringLiteral("AnalyzeY"), -1), -1)
      << "no choice, not written";
  EXPECT_EQ(store.ReadInteger(kStart, QStringLiteral("PKol4"), -1), -1)
      << "hidden columns are not written";

  // A sort column the list does not have gives the file-name order.
  store.WriteInteger(kStart, QStringLiteral("SortColumn"), 7);
  EXPECT_EQ(ReadMainWindowSettings(store).sortColumn, 6);
}

TEST(MainWindowState, SelectionDrawsAtMostThreeRows) {
  struct Case {
    std::vector<int> selected;
    std::vector<int> drawn;
    bool notice;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{4}, {4}, false},
      {{1, 2, 7}, {1, 2, 7}, false},
      {{0, 1, 2, 3, 9}, {0, 1, 2}, true},
  };
  for (const Case& c : cases) {
    const TSelectionDraw draw = RowsToDraw(c.selected);
    EXPECT_EQ(draw.rows, c.drawn);
    EXPECT_EQ(draw.showMaximumNotice, c.notice);
  }
  EXPECT_EQ(ClampWindowSize(QSize(800, 700)), QSize(940, 700));
  EXPECT_EQ(ClampWindowSize(QSize(1000, 500)), QSize(1000, 600));
}

TEST(MainWindowState, FolderToShowFallsBackToTheSamples) {
  QTemporaryDir dir;
  EXPECT_EQ(FolderToShow(dir.path(), QString()), dir.path());
  EXPECT_EQ(FolderToShow(dir.filePath(QStringLiteral("gone")), dir.path()), dir.path());
  const QString samples = BundledSamplesFolder();
  ASSERT_FALSE(samples.isEmpty());
  EXPECT_EQ(FolderToShow(dir.filePath(QStringLiteral("gone")), QString()), samples);
}

// Installed under any prefix, the program finds the samples in that prefix's share folder,
// as the install rules put them.
TEST(MainWindowState, InstalledProgramFindsTheSamplesOfItsPrefix) {
  QTemporaryDir prefix;
  ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
  ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/kavrilo/samples")));
  EXPECT_EQ(BundledSamplesFolder(prefix.filePath(QStringLiteral("bin"))),
            prefix.filePath(QStringLiteral("share/kavrilo/samples")));
  // Elsewhere (a build that is not installed) it is some other folder that exists.
  const QString other = BundledSamplesFolder(prefix.filePath(QStringLiteral("lib/kavrilo")));
  EXPECT_NE(other, prefix.filePath(QStringLiteral("share/kavrilo/samples")));
  EXPECT_TRUE(other.isEmpty() || QDir(other).exists());
}

}  // namespace
}  // namespace kavrilo::browser
