// Whole numbers at the ends of the int range in the fields the program computes with. Run
// in the sanitizer build, an overflow anywhere in the chart, the summary, the list row or the
// routines stops the test; in any build the figures must be those of a missing field.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "browser/profile_chart.h"
#include "browser/profile_row.h"
#include "browser/profile_summary.h"
#include "profile/profile_routines.h"

namespace kavrilo::browser {
namespace {

using namespace profile;

// A small roast at 2 samples per second with events, actions and setting series. A hostile
// field is put in front: look-up by name finds the first pair of a name.
std::string Roast(const std::string& hostile) {
  std::string bean = "[", ror = "[", power = "[";
  for (int i = 0; i < 400; ++i) {
    bean += (i ? "," : "") + std::to_string(100 + i / 4);
    ror += (i ? "," : "") + std::to_string(i < 40 ? -2 : 9);
    power += (i ? "," : "") + std::to_string(i < 200 ? 7 : 5);
  }
  return "{" + hostile +
         "\"sampleRate\":2,\"totalRoastTime\":200,\"roastEndIndex\":400,"
         "\"weightGreen\":425,\"weightRoasted\":360,\"virtualSamples\":0,"
         "\"indexYellowingStart\":150,\"indexFirstCrackStart\":300,\"indexFirstCrackEnd\":350,"
         "\"beanTemperature\":" +
         bean + "],\"beanDerivative\":" + ror + "],\"inductionPowerSetting\":" + power +
         "],\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":7},"
         "{\"ctrlType\":0,\"index\":200,\"value\":5}]}}";
}

struct THostileCase {
  const char* name;
  std::string field;  // the hostile pair, with a trailing comma
  const char* key;    // the field read back
  int reads;          // what ReadInt gives for it
  bool isProfile;     // whether the chart draws it
};

class HostileFields : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileFields, ReadAsMissingAndComputedWithoutOverflow) {
  const THostileCase& c = GetParam();
  json::JsonPtr value = json::ParseJsonText(Roast(c.field));
  ASSERT_TRUE(value && value->KindCode() == json::jsObject);
  const auto& doc = *static_cast<const TqsJSONobject*>(value.get());
  EXPECT_EQ(ReadInt(doc, c.key), c.reads);
  EXPECT_EQ(IsProfile(doc), c.isProfile);

  // Every routine that computes with these fields.
  (void)MissingSamples(doc);
  (void)MissingSeconds(doc);
  (void)TurningPointIndex(doc);
  (void)MinBeanRorAfterThreeMinutes(doc);
  (void)SeriesMeanFrom(doc, key::beanDerivative, ReadInt(doc, key::indexFirstCrackStart));
  for (int ctrlType = 0; ctrlType < 3; ++ctrlType) (void)SettingAverage(doc, ctrlType);
  (void)ProfileCaption(doc, TWeightUnit::Gram, QLocale::c());
  (void)MakeProfileRow(doc, QStringLiteral("x.json"), TRowOptions{});

  for (const bool averaged : {true, false}) {
    SCOPED_TRACE(averaged ? "averaged ROR" : "full ROR");
    settings::TUserSettings settings;
    settings.showAvROR = averaged;
    settings.showCrackEnds = true;
    chart::TNiceChart chart;
    SetupProfileChart(chart, settings);
    TProfileChart composer(chart, settings, QLocale::c());
    const auto message = composer.LoadDocument(
        std::unique_ptr<TqsJSONobject>(static_cast<TqsJSONobject*>(doc.Clone().release())),
        QStringLiteral("/p/x.json"), false, false);
    EXPECT_EQ(message.has_value(), !c.isProfile);
    if (!message) {
      (void)composer.AddOtherROR();
      // A field read as missing leaves no trace of its value in the figures.
      if (c.reads == 0) {
        ASSERT_FALSE(chart.TextLines().isEmpty());
        for (const QString& line : chart.TextLines() + QStringList{chart.Title()})
          EXPECT_FALSE(line.contains(QLatin1String("214748"))) << line.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HostileFields,
    ::testing::Values(
        THostileCase{"HugeSampleRate", "\"sampleRate\":143165577,", "sampleRate", 0, false},
        THostileCase{"LargestSampleRate", "\"sampleRate\":2147483647,", "sampleRate", 0, false},
        THostileCase{"SampleRateAboveHundred", "\"sampleRate\":101,", "sampleRate", 0, false},
        THostileCase{"NegativeSampleRate", "\"sampleRate\":-2147483648,", "sampleRate", 0, false},
        THostileCase{"HundredIsKept", "\"sampleRate\":100,", "sampleRate", 100, true},
        THostileCase{"NegativeEnd", "\"roastEndIndex\":-2147483000,", "roastEndIndex", 0, true},
        THostileCase{"LargestEnd", "\"roastEndIndex\":2147483647,", "roastEndIndex", 2147483647,
                     true},
        THostileCase{"NegativeGreenWeight", "\"weightGreen\":-2147483648,", "weightGreen", 0, true},
        THostileCase{"NegativeRoastedWeight", "\"weightRoasted\":-2147483648,", "weightRoasted", 0,
                     true},
        THostileCase{"LargestGreenWeight", "\"weightGreen\":\"2147483647\",", "weightGreen",
                     2147483647, true},
        THostileCase{"NegativeRoastTime", "\"totalRoastTime\":-2147483648,", "totalRoastTime", 0,
                     true},
        THostileCase{"LargestRoastTime", "\"totalRoastTime\":2147483647,", "totalRoastTime",
                     2147483647, true},
        THostileCase{"NegativeEvent", "\"indexFirstCrackStart\":-2147483648,",
                     "indexFirstCrackStart", 0, true},
        THostileCase{"LargestEvent", "\"indexYellowingStart\":2147483647,", "indexYellowingStart",
                     2147483647, true},
        THostileCase{"LargestVirtualSamples", "\"virtualSamples\":2147483647,", "virtualSamples",
                     2147483647, true},
        THostileCase{"ActionIndexExtremes",
                     "\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":2147483647,"
                     "\"value\":5},{\"ctrlType\":0,\"index\":-2147483648,\"value\":9},"
                     "{\"ctrlType\":1,\"index\":-2147483648,\"value\":1e308}]},",
                     "sampleRate", 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An action's index below zero counts as missing: it holds from the start of the roast.
TEST(HostileActions, NegativeIndexReadsAsMissing) {
  json::JsonPtr value = json::ParseJsonText(
      "[{\"ctrlType\":0,\"index\":-2147483648,\"value\":9},{\"ctrlType\":0,\"index\":7}]");
  ASSERT_NE(value, nullptr);
  const auto& list = *static_cast<const TqsJSONlist*>(value.get());
  EXPECT_EQ(ActionAt(list, 0).index, 0);
  EXPECT_EQ(ActionAt(list, 1).index, 7);
}

// The chart reads its files through the profile-file layer: what kept a file from being
// read is said below the usual text, which alone stands for a file that is no profile.
TEST(HostileFiles, ChartLoadSaysWhyAFileIsRefused) {
  QTemporaryDir dir;
  const auto native = [&](const char* name) { return QFile::encodeName(dir.filePath(name)); };
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.json"));
  ASSERT_EQ(::mkfifo(native("p").constData(), 0644), 0);
  ASSERT_EQ(::symlink("p", native("x.json").constData()), 0);
  {
    QFile big(dir.filePath("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("{\"sampleRate\":2}");
    ASSERT_TRUE(big.resize(qint64{65} << 20));  // sparse
    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"sampleRate\":2,");
  }
  const QString kNotAProfile =
      QStringLiteral("The chosen file doesn't seem to be a valid Bullet profile");
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"folder.json",
       kNotAProfile + u'\n' + u'"' + dir.filePath("folder.json") + "\" is a folder, not a file."},
      {"x.json", kNotAProfile + u'\n' + u'"' + dir.filePath("x.json") + "\" is not a file."},
      {"big.json", kNotAProfile + u'\n' + u'"' + dir.filePath("big.json") +
                       "\" is too large (more than 64 MB)."},
      {"broken.json", kNotAProfile},
  };
  chart::TNiceChart chart;
  TProfileChart composer(chart, settings::TUserSettings(), QLocale::c());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto message = composer.Load(dir.filePath(c.name), false, false);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, c.text);
    EXPECT_EQ(message->caption, "Error reading file");
  }
}

}  // namespace
}  // namespace kavrilo::browser
