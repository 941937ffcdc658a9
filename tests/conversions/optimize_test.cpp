/*
 * Checks the choices of the optimize step: which marker a sample rate and target give, where new
 * files go, which files are taken and in what order, and whether the shown list must reload. It
 * also checks the messages CheckOptimizeChoice gives for the choices it refuses.
 */
#include "conversions/optimize.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "profile/profile_routines.h"

namespace kavrilo::conversions {
namespace {

TEST(Optimize, TheChoicesGiveMarkerFolderFilesAndReload) {
  QTemporaryDir current, other;
  const QStringList names = {"a.json", "b.json", "c.json", "d.json"};
  struct Case {
    const char* name;
    TOptimizeChoice choice;
    int marker;
    QString dest;
    QStringList files;
    bool reload;
  } cases[] = {
      {"SelectedBackwardsReplaced",
       {1, true, TOptimizeTarget::Replace, other.path()},
       profile::mkNone,
       "",
       {"d.json", "b.json", "a.json"},
       false},
      {"AllBesideAtOne",
       {1, false, TOptimizeTarget::NewInCurrentFolder, other.path()},
       profile::mkOneSample,
       "",
       names,
       true},
      {"AllElsewhereAtTwo",
       {2, false, TOptimizeTarget::NewInFolder, other.path()},
       profile::mkReduced,
       other.path(),
       names,
       false},
      {"ChosenFolderIsTheShownOne",
       {2, true, TOptimizeTarget::NewInFolder, current.path()},
       profile::mkReduced,
       current.path(),
       {"d.json", "b.json", "a.json"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing gives mkNone, while new files get mkOneSample at rate 1 and mkReduced at rate 2.
    // Only NewInFolder names a destination.
    EXPECT_EQ(OptimizeMarker(c.choice), c.marker);
    EXPECT_EQ(OptimizeDestFolder(c.choice), c.dest);
    // With the selected flag set, the selection {0, 3, 1} is taken from the highest index down,
    // giving d, b, a; otherwise every name is kept in order.
    EXPECT_EQ(OptimizeFiles(c.choice, names, {0, 3, 1}), c.files);
    // The list reloads when results land in the shown folder, which a NewInFolder choice can also
    // name.
    EXPECT_EQ(OptimizeReloadsList(c.choice, current.path()), c.reload);
    EXPECT_FALSE(CheckOptimizeChoice(c.choice, 3));
  }
}

TEST(Optimize, AMissingFolderOrAnEmptySelectionKeepsTheDialogOpen) {
  QTemporaryDir temp;
  const auto missing =
      CheckOptimizeChoice({2, false, TOptimizeTarget::NewInFolder, temp.filePath("gone")}, 0);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text,
            "The specified destination folder " + temp.filePath("gone") + " doesn't exist.");
  EXPECT_EQ(missing->caption, "Error");
  // An empty selection is refused only when the selected flag is set; working on all files passes
  // even with a count of 0.
  const auto none = CheckOptimizeChoice({2, true, TOptimizeTarget::Replace, {}}, 0);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text, "No roasting profile(s) selected.");
  EXPECT_EQ(none->caption, "Info");
  EXPECT_FALSE(CheckOptimizeChoice({2, false, TOptimizeTarget::Replace, {}}, 0));
}

}  // namespace
}  // namespace kavrilo::conversions
