/*
 * Tests the records the exchange keeps between runs. NumberedName places a number before the
 * extension. TUploadRecord decides whether a local file is new or changed from its recorded size
 * and modification time. TDownloadRecord picks the local name for a downloaded file, or no name at
 * all, from what the folder holds and the content digests recorded with each earlier download.
 * Both records are saved to and loaded from a data folder, and Save returns an empty optional on
 * success.
 */
#include "exchange/exchange_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ftp_test_server.h"

namespace kavrilo::exchange {
namespace {

using testing::Read;
using testing::Write;

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
  // The " (n)" goes before the last extension and the extension's case is kept. A name with no
  // extension just gets the suffix.
  EXPECT_EQ(NumberedName("roast-SA1.json", 2), "roast-SA1 (2).json");
  EXPECT_EQ(NumberedName("Roast.JSON", 3), "Roast (3).JSON");
  EXPECT_EQ(NumberedName("1600622540630", 2), "1600622540630 (2)");
}

// A file starts as new. After Record, Save and Load it is no longer new, and the server name given
// to Record can be found through Find and ServerNames.
TEST(UploadRecord, AFileIsNewUntilRecordedAndChangedWhenItsSizeOrTimeDiffers) {
  QTemporaryDir dir;
  const QString data = dir.filePath("data");
  const QString file = dir.filePath("a.json");
  Write(file, "{}");
  TUploadRecord record = TUploadRecord::Load(data);
  EXPECT_TRUE(record.IsNewOrChanged(file));
  record.Record(file, "a-SA1 (2).json");
  ASSERT_FALSE(record.Save(data).has_value());

  const TUploadRecord loaded = TUploadRecord::Load(data);
  EXPECT_FALSE(loaded.IsNewOrChanged(file));
  EXPECT_EQ(loaded.Find(file)->serverName, "a-SA1 (2).json");
  EXPECT_EQ(loaded.ServerNames(), std::set<QString>{"a-SA1 (2).json"});

  // Setting the modification time an hour back makes the loaded record, which still holds the old
  // time, see the file as changed.
  const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
  testing::TTestFtpServer::SetTime(file, earlier);
  EXPECT_TRUE(loaded.IsNewOrChanged(file)) << "a new modification time";
  // The in-memory record is updated to the current size and time, so the file reads as unchanged
  // again.
  record.Record(file, "a-SA1.json");
  EXPECT_FALSE(record.IsNewOrChanged(file));
  // One more byte with the time set back to the recorded value leaves only the size different, and
  // that alone counts as changed.
  Write(file, "{ }");
  testing::TTestFtpServer::SetTime(file, earlier);
  EXPECT_TRUE(record.IsNewOrChanged(file)) << "another size";
}

// A record file that is not valid JSON is treated like no record, so every file counts as new.
TEST(UploadRecord, AnUnreadableRecordCountsEveryFileAsNew) {
  QTemporaryDir dir;
  Write(TUploadRecord::FileName(dir.path()), "not json");
  Write(dir.filePath("a.json"), "{}");
  EXPECT_TRUE(TUploadRecord::Load(dir.path()).IsNewOrChanged(dir.filePath("a.json")));
}

// Six cases of an existing or missing x.json. An empty expected name means Target returns no
// value, because the content is already held.
TEST(DownloadRecord, ReplacesOnlyItsOwnUnchangedDownloadsAndNeverCopiesContentTwice) {
  struct Case {
    const char* label;
    bool localExists;        // folder/x.json is there
    bool downloadedEarlier;  // ... and an earlier exchange wrote it
    bool userChangedIt;      // ... and the owner changed it since
    bool sameContent;        // the new download holds what the file holds
    const char* expected;    // file name, or "" for no copy
  };
  const Case cases[] = {
      {"Free", false, false, false, false, "x.json"},
      {"OwnersFile", true, false, false, false, "x (2).json"},
      {"OwnersFileSameContent", true, false, false, true, "x (2).json"},
      {"EarlierDownloadChangedOnServer", true, true, false, false, "x.json"},
      {"EarlierDownloadSameContent", true, true, false, true, ""},
      {"EarlierDownloadEditedByOwner", true, true, true, false, "x (2).json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir dir;
    const QString folder = dir.filePath("down");
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath("x.json");
    TDownloadRecord record;
    if (c.localExists) {
      Write(local, "old");
      // The digest is taken from the "old" content before any edit by the owner. After "edited by
      // the owner" is written, the file no longer matches what the exchange wrote, so Target
      // treats it as the owner's file and picks the numbered name.
      if (c.downloadedEarlier) record.Record(local, "x.json", FileDigest(local));
      if (c.userChangedIt) Write(local, "edited by the owner");
    }
    // With sameContent the incoming file copies the local bytes ("old"). Otherwise it holds "new",
    // which differs from every recorded digest.
    Write(dir.filePath("new"), c.sameContent ? Read(local) : QByteArray("new"));
    const std::optional<QString> target =
        record.Target(folder, "x.json", FileDigest(dir.filePath("new")));
    if (QByteArray(c.expected).isEmpty()) {
      EXPECT_FALSE(target.has_value());
    } else {
      ASSERT_TRUE(target.has_value());
      EXPECT_EQ(*target, QDir(folder).filePath(c.expected));
    }
  }
}

// A digest recorded for "a (2).json", downloaded from a.json, survives Save and Load. A server
// file under any other name with the same content then gets no target, so it is not copied again.
TEST(DownloadRecord, ContentHeldUnderAnotherNameIsNotCopiedAgain) {
  QTemporaryDir dir;
  Write(dir.filePath("a (2).json"), "same");
  TDownloadRecord record;
  record.Record(dir.filePath("a (2).json"), "a.json", FileDigest(dir.filePath("a (2).json")));
  ASSERT_FALSE(record.Save(dir.filePath("data")).has_value());
  const TDownloadRecord loaded = TDownloadRecord::Load(dir.filePath("data"));
  EXPECT_FALSE(loaded.Target(dir.path(), "renamed.json", FileDigest(dir.filePath("a (2).json"))));
}

}  // namespace
}  // namespace kavrilo::exchange
