/*
 * Checks how edited action rows become playback profiles. Without an action list,
 * MakePlaybackDocument fills the three setting series with each row's values up to the next row.
 * With an action list, it writes a new list instead and leaves those series out; in both cases it
 * sets the preheat when a different one is chosen. PreheatChoices gives the offered preheats in
 * the display unit. CreatePlaybackProfile reads a file, converts one sample per second to two, and
 * writes the result under a new name.
 */
#include "conversions/playback.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "conversions_test_support.h"

namespace kavrilo::conversions {
namespace {

using testing::Doc;
using testing::Field;
using testing::ReadDoc;
using testing::WriteText;

// Joins count copies with commas, so Repeat(1, 3) gives "1,1,1".
std::string Repeat(int value, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (out.empty() ? "" : ",") + std::to_string(value);
  return out;
}

// The runs of a series as "value x count" pieces.
std::string Runs(const profile::TqsJSONobject& doc, std::string_view name) {
  const profile::TqsJSONlist* s = profile::Series(doc, name);
  if (!s) return "absent";
  std::string out;
  // j walks past every sample equal to the one at i, so each piece is a value and its run length,
  // e.g. [6,6,1] reads "6x2 1x1"; values print truncated to int.
  int i = 0;
  while (i < s->GetCount()) {
    int j = i;
    while (j < s->GetCount() &&
           profile::NumberOf(s->GetChild(j)) == profile::NumberOf(s->GetChild(i)))
      ++j;
    out += (out.empty() ? "" : " ") +
           std::to_string(static_cast<int>(profile::NumberOf(s->GetChild(i)))) + "x" +
           std::to_string(j - i);
    i = j;
  }
  return out;
}

// Start at 0 s, a fan change at 120 s and the dump at 600 s.
const std::vector<TActionRow> kRows = {
    {0, "0°C", "P 6", "F 3", "D 5"}, {120, "150°C", "", "F 5", ""}, {600, "210°C", "DUMP", "", ""}};

TEST(MakePlaybackDocument, HoldsEachRowsSettingsUpToTheNextRow) {
  auto doc =
      Doc("{\"sampleRate\":2,\"roastEndIndex\":1180,\"totalRoastTime\":600,"
          "\"inductionPowerSetting\":[" +
          Repeat(1, 1200) + "],\"blowerSetting\":[" + Repeat(1, 1200) + "],\"drumSpeedSetting\":[" +
          Repeat(1, 1200) + "]}");
  MakePlaybackDocument(*doc, kRows, std::nullopt, profile::TTemperatureUnit::Celsius);
  // At two samples per second the settings are written up to roastEndIndex 1180: indices 0 to 1180
  // (1181 samples) get the rows' values, and the last 19 of the 1200 keep their old 1. The fan
  // switches at 120 s, which is index 240.
  EXPECT_EQ(Runs(*doc, "inductionPowerSetting"), "6x1181 1x19");
  EXPECT_EQ(Runs(*doc, "blowerSetting"), "3x240 5x941 1x19");
  EXPECT_EQ(Runs(*doc, "drumSpeedSetting"), "5x1181 1x19");
}

TEST(MakePlaybackDocument, ARowShownByTemperatureKeepsItsTime) {
  std::vector<TActionRow> rows = kRows;
  rows[1].atBeanTemp = true;
  auto doc =
      Doc("{\"sampleRate\":2,\"roastEndIndex\":1180,\"blowerSetting\":[" + Repeat(1, 1180) + "]}");
  MakePlaybackDocument(*doc, rows, std::nullopt, profile::TTemperatureUnit::Celsius);
  // atBeanTemp changes only how the row is shown; the fan still switches at index 240, and all
  // 1180 samples are rewritten.
  EXPECT_EQ(Runs(*doc, "blowerSetting"), "3x240 5x940");
  // Series the profile lacked are made as long as its measured ones (none here).
  EXPECT_EQ(Runs(*doc, "inductionPowerSetting"), "");
}

TEST(MakePlaybackDocument, WithActionsWritesANewActionListAndNoSeries) {
  auto doc =
      Doc("{\"sampleRate\":2,\"roastEndIndex\":1180,\"beanTemperature\":[1,2],\"actions\":{"
          "\"actionTimeList\":[{\"ctrlType\":0,\"index\":3,\"value\":9}],\"actionTempList\":[]},"
          "\"preheatTemperature\":220}");
  const std::vector<TActionRow> rows = {{0, "", "P 6", "F 3", "D 5"},
                                        {120, "", "", "F 5", ""},
                                        {590, "", "P 0", "", ""},
                                        {600, "", "DUMP", "", ""}};
  MakePlaybackDocument(*doc, rows, 200, profile::TTemperatureUnit::Celsius);
  // The old action at index 3 is dropped. Only filled cells give actions, at seconds times two
  // (120 s becomes 240, 590 s becomes 1180), and the DUMP row gives none.
  EXPECT_EQ(Field(*doc, "actions"),
            "{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":6},"
            "{\"ctrlType\":1,\"index\":0,\"value\":3},{\"ctrlType\":2,\"index\":0,\"value\":5},"
            "{\"ctrlType\":1,\"index\":240,\"value\":5},{\"ctrlType\":0,\"index\":1180,\"value\":0}"
            "],\"actionTempList\":[]}");
  for (std::string_view name : profile::kSettingSeries) EXPECT_EQ(Field(*doc, name), "absent");
  EXPECT_EQ(Field(*doc, "preheatTemperature"), "200");
}

TEST(Preheat, ChoicesAndChangesInTheDisplayUnit) {
  // Fahrenheit choices run from 176 to 392 in 25 steps of 9, and the Celsius list ends at 200.
  const std::vector<int> f = PreheatChoices(profile::TTemperatureUnit::Fahrenheit);
  ASSERT_EQ(f.size(), 25u);
  EXPECT_EQ(f.front(), 176);
  EXPECT_EQ(f[1], 185);
  EXPECT_EQ(f.back(), 392);
  EXPECT_EQ(PreheatChoices(profile::TTemperatureUnit::Celsius)[24], 200);
  // A profile's own preheat is offered in its place when it is none of the choices.
  const struct {
    int own;
    std::size_t size;
    std::size_t at;
  } owns[] = {{310, 26, 25}, {150, 25, 14}, {0, 25, 25}, {-5, 25, 25}, {77, 26, 0}, {151, 26, 15}};
  for (const auto& o : owns) {
    SCOPED_TRACE(o.own);
    const std::vector<int> c = PreheatChoices(profile::TTemperatureUnit::Celsius, o.own);
    EXPECT_EQ(c.size(), o.size);
    EXPECT_TRUE(std::is_sorted(c.begin(), c.end()));
    // For 0 and -5 the expected position equals the size, so no element is compared.
    if (o.at < c.size()) EXPECT_EQ(c[o.at], o.own);
  }
  auto same = Doc("{\"sampleRate\":2,\"preheatTemperature\":199.8}");
  // Choosing 392°F leaves the stored 199.8 unchanged, while 356°F replaces it with 180, the same
  // temperature in Celsius.
  MakePlaybackDocument(*same, kRows, 392, profile::TTemperatureUnit::Fahrenheit);
  EXPECT_EQ(Field(*same, "preheatTemperature"), "199.8");
  auto changed = Doc("{\"sampleRate\":2,\"preheatTemperature\":199.8}");
  MakePlaybackDocument(*changed, kRows, 356, profile::TTemperatureUnit::Fahrenheit);
  EXPECT_EQ(Field(*changed, "preheatTemperature"), "180");
}

TEST(CreatePlaybackProfile, OneSamplePerSecondBecomesTwoUnderOneMarker) {
  QTemporaryDir temp;
  const QString source = temp.filePath("Roast-SA1.json");
  WriteText(source,
            "{\"sampleRate\":1,\"roastEndIndex\":590,\"totalRoastTime\":600,"
            "\"beanTemperature\":[" +
                Repeat(150, 590) + "]}");
  // An empty folder argument writes next to the source, with -KVP added before the extension. The
  // rate 1 source is doubled: roastEndIndex 590 becomes 1180, and each bean sample appears twice.
  const TPlaybackResult r = CreatePlaybackProfile(source, kRows, std::nullopt,
                                                  profile::TTemperatureUnit::Celsius, QString());
  ASSERT_TRUE(r.Ok()) << r.problem.toStdString();
  EXPECT_EQ(QFileInfo(r.target).fileName(), "Roast-SA1-KVP.json");
  const auto made = ReadDoc(r.target);
  EXPECT_EQ(Field(*made, "sampleRate"), "2");
  EXPECT_EQ(Field(*made, "roastEndIndex"), "1180");
  EXPECT_EQ(Runs(*made, "blowerSetting"), "3x240 5x940");
  EXPECT_EQ(Runs(*made, "beanTemperature"), "150x1180");
  // Only the source and the new file are in the folder.
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 2);
  // A playback of a playback profile does not replace it.
  const TPlaybackResult again = CreatePlaybackProfile(
      r.target, kRows, std::nullopt, profile::TTemperatureUnit::Celsius, QString());
  ASSERT_TRUE(again.Ok());
  // The new name keeps a single -KVP and takes " (2)" rather than a second marker.
  EXPECT_EQ(QFileInfo(again.target).fileName(), "Roast-SA1-KVP (2).json");
  QTemporaryDir dest;
  const TPlaybackResult elsewhere = CreatePlaybackProfile(
      source, kRows, std::nullopt, profile::TTemperatureUnit::Celsius, dest.path());
  // A folder argument puts the file there under the same name.
  EXPECT_EQ(elsewhere.target, QDir(dest.path()).filePath("Roast-SA1-KVP.json"));
}

}  // namespace
}  // namespace kavrilo::conversions
