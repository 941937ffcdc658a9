// Every real recording through each conversion: series keep one common length and events
// stay at their times.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>

#include "conversions/action_rows.h"
#include "conversions/playback.h"
#include "conversions/repair.h"
#include "conversions/resample.h"
#include "conversions_test_support.h"
#include "profile/profile_routines.h"

namespace kavrilo::conversions {
namespace {

// Lists every .json file, by name, in the folder named by KAVRILO_REAL_FIXTURES; an absent folder
// gives an empty list, and the tests then skip.
QStringList RealFiles() {
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  QStringList files;
  for (const QString& name : real.entryList({"*.json"}, QDir::Files, QDir::Name))
    files << real.filePath(name);
  return files;
}

std::unique_ptr<profile::TqsJSONobject> Load(const QString& path) {
  return testing::ReadDoc(path);
}

// The lengths of the per-sample series that hold samples; all must be one.
std::map<std::string, int> Lengths(const profile::TqsJSONobject& doc) {
  std::map<std::string, int> lengths;
  for (std::string_view name : profile::kMeasuredSeries)
    if (const int n = profile::SeriesLength(doc, name); n > 0) lengths[std::string(name)] = n;
  for (std::string_view name : profile::kSettingSeries)
    if (const int n = profile::SeriesLength(doc, name); n > 0) lengths[std::string(name)] = n;
  return lengths;
}

// Every present measured and setting series must hold expected samples, and each failure names its
// series.
void ExpectOneLength(const profile::TqsJSONobject& doc, int expected) {
  for (const auto& [name, n] : Lengths(doc)) EXPECT_EQ(n, expected) << name;
}

// Event and action times in seconds (events not set are left out).
std::vector<double> Times(const profile::TqsJSONobject& doc) {
  // The rate is read into a double so that event indices divide into fractional seconds. An unset
  // event (0 or below) is pushed as 0, so positions still line up between documents.
  const double rate = profile::ReadInt(doc, profile::key::sampleRate);
  std::vector<double> times;
  for (std::string_view name : profile::kEventKeys)
    times.push_back(profile::ReadInt(doc, name) > 0 ? profile::ReadInt(doc, name) / rate : 0);
  times.push_back(profile::ReadInt(doc, profile::key::roastEndIndex) / rate);
  // Actions follow roastEndIndex in list order, so comparing two documents assumes both hold the
  // same number of actions.
  if (const profile::TqsJSONlist* actions = profile::ActionTimeList(doc))
    for (int i = 0; i < actions->GetCount(); ++i)
      times.push_back(profile::ActionAt(*actions, i).index / rate);
  return times;
}

void ExpectSameTimes(const std::vector<double>& before, const std::vector<double>& after,
                     double within) {
  // A different count, such as an action added or lost, stops the comparison before it matches
  // times by position.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_LE(std::fabs(before[i] - after[i]), within) << "time " << i;
}

// Goes first in each test, so that with no recordings the test is reported as skipped rather than
// as an empty pass.
#define SKIP_WITHOUT_REAL_FILES() \
  if (RealFiles().isEmpty())      \
  GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES

TEST(RealRecordings, ResampleToOneAndBackKeepsOneLengthAndTheTimes) {
  SKIP_WITHOUT_REAL_FILES();
  for (const QString& path : RealFiles()) {
    SCOPED_TRACE(path.toStdString());
    auto doc = Load(path);
    const int length = profile::SeriesLength(*doc, profile::key::beanTemperature);
    const std::vector<double> times = Times(*doc);
    ASSERT_TRUE(ResampleDocument(*doc, 1));
    // Going to rate 1 halves the length, rounding up (1181 samples give 591), and going back to 2
    // doubles that to 1182, so an odd length gains one sample.
    ExpectOneLength(*doc, (length + 1) / 2);
    ExpectSameTimes(times, Times(*doc), 1.0);
    ASSERT_TRUE(ResampleDocument(*doc, 2));
    ExpectOneLength(*doc, (length + 1) / 2 * 2);
    ExpectSameTimes(times, Times(*doc), 1.0);
    // Neither resampling leaves any setting series in the document.
    for (std::string_view name : profile::kSettingSeries)
      EXPECT_FALSE(profile::HasField(*doc, name));
  }
}

// Drops every 25th sample, as a recorder losing samples would, so that the repair has
// something to put back; the roast time stays the real one.
void LoseSamples(profile::TqsJSONobject& doc, int every, int atStart) {
  const int end = profile::ReadInt(doc, profile::key::roastEndIndex);
  // Drops every index before atStart and, when every is not 0, each index whose remainder is
  // every-1 (24, 49, 74 for every 25).
  auto kept = [&](int i) { return i >= atStart && (every == 0 || i % every != every - 1); };
  // Counts the kept samples before i; for every 25 and i 100, the samples 24, 49, 74 and 99 are
  // dropped, so the index becomes 96.
  auto newIndex = [&](int i) {
    int n = 0;
    for (int j = 0; j < i; ++j) n += kept(j) ? 1 : 0;
    return n;
  };
  for (std::string_view name : profile::kMeasuredSeries) {
    auto* series = static_cast<profile::TqsJSONlist*>(doc.FieldByName(name));
    if (!series || series->KindCode() != json::jsList) continue;
    // Removing from the back keeps the indices of the samples not yet checked valid.
    for (int i = series->GetCount() - 1; i >= 0; --i)
      if (!kept(i)) series->RemoveAt(i);
  }
  for (std::string_view name : profile::kEventKeys)
    if (profile::ReadInt(doc, name) > 0)
      profile::WriteNumber(doc, name, newIndex(profile::ReadInt(doc, name)));
  if (auto* actions = const_cast<profile::TqsJSONlist*>(profile::ActionTimeList(doc)))
    for (int i = 0; i < actions->GetCount(); ++i) {
      auto* entry = static_cast<profile::TqsJSONobject*>(actions->GetChild(i));
      profile::WriteNumber(*entry, profile::key::index,
                           newIndex(profile::ReadInt(*entry, profile::key::index)));
    }
  profile::WriteNumber(doc, profile::key::roastEndIndex, newIndex(end));
  const int rate = profile::ReadInt(doc, profile::key::sampleRate);
  // roastEndIndex shrinks with the samples, but totalRoastTime is computed from the old end,
  // rounding up (1180 at rate 2 gives 590), so the document holds fewer samples than its time
  // calls for.
  profile::WriteNumber(doc, profile::key::totalRoastTime, (end + rate - 1) / rate);
}

TEST(RealRecordings, RepairPutsLostSamplesBackWithEventsAtTheirTimes) {
  SKIP_WITHOUT_REAL_FILES();
  for (const QString& path : RealFiles()) {
    SCOPED_TRACE(path.toStdString());
    auto original = Load(path);
    const int end = profile::ReadInt(*original, profile::key::roastEndIndex);
    if (end < 200) continue;  // the stopped recording: below
    const std::vector<double> times = Times(*original);
    {
      auto doc = Load(path);
      // Every 25th sample is dropped, so ChooseRepairKind must pick the even repair, and at least
      // end/25 samples must come back (47 for an end of 1180).
      LoseSamples(*doc, 25, 0);
      ASSERT_EQ(ChooseRepairKind(*doc), TRepairKind::Evenly);
      const TRepairResult r = RepairDocument(*doc, TRepairKind::Evenly);
      ASSERT_TRUE(r.repaired);
      EXPECT_GE(r.added, end / 25);
      // After repair, every series is as long as the new roastEndIndex.
      ExpectOneLength(*doc, profile::ReadInt(*doc, profile::key::roastEndIndex));
      std::vector<double> after = Times(*doc);
      // Actions at the very start stay there; everything else comes back within a second.
      ExpectSameTimes(times, after, 1.0);
    }
    {
      auto doc = Load(path);
      // With the first 40 samples dropped, times from 20 s on must come back within a second, and
      // earlier ones are not compared.
      LoseSamples(*doc, 0, 40);
      const TRepairResult r = RepairDocument(*doc, TRepairKind::AtStart);
      ASSERT_TRUE(r.repaired);
      ExpectOneLength(*doc, profile::ReadInt(*doc, profile::key::roastEndIndex));
      const std::vector<double> after = Times(*doc);
      for (std::size_t i = 0; i < times.size(); ++i)
        if (times[i] >= 20) EXPECT_LE(std::fabs(times[i] - after[i]), 1.0) << "time " << i;
    }
  }
}

TEST(RealRecordings, TheStoppedRecordingIsRepairedBothWays) {
  SKIP_WITHOUT_REAL_FILES();
  for (const QString& path : RealFiles()) {
    auto probe = Load(path);
    // A recording with no missing samples must be refused by both kinds of repair.
    if (profile::MissingSamples(*probe) <= 0) {
      SCOPED_TRACE(path.toStdString());
      for (TRepairKind kind : {TRepairKind::Evenly, TRepairKind::AtStart})
        EXPECT_FALSE(RepairDocument(*probe, kind).repaired);
      continue;
    }
    for (TRepairKind kind : {TRepairKind::Evenly, TRepairKind::AtStart}) {
      // Each kind starts from a fresh load. It must grow every series by exactly the missing count
      // and leave no samples missing.
      auto doc = Load(path);
      const int missing = profile::MissingSamples(*doc);
      const int end = profile::ReadInt(*doc, profile::key::roastEndIndex);
      ASSERT_TRUE(RepairDocument(*doc, kind).repaired);
      ExpectOneLength(*doc, end + missing);
      EXPECT_EQ(profile::MissingSamples(*doc), 0);
    }
  }
}

TEST(RealRecordings, PlaybackKeepsTheSettingsInForceAtTheDrop) {
  SKIP_WITHOUT_REAL_FILES();
  for (const QString& path : RealFiles()) {
    SCOPED_TRACE(path.toStdString());
    auto doc = Load(path);
    const int end = profile::ReadInt(*doc, profile::key::roastEndIndex);
    const int length = profile::SeriesLength(*doc, profile::key::beanTemperature);
    // Records the last value that actions up to the drop set for power, fan and drum (ctrlType 0
    // to 2), or -1 when none did; later entries in the list win.
    auto inForce = [end](const profile::TqsJSONobject& d) {
      std::array<int, 3> value = {-1, -1, -1};
      if (const profile::TqsJSONlist* list = profile::ActionTimeList(d))
        for (int i = 0; i < list->GetCount(); ++i) {
          const profile::TAction a = profile::ActionAt(*list, i);
          if (a.index <= end && a.ctrlType >= 0 && a.ctrlType < 3)
            value[static_cast<std::size_t>(a.ctrlType)] = static_cast<int>(a.value);
        }
      return value;
    };
    const auto before = inForce(*doc);
    const std::vector<TActionRow> rows =
        BuildActionRows(*doc, {3, profile::TTemperatureUnit::Celsius, QLocale::c()});
    ASSERT_GE(rows.size(), 2u);
    EXPECT_TRUE(rows.back().IsDump());
    // The rows pass through TSV text and back, so the playback is made from what a pasted table
    // would give.
    const TParsedRows reread = ActionRowsFromTsv(ActionRowsToTsv(rows));
    EXPECT_TRUE(reread.problem.isEmpty()) << reread.problem.toStdString();
    MakePlaybackDocument(*doc, reread.rows, std::nullopt, profile::TTemperatureUnit::Celsius);
    // The settings in force at the drop stay the same, every series keeps its length, no setting
    // series is written, and no action falls after the drop.
    EXPECT_EQ(inForce(*doc), before);
    ExpectOneLength(*doc, length);
    for (std::string_view name : profile::kSettingSeries)
      EXPECT_FALSE(profile::HasField(*doc, name));
    const profile::TqsJSONlist* list = profile::ActionTimeList(*doc);
    ASSERT_TRUE(list);
    for (int i = 0; i < list->GetCount(); ++i) EXPECT_LE(profile::ActionAt(*list, i).index, end);
  }
}

}  // namespace
}  // namespace kavrilo::conversions
