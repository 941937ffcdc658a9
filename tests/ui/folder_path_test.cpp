/*
 * Tests the folder-path helpers: normalising typed folder text, splitting a path into breadcrumb
 * segments, choosing the first crumb that fits a width, walking up to a folder that exists, and
 * listing subfolders and well-known folders. Tests that depend on the home folder compare against
 * a TTemporaryHome's paths.
 */
#include "ui/widgets/folder_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "widgets_test_support.h"

namespace kavrilo::ui {
namespace {

// Takes the name of each segment, in order.
QStringList Names(const std::vector<TPathSegment>& segments) {
  QStringList names;
  for (const auto& s : segments) names << s.name;
  return names;
}

// Blank input gives a null string. Separators are cleaned and a trailing one is dropped, except
// for root: "  /tmp//a/./b/../c  " gives "/tmp/a/c". A tilde expands only at the start.
TEST(NormalisedFolder, GivesAbsoluteCleanFoldersWithoutTrailingSeparator) {
  const testing::TTemporaryHome home({});
  const struct {
    const char* input;
    QString expected;
  } cases[] = {
      {"", QString()},
      {"   ", QString()},
      {"/", QStringLiteral("/")},
      {"/tmp/", QStringLiteral("/tmp")},
      {"  /tmp//a/./b/../c  ", QStringLiteral("/tmp/a/c")},
      {"~", home.Path()},
      {"~/Roasts/", home.Path(QStringLiteral("Roasts"))},
      {"/a/~b", QStringLiteral("/a/~b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(NormalisedFolder(QString::fromUtf8(c.input)), c.expected);
  }
}

// Each segment's path is the path up to and including that segment, root first; root alone gives
// one segment, an empty path none.
TEST(PathSegments, RootFirstEachWithItsOwnFolder) {
  const auto segments = PathSegments(QStringLiteral("/home/anna/Roasts 2024"));
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(Names(segments), QStringList({"/", "home", "anna", "Roasts 2024"}));
  EXPECT_EQ(segments[0].path, "/");
  EXPECT_EQ(segments[1].path, "/home");
  EXPECT_EQ(segments[3].path, "/home/anna/Roasts 2024");
  EXPECT_EQ(Names(PathSegments(QStringLiteral("/"))), QStringList({"/"}));
  EXPECT_TRUE(PathSegments(QString()).empty());
}

// Returns the index of the first crumb from which all crumbs to the end fit. With widths
// {10,20,30} and 59 available, all three need 60, and dropping the first leaves 50, giving 1. The
// last crumb is always kept, even when it is too wide. The count stops at the first crumb that
// does not fit: in {5,100,10}, 100 with 10 exceeds 50, giving 2.
TEST(FirstShownSegment, DropsLeadingCrumbsThatDoNotFit) {
  const struct {
    const char* name;
    std::vector<int> widths;
    int available;
    int expected;
  } cases[] = {
      {"none", {}, 100, 0},
      {"all fit exactly", {10, 20, 30}, 60, 0},
      {"first one too many", {10, 20, 30}, 59, 1},
      {"only the last fits", {10, 20, 30}, 30, 2},
      {"last one alone is too wide", {10, 20, 30}, 5, 2},
      {"a wide middle crumb stops the count", {5, 100, 10}, 50, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstShownSegment(c.widths, c.available), c.expected);
  }
}

// A trailing slash is dropped, missing parts are walked up, a file gives its folder and an empty
// input gives home.
TEST(NearestExistingFolder, WalksUpToAFolderThatExists) {
  QTemporaryDir dir;
  const QString root = dir.path();
  QDir(root).mkpath(QStringLiteral("a/b"));
  QFile file(root + QStringLiteral("/a/profile.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const testing::TTemporaryHome home({});
  const struct {
    QString input;
    QString expected;
  } cases[] = {
      {root + QStringLiteral("/a/b"), root + QStringLiteral("/a/b")},
      {root + QStringLiteral("/a/b/"), root + QStringLiteral("/a/b")},
      {root + QStringLiteral("/a/gone/deeper/still"), root + QStringLiteral("/a")},
      {root + QStringLiteral("/a/profile.json"), root + QStringLiteral("/a")},
      {QString(), home.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    EXPECT_EQ(NearestExistingFolder(c.input), c.expected);
  }
}

// Names sort regardless of letter case, hidden folders and files are left out, the limit keeps the
// first names after sorting, and a missing folder gives none.
TEST(SubfolderNames, SortedIgnoringCaseWithoutHiddenOrFilesAndBounded) {
  QTemporaryDir dir;
  for (const char* name : {"b", "A", "roast", ".hidden", "C"})
    QDir(dir.path()).mkdir(QString::fromUtf8(name));
  QFile file(dir.path() + QStringLiteral("/file.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(SubfolderNames(dir.path(), 100), QStringList({"A", "b", "C", "roast"}));
  EXPECT_EQ(SubfolderNames(dir.path(), 2), QStringList({"A", "b"}));
  EXPECT_TRUE(SubfolderNames(dir.path() + QStringLiteral("/missing"), 100).isEmpty());
}

// Only three subfolders exist in the temporary home, so the list is home itself followed by those
// three, each with a display name.
TEST(SpecialFolders, ListsTheWellKnownFoldersThatExist) {
  const testing::TTemporaryHome home({"Desktop", "Music", "Videos"});
  QStringList paths;
  for (const auto& folder : SpecialFolders()) {
    paths << folder.path;
    EXPECT_FALSE(folder.name.isEmpty());
  }
  EXPECT_EQ(paths, QStringList({home.Path(), home.Path("Desktop"), home.Path("Music"),
                                home.Path("Videos")}));
}

}  // namespace
}  // namespace kavrilo::ui
