/*
 * Tests the list of recent names kept in the [RoastMaster] section as keys H0, H1 and on: a save
 * puts the name first, removes an earlier equal entry (letter case counts), ignores an empty name
 * and keeps at most nine. Each step saves through a store that is destroyed before a second store
 * reads the same file, so the list must have reached the disk.
 */
#include "settings/roast_master_history.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/settings_store.h"

namespace kavrilo::settings {
namespace {

TEST(RoastMasterHistory, MostRecentFirstAtMostNine) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("h.ini"));
  struct Step {
    const char* saved;
    QStringList expected;
  };
  const Step steps[] = {
      {"Anna", {"Anna"}},
      {"Bo", {"Bo", "Anna"}},
      {"Anna", {"Anna", "Bo"}},
      {"", {"Anna", "Bo"}},
      {"anna", {"anna", "Anna", "Bo"}},
      {"c3", {"c3", "anna", "Anna", "Bo"}},
      {"c4", {"c4", "c3", "anna", "Anna", "Bo"}},
      {"c5", {"c5", "c4", "c3", "anna", "Anna", "Bo"}},
      {"c6", {"c6", "c5", "c4", "c3", "anna", "Anna", "Bo"}},
      {"c7", {"c7", "c6", "c5", "c4", "c3", "anna", "Anna", "Bo"}},
      {"c8", {"c8", "c7", "c6", "c5", "c4", "c3", "anna", "Anna", "Bo"}},
      {"c9", {"c9", "c8", "c7", "c6", "c5", "c4", "c3", "anna", "Anna"}},
      {"c5", {"c5", "c9", "c8", "c7", "c6", "c4", "c3", "anna", "Anna"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.saved);
    {
      TSettingsStore store(path);
      EXPECT_EQ(SaveRoastMasterHistory(store, QString::fromUtf8(step.saved)), step.expected);
    }
    EXPECT_EQ(ReadRoastMasterHistory(TSettingsStore(path)), step.expected);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // After the last step the newest name is H0; with nine entries at most, no H9 is ever written.
  EXPECT_TRUE(text.contains("[RoastMaster]\nH0=c5\nH1=c9\n")) << text.constData();
  EXPECT_FALSE(text.contains("H9")) << text.constData();
}

TEST(RoastMasterHistory, GapsInAHandEditedListAreClosed) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("h.ini"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[RoastMaster]\nH0=Anna\nH3=Bo\nH12=Far\n");
  }
  // H3 is still read past the gap while H12 is not; saving numbers the list again from H0, so the
  // old H3 key is gone.
  EXPECT_EQ(ReadRoastMasterHistory(TSettingsStore(path)), (QStringList{"Anna", "Bo"}));
  TSettingsStore store(path);
  EXPECT_EQ(SaveRoastMasterHistory(store, "Cy"), (QStringList{"Cy", "Anna", "Bo"}));
  EXPECT_EQ(store.ReadString("RoastMaster", "H3", "gone"), "gone");
}

}  // namespace
}  // namespace kavrilo::settings
