/*
 * Checks changing a profile's sample rate. ResampleDocument thins or doubles the temperature
 * series in place and rescales the stored indexes. ResampleProfile writes the result to a file
 * named through ConversionTarget. ResampleListedProfiles runs that over a list of files and sorts
 * them into converted, not a profile and failed, with a progress hook that can cancel the batch.
 * Files live in temporary folders, are written with WriteText and are read back with ReadDoc.
 */
#include "conversions/resample.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "conversions/conversion_files.h"
#include "conversions_test_support.h"
#include "profile/profile_routines.h"

namespace kavrilo::conversions {
namespace {

using testing::Doc;
using testing::Field;
using testing::ReadDoc;
using testing::WriteText;

// One rate change, applied to the same list stored under several keys; expected is the text that
// each temperature series must read afterwards.
struct TRateCase {
  const char* name;
  int from;
  int to;
  const char* series;  // five samples
  const char* expected;
};

class ResampleSeries : public ::testing::TestWithParam<TRateCase> {};

// Going down keeps every (from / to)-th sample, starting at index 0; going up writes each sample
// twice. The list under "other" proves that only the named series are resampled.
TEST_P(ResampleSeries, KeepsEveryStepthSampleOrDoublesEach) {
  const TRateCase& c = GetParam();
  auto doc = Doc(std::string("{\"sampleRate\":") + std::to_string(c.from) +
                 ",\"beanTemperature\":" + c.series + ",\"exitTemperature\":" + c.series +
                 ",\"ibtsDerivative\":" + c.series + ",\"other\":" + c.series + "}");
  ASSERT_TRUE(ResampleDocument(*doc, c.to));
  EXPECT_EQ(Field(*doc, "beanTemperature"), c.expected);
  EXPECT_EQ(Field(*doc, "exitTemperature"), c.expected);
  EXPECT_EQ(Field(*doc, "ibtsDerivative"), c.expected);
  EXPECT_EQ(Field(*doc, "other"), c.series);  // no other list is touched
  EXPECT_EQ(Field(*doc, "sampleRate"), std::to_string(c.to));
}

// 3 to 2 removes nothing, which matches an integer step of 3 / 2 = 1, and nulls are doubled like
// any other value.
INSTANTIATE_TEST_SUITE_P(
    Rates, ResampleSeries,
    ::testing::Values(
        TRateCase{"TwoToOne", 2, 1, "[10,11,12,13,14]", "[10,12,14]"},
        TRateCase{"FourToOne", 4, 1, "[10,11,12,13,14]", "[10,14]"},
        TRateCase{"FourToTwo", 4, 2, "[10,11,12,13,14]", "[10,12,14]"},
        TRateCase{"ThreeToTwoRemovesNothing", 3, 2, "[10,11,12,13,14]", "[10,11,12,13,14]"},
        TRateCase{"OneToTwo", 1, 2, "[10,null,12.25]", "[10,10,null,null,12.25,12.25]"},
        TRateCase{"Empty", 2, 1, "[]", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Halving the rate divides indexes and drops the remainder (7 → 3, 5 → 2, 3 → 1), and it halves
// virtualSamples too. totalRoastTime counts seconds and stays 9, a null index stays null, and a
// missing index is not created.
TEST(ResampleDocument, ScalesIndexesAndLeavesAbsentOnesAbsent) {
  auto doc = Doc(
      "{\"sampleRate\":2,\"roastEndIndex\":7,\"indexFirstCrackStart\":5,\"indexYellowingStart\":3,"
      "\"indexSecondCrackStart\":null,\"virtualSamples\":4,\"totalRoastTime\":9,"
      "\"inductionPowerSetting\":[1,2,3,4],\"beanTemperature\":[1,2,3,4,5,6,7]}");
  ASSERT_TRUE(ResampleDocument(*doc, 1));
  EXPECT_EQ(Field(*doc, "roastEndIndex"), "3");
  EXPECT_EQ(Field(*doc, "indexFirstCrackStart"), "2");
  EXPECT_EQ(Field(*doc, "indexYellowingStart"), "1");
  EXPECT_EQ(Field(*doc, "indexSecondCrackStart"), "null");
  EXPECT_EQ(Field(*doc, "indexFirstCrackEnd"), "absent");
  EXPECT_EQ(Field(*doc, "virtualSamples"), "2");
  EXPECT_EQ(Field(*doc, "totalRoastTime"), "9");
  // With no actions present, the setting series is thinned like the temperature series.
  EXPECT_EQ(Field(*doc, "inductionPowerSetting"), "[1,3]");
  EXPECT_EQ(Field(*doc, "beanTemperature"), "[1,3,5,7]");

  // Doubling the rate doubles indexes exactly: 7 → 14.
  auto up = Doc("{\"sampleRate\":1,\"roastEndIndex\":7,\"beanTemperature\":[10,11]}");
  ASSERT_TRUE(ResampleDocument(*up, 2));
  EXPECT_EQ(Field(*up, "roastEndIndex"), "14");
  EXPECT_EQ(Field(*up, "beanTemperature"), "[10,10,11,11]");
}

// When actions exist, the setting series stays as recorded and the action indexes are halved
// instead (7 → 3, 120 → 60). Each action keeps its key order, and the other action list is left
// alone.
TEST(ResampleDocument, WithActionsMovesTheActionsAndKeepsTheSettingSeries) {
  auto doc =
      Doc("{\"sampleRate\":2,\"inductionPowerSetting\":[5,5,6,6],\"beanTemperature\":[1,2,3,4],"
          "\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":7,\"value\":5},"
          "{\"index\":120,\"value\":3,\"ctrlType\":1}],\"actionTempList\":[]}}");
  ASSERT_TRUE(ResampleDocument(*doc, 1));
  EXPECT_EQ(Field(*doc, "inductionPowerSetting"), "[5,5,6,6]");
  EXPECT_EQ(Field(*doc, "beanTemperature"), "[1,3]");
  EXPECT_EQ(Field(*doc, "actions"),
            "{\"actionTimeList\":[{\"ctrlType\":0,\"index\":3,\"value\":5},"
            "{\"index\":60,\"value\":3,\"ctrlType\":1}],\"actionTempList\":[]}");
}

TEST(ResampleDocument, RefusesOtherRatesAndTheSameRate) {
  // From rate 2, every target tried here is refused, including 2 itself, and the series is left as
  // it was. Across this suite the accepted targets are 1 and 2.
  for (int rate : {0, 3, 4, -1, 2}) {
    SCOPED_TRACE(rate);
    auto doc = Doc("{\"sampleRate\":2,\"beanTemperature\":[1,2,3]}");
    EXPECT_FALSE(ResampleDocument(*doc, rate));
    EXPECT_EQ(Field(*doc, "beanTemperature"), "[1,2,3]");
  }
}

// marker picks the suffix of the new file, and target is the file name it must get.
struct TNameCase {
  const char* name;
  const char* source;
  int rate;  // of the source
  int newRate;
  int marker;
  const char* target;
};

class ResampleNaming : public ::testing::TestWithParam<TNameCase> {};

TEST_P(ResampleNaming, NamesTheNewFileAndNeverReplacesTheSource) {
  const TNameCase& c = GetParam();
  QTemporaryDir temp;
  const QString source = temp.filePath(QString::fromLatin1(c.source));
  const std::string text =
      "{\"sampleRate\":" + std::to_string(c.rate) + ",\"beanTemperature\":[1,2,3,4]}";
  WriteText(source, text);
  const TResampleResult r = ResampleProfile(source, c.newRate, c.marker, QString());
  ASSERT_TRUE(r.Written()) << r.message.toStdString();
  EXPECT_EQ(QFileInfo(r.target).fileName().toStdString(), c.target);
  // Unless the marker is mkNone, the source must keep its old rate, which proves the result went
  // to a separate file. With mkNone the target is the source itself, so only the target is
  // checked.
  if (c.marker != profile::mkNone) {
    EXPECT_EQ(Field(*ReadDoc(source), "sampleRate"), std::to_string(c.rate));
  }
  EXPECT_EQ(Field(*ReadDoc(r.target), "sampleRate"), std::to_string(c.newRate));
}

// A marker is added before the extension. A source that already ends in the same marker gets the
// first free number, as in "Roast-KVR (2).json", rather than the marker a second time. A different
// marker is kept and the new one is added after it, and mkNone writes back under the source name.
INSTANTIATE_TEST_SUITE_P(Names, ResampleNaming,
                         ::testing::Values(TNameCase{"ReducedToOne", "Roast-KVR.json", 2, 1,
                                                     profile::mkOneSample, "Roast-SA1.json"},
                                           TNameCase{"RepairedReduced", "Roast-KVO.json", 4, 2,
                                                     profile::mkReduced, "Roast-KVO-KVR.json"},
                                           TNameCase{"OwnMarkerKeepsTheSource", "Roast-KVR.json", 4,
                                                     2, profile::mkReduced, "Roast-KVR (2).json"},
                                           TNameCase{"OwnMarkerOneSample", "Roast-SA1.json", 2, 1,
                                                     profile::mkOneSample, "Roast-SA1 (2).json"},
                                           TNameCase{"NoExtension", "1600622540630", 2, 1,
                                                     profile::mkOneSample, "1600622540630-SA1"},
                                           TNameCase{"Replace", "Roast.json", 2, 1, profile::mkNone,
                                                     "Roast.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With "(2)" already taken the next free number is 3. In an empty destination folder the plain
// name is free, and a source without a marker gets the marker added there too.
TEST(ConversionTarget, TakesTheFirstFreeNumberAndTheDestinationFolder) {
  QTemporaryDir temp;
  const QString source = temp.filePath("Roast-KVP.json");
  WriteText(source, "{}");
  WriteText(temp.filePath("Roast-KVP (2).json"), "{}");
  EXPECT_EQ(QFileInfo(ConversionTarget(source, profile::mkPlayback, QString())).fileName(),
            "Roast-KVP (3).json");
  QTemporaryDir other;
  EXPECT_EQ(ConversionTarget(source, profile::mkPlayback, other.path()),
            QDir(other.path()).filePath("Roast-KVP.json"));
  EXPECT_EQ(ConversionTarget(temp.filePath("a.json"), profile::mkRepaired, other.path()),
            QDir(other.path()).filePath("a-KVO.json"));
}

// b.json is already at rate 1, so it is skipped without being counted in any list. A file without
// the profile keys and one that does not parse are both listed as not profiles, in list order, and
// the missing gone.json appears in no list.
TEST(ResampleProfile, ReportsWhatItDidNotConvert) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  WriteText(dir.filePath("a.json"), "{\"sampleRate\":2,\"beanTemperature\":[1,2]}");
  WriteText(dir.filePath("b.json"), "{\"sampleRate\":1,\"beanTemperature\":[1,2]}");
  WriteText(dir.filePath("notes.json"), "{\"shopping\":[\"beans\"]}");
  WriteText(dir.filePath("broken.json"), "{\"sampleRate\":2,");
  const TResampleBatch batch = ResampleListedProfiles(
      1, profile::mkOneSample, temp.path(),
      {"a.json", "b.json", "notes.json", "broken.json", "gone.json"}, QString());
  EXPECT_EQ(batch.converted, 1);
  EXPECT_EQ(batch.notProfiles, QStringList({"notes.json", "broken.json"}));
  EXPECT_TRUE(batch.failures.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("a-SA1.json")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b-SA1.json")));
  // NotConvertedMessage gives a message here because files were left out, and it names each file
  // that is not a profile.
  const auto message = NotConvertedMessage(batch);
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->text.contains("notes.json"));
  EXPECT_TRUE(message->text.contains("broken.json"));
}

TEST(ResampleProfile, CancelStopsBeforeTheNextFileAndKeepsWhatIsDone) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  for (const char* name : {"a.json", "b.json", "c.json"})
    WriteText(dir.filePath(name), "{\"sampleRate\":2,\"beanTemperature\":[1,2]}");
  profile::TFileOperationHooks hooks;
  // The hook returns false once two files are done, which stops the batch before c.json; the two
  // files already written stay.
  hooks.progress = [](int done, int) { return done < 2; };
  const TResampleBatch batch = ResampleListedProfiles(
      1, profile::mkOneSample, temp.path(), {"a.json", "b.json", "c.json"}, QString(), hooks);
  EXPECT_TRUE(batch.cancelled);
  EXPECT_EQ(batch.converted, 2);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("c-SA1.json")));
}

TEST(ResampleProfile, AFailedWriteNamesTheFileAndLeavesNoFile) {
  QTemporaryDir temp;
  const QString source = temp.filePath("a.json");
  WriteText(source, "{\"sampleRate\":2,\"beanTemperature\":[1,2]}");
  // A destination folder that does not exist makes the write fail.
  const QString missingFolder = temp.filePath("no/such/folder");
  const TResampleResult r = ResampleProfile(source, 1, profile::mkOneSample, missingFolder);
  EXPECT_EQ(r.outcome, TResampleResult::Outcome::Failed);
  EXPECT_TRUE(r.message.contains("a-SA1.json")) << r.message.toStdString();
  // Afterwards the source folder holds only the source, with no partial target beside it.
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList({"a.json"}));
}

}  // namespace
}  // namespace kavrilo::conversions
