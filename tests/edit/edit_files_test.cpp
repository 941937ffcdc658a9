// The edit command on files: nothing changed, nothing written; a file that fails is named and
// the others go on; real recordings keep their bytes.
#include "edit/edit_files.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "edit_test_support.h"
#include "samplegen/samplegen.h"

namespace kavrilo::edit {
namespace {

// Shared options: Celsius, grams and the fixed C locale, so decimal text always uses a point
// whatever the machine's locale is.
const TEditOptions kGram{profile::TTemperatureUnit::Celsius, profile::TWeightUnit::Gram,
                         QLocale(QLocale::C)};

class EditFiles : public ::testing::Test {
 protected:
  // Before each test, writes three generated profiles p0, p1 and p2 with seeds 1 to 3. Only p1
  // stores its numbers as text, and the rating equals the index: 0, 1, 2. The multi-edit rating
  // test depends on these ratings.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    std::vector<samplegen::TSampleFile> files;
    for (int i = 0; i < 3; ++i) {
      samplegen::TSampleOptions o;
      o.seed = static_cast<unsigned>(i + 1);
      o.numbersAsText = i == 1;
      o.rating = i;
      files.push_back({"p" + std::to_string(i) + ".json", o});
    }
    ASSERT_TRUE(samplegen::WriteSampleFiles(m_dir.path().toStdString(), files));
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
};

// An empty TMultiEdit asks for no change, so every result is Unchanged and each file still holds
// the bytes read before the call.
TEST_F(EditFiles, MultiEditWritesOnlyFilesThatChange) {
  const QStringList paths = {Path("p0.json"), Path("p1.json"), Path("p2.json")};
  QList<QByteArray> before;
  for (const QString& p : paths) before << test::Bytes(p);

  std::vector<TEditFileResult> results = EditProfileFiles(paths, TMultiEdit{});
  ASSERT_EQ(results.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(results[i].outcome, TEditOutcome::Unchanged);
    EXPECT_EQ(test::Bytes(paths[static_cast<qsizetype>(i)]), before[static_cast<qsizetype>(i)]);
  }
  EXPECT_FALSE(AnyWritten(results));

  // Rating 2 is what p2 holds already.
  results = EditProfileFiles(paths, TMultiEdit{QString(), QString(), 2});
  // The rating fixture makes p0 hold 0 and p1 hold 1, so both differ from 2 and are written; p2
  // keeps its bytes.
  EXPECT_EQ(results[0].outcome, TEditOutcome::Written);
  EXPECT_EQ(results[1].outcome, TEditOutcome::Written);
  EXPECT_EQ(results[2].outcome, TEditOutcome::Unchanged);
  EXPECT_EQ(results[0].rating, 2);
  EXPECT_EQ(test::Bytes(paths[2]), before[2]);
  // p1 is the file with numbers written as text, and reloading it checks that the written rating
  // reads back as 2.
  auto doc = profile::LoadProfile(paths[1]).document;
  EXPECT_EQ(profile::ReadRating(*doc), 2);
}

// gone.json is never created and junk.json is cut off after its first key. Both fail, yet p0 after
// them is still written, so one failure does not stop the loop.
TEST_F(EditFiles, AFailedFileIsNamedAndTheOthersGoOn) {
  QFile junk(Path("junk.json"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("{\"sampleRate\":");
  junk.close();
  const QStringList paths = {Path("gone.json"), Path("junk.json"), Path("p0.json")};
  const std::vector<TEditFileResult> results =
      EditProfileFiles(paths, TMultiEdit{QStringLiteral("Ann"), QString(), 0});
  EXPECT_EQ(results[0].outcome, TEditOutcome::Failed);
  EXPECT_EQ(results[1].outcome, TEditOutcome::Failed);
  EXPECT_EQ(results[2].outcome, TEditOutcome::Written);
  // A file that could not be parsed is left exactly as it was.
  EXPECT_EQ(test::Bytes(Path("junk.json")), "{\"sampleRate\":");
  // EditProblems builds its text only from failed results: both failed names appear and the
  // written p0 does not.
  const auto message = EditProblems(results);
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->text.contains("gone.json")) << message->text.toStdString();
  EXPECT_TRUE(message->text.contains("junk.json")) << message->text.toStdString();
  EXPECT_FALSE(message->text.contains("p0.json"));
}

// A target under folders that do not exist makes the save fail with a non-empty reason, and
// nothing appears at that path.
TEST_F(EditFiles, AFailedSaveLeavesNoFileAndSaysWhy) {
  auto doc = profile::LoadProfile(Path("p0.json")).document;
  ASSERT_TRUE(doc);
  TEditFields fields = FillSingle(*doc, kGram);
  // A changed name gives the save something to write.
  fields.name = QStringLiteral("Elsewhere");
  const QString target = Path("no/such/folder/p0.json");
  const TEditFileResult r = SaveSingleEdit(*doc, target, fields, kGram);
  EXPECT_EQ(r.outcome, TEditOutcome::Failed);
  EXPECT_FALSE(r.reason.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(target));
}

// Each recording is copied into a temporary folder so the fixture file itself is never written.
// The test is skipped when the folder holds no .json files.
TEST(EditRealFiles, AnOkWithoutChangesKeepsTheBytes) {
  const QStringList files = test::RealFiles();
  if (files.isEmpty()) GTEST_SKIP() << "no real recordings in " << KAVRILO_REAL_FIXTURES;
  QTemporaryDir dir;
  for (const QString& source : files) {
    SCOPED_TRACE(source.toStdString());
    const QString copy = dir.filePath(QFileInfo(source).fileName());
    ASSERT_TRUE(QFile::copy(source, copy));
    auto doc = profile::LoadProfile(copy).document;
    ASSERT_TRUE(doc);
    // FillSingle reads the fields from the document. Saving them back as they are must report
    // Unchanged and keep the copy byte for byte equal to the source. An empty multi-edit on the
    // same copy must then do the same.
    const TEditFileResult r = SaveSingleEdit(*doc, copy, FillSingle(*doc, kGram), kGram);
    EXPECT_EQ(r.outcome, TEditOutcome::Unchanged);
    EXPECT_EQ(test::Bytes(copy), test::Bytes(source));
    EXPECT_EQ(EditProfileFiles({copy}, TMultiEdit{}).front().outcome, TEditOutcome::Unchanged);
    EXPECT_EQ(test::Bytes(copy), test::Bytes(source));
  }
}

}  // namespace
}  // namespace kavrilo::edit
