// Many files read at once: order, skipped and unreadable files, cancel, and every real
// recording.
#include "analysis/analysis_gather.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <iostream>

#include "analysis/analysis_figures.h"
#include "profile/json.h"
#include "samplegen/samplegen.h"

namespace {

using kavrilo::analysis::ExtractProfiles;
using kavrilo::analysis::FigureText;
using kavrilo::analysis::kFigureCount;
using kavrilo::analysis::TExtractHooks;
using kavrilo::analysis::TExtraction;

void Write(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

std::string Profile(const std::string& name) {
  kavrilo::samplegen::TSampleOptions options;
  options.roastName = name;
  return kavrilo::samplegen::GenerateProfileText(options);
}

TEST(AnalysisGather, KeepsPathOrderAndNamesEachUnreadableFileOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList paths;
  std::vector<QString> expected;
  for (int i = 0; i < 40; ++i) {
    const QString path = dir.filePath(QStringLiteral("r%1.json").arg(i));
    Write(path, Profile("roast " + std::to_string(i)));
    paths.append(path);
    expected.push_back(path);
  }
  // Reversed, so that the order is the caller's and not the folder's.
  std::reverse(paths.begin(), paths.end());
  std::reverse(expected.begin(), expected.end());
  const QString broken = dir.filePath(QStringLiteral("broken.json"));
  Write(broken, "{\"sampleRate\": 2, \"beanTemperature\": [1, 2");
  const QString playback = dir.filePath(QStringLiteral("r1-KVP.json"));
  Write(playback, Profile("playback"));
  paths.insert(3, broken);
  paths.insert(7, playback);
  paths.insert(9, dir.filePath(QStringLiteral("gone.json")));

  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    int calls = 0;
    int last = -1;
    TExtractHooks hooks;
    hooks.threads = threads;
    hooks.progress = [&](int done, int total) {
      ++calls;
      EXPECT_GE(done, last);
      EXPECT_EQ(total, 43);
      last = done;
      return true;
    };
    const TExtraction extraction = ExtractProfiles(paths, hooks);
    EXPECT_FALSE(extraction.cancelled);
    EXPECT_EQ(last, 43);
    EXPECT_GE(calls, 1);
    ASSERT_EQ(extraction.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(extraction.records[i].path, expected[i]);
    ASSERT_EQ(extraction.problems.size(), 2) << extraction.problems.join(u'\n').toStdString();
    EXPECT_TRUE(extraction.problems[0].contains(QStringLiteral("broken.json")));
    EXPECT_TRUE(extraction.problems[1].contains(QStringLiteral("gone.json")));
  }
}

TEST(AnalysisGather, CancelLeavesNoPartialSet) {
  QTemporaryDir dir;
  QStringList paths;
  for (int i = 0; i < 8; ++i) {
    paths.append(dir.filePath(QStringLiteral("r%1.json").arg(i)));
    Write(paths.back(), Profile("roast"));
  }
  TExtractHooks hooks;
  hooks.threads = 2;
  hooks.progress = [](int done, int) { return done < 1; };
  const TExtraction extraction = ExtractProfiles(paths, hooks);
  EXPECT_TRUE(extraction.cancelled);
  EXPECT_TRUE(extraction.records.empty());
  EXPECT_TRUE(ExtractProfiles({}).records.empty());
}
// A profile of 200 samples a second apart whose two scanned series repeat the given numbers,
// so every figure (the minimum after three minutes included) reads them; the power and fan
// settings repeat them too, the drum setting is short. extra adds fields.
std::string RepeatingSeriesProfile(const std::vector<std::string>& bt,
                                   const std::vector<std::string>& ror,
                                   const std::string& extra = {}) {
  auto series = [](const std::vector<std::string>& numbers) {
    std::string text = "[";
    for (std::size_t i = 0; i < 200; ++i)
      text += (i ? ", " : "") + numbers[(i * 7 + i / 3) % numbers.size()];
    return text + "]";
  };
  // Dated: a profile without a date reads as made at the time it is read.
  return R"({"sampleRate": 1, "dateTime": 1600622540630, "roastEndIndex": 195,
             "indexYellowingStart": 20, "indexFirstCrackStart": 150, "indexFirstCrackEnd": 170,
             "indexSecondCrackStart": 185, "totalRoastTime": 200, "beanTemperature": )" +
         series(bt) + R"(, "beanDerivative": )" + series(ror) + R"(, "inductionPowerSetting": )" +
         series(bt) + R"(, "blowerSetting": )" + series(ror) +
         R"(, "drumSpeedSetting": [-1.5, 2.75])" + extra + "}";
}

// The fast reading of only the needed fields gives the record the full document gives, on
// every real recording and on generated profiles of every shape (setting series instead of
// actions, numbers as text, text dates, the rating under its other key).
TEST(AnalysisGather, ReadingOnlyTheNeededFieldsChangesNoFigure) {
  std::vector<std::pair<QString, std::string>> texts;
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  for (const QString& name : real.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile f(real.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    texts.emplace_back(name, f.readAll().toStdString());
  }
  if (texts.empty()) std::cout << "real recordings not found; generated profiles only\n";
  for (const auto& file : kavrilo::samplegen::VariedFolder(24, 5))
    texts.emplace_back(QString::fromStdString(file.fileName),
                       kavrilo::samplegen::GenerateProfileText(file.options));
  kavrilo::samplegen::TSampleOptions other;
  other.ratingAsRoastRating = true;
  other.withActions = false;
  other.numbersAsText = true;
  other.secondCrack = true;
  texts.emplace_back(QStringLiteral("other"), kavrilo::samplegen::GenerateProfileText(other));
  const std::string bean =
      R"({"sampleRate": 2, "bean": {"beanName": "Kiambu"}, "roastMasterName": "Ana",
          "brewingMethod": "Espresso", "ambientTemp": "67", "roomHumidity": "28"})";
  texts.emplace_back(QStringLiteral("bean"), bean);
  // Numbers of every form in the two series the figures scan: long noise, negative zero,
  // many decimals, an exponent, null, text.
  const std::string odd =
      R"({"sampleRate": 1, "roastEndIndex": 9, "indexYellowingStart": 2,
          "indexFirstCrackStart": 4, "totalRoastTime": 9,
          "beanTemperature": [ -0, 0.000, 24.777777777777775, -200.20000000000002,
                               12345678901234567890, 0.0000000000000000000001, 7 ],
          "beanDerivative": [1, 2.5e1, null, "4", 5.25, -6, 700, 8, 9]})";
  texts.emplace_back(QStringLiteral("odd"), odd);
  texts.emplace_back(QStringLiteral("plain"),
                     R"({"sampleRate": 1, "roastEndIndex": 4, "indexFirstCrackStart": 2,
                         "beanTemperature": [100,90.5 ,  80.25,
                         120], "beanDerivative": [], "totalRoastTime": 4})");
  // Series the fast reading keeps as whole numbers of 1/10000, and series it cannot keep so:
  // negatives truncated toward zero, four decimals, fifteen digits, and past them five
  // decimals, sixteen and more digits, null and text among plain numbers.
  const std::vector<std::string> scaled = {"-1.5", "-0.9999", "2.9999", "10.0001", "-20.25",
                                           "15.5", "3",       "-0.5",   "7.75",    "-0"};
  const std::vector<std::string> wide = {"99999999999.9999", "-99999999999.9999", "0.0001", "-42"};
  const std::vector<std::pair<const char*, std::vector<std::string>>> series = {
      {"scaled", scaled},
      {"fifteen digits", wide},
      {"five decimals", {"1.5", "-2.00001", "3.25", "0.12345"}},
      {"sixteen digits", {"1.5", "123456789012.3456", "-7"}},
      // As a double the next whole number, so it truncates to that.
      {"seventeen digits", {"1.5", "9999999999999.9999", "-7"}},
      {"null among numbers", {"1.5", "null", "-2.75", "4"}},
      {"text among numbers", {"1.5", "\"3\"", "-2.75"}}};
  for (const auto& [name, numbers] : series) {
    texts.emplace_back(QStringLiteral("temperatures ") + QLatin1String(name),
                       RepeatingSeriesProfile(numbers, scaled));
    texts.emplace_back(QStringLiteral("rates of rise ") + QLatin1String(name),
                       RepeatingSeriesProfile(scaled, numbers));
  }
  // The actions give the setting averages even beside setting series.
  texts.emplace_back(QStringLiteral("actions beside settings"),
                     RepeatingSeriesProfile(scaled, scaled, R"(, "actions": {"actionTimeList": [
          {"index": 0, "value": 5, "ctrlType": 0}, {"index": 90, "value": 8, "ctrlType": 1}]})"));
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name.toStdString());
    const kavrilo::json::JsonPtr full = kavrilo::json::ParseJsonText(text);
    ASSERT_TRUE(full && full->KindCode() == kavrilo::json::jsObject);
    const auto expected = kavrilo::analysis::MakeAnalysisRecord(
        *static_cast<const kavrilo::json::TqsJSONobject*>(full.get()), name);
    const auto fast = kavrilo::analysis::AnalysisRecordOfText(text, name);
    ASSERT_TRUE(fast.has_value());
    EXPECT_TRUE(*fast == expected);
    // Not vacuous: the files differ in what they give.
    EXPECT_NE(expected.sampleRate, 0);
  }
  // Not a profile, not an object, not JSON.
  for (const char* text : {R"({"sampleRate": 0})", "[1, 2]", R"({"sampleRate": 2,)"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(kavrilo::analysis::AnalysisRecordOfText(text, QString()).has_value());
  }
}

TEST(AnalysisGather, EveryRealRecording) {
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  const QStringList names = real.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  QStringList paths;
  for (const QString& name : names) paths.append(real.filePath(name));
  const TExtraction extraction = ExtractProfiles(paths);
  EXPECT_TRUE(extraction.problems.isEmpty()) << extraction.problems.join(u'\n').toStdString();
  ASSERT_EQ(extraction.records.size(), std::size_t(names.size()));
  const kavrilo::settings::TUserSettings settings;
  for (const auto& record : extraction.records) {
    SCOPED_TRACE(record.path.toStdString());
    // The roaster's end index lies one past the last sample; the drop is still read.
    EXPECT_NE(FigureText(17, record, settings, QLocale::c()), "-");
    EXPECT_GT(record.roastTime, 0);
    EXPECT_NE(record.rorMax, 0.0);
    EXPECT_EQ(record.sampleRate, 2);
    EXPECT_GE(record.weightLossPct, 0.0);
    EXPECT_LT(record.weightLossPct, 30.0);
  }
  // Known figures of one recording, as its summary shows them: room "64 F", never weighed.
  const auto four = std::find_if(extraction.records.begin(), extraction.records.end(),
                                 [](const auto& r) { return r.path.endsWith("real-04.json"); });
  ASSERT_NE(four, extraction.records.end());
  EXPECT_EQ(FigureText(0, *four, settings, QLocale::c()), "17.8°C");
  EXPECT_EQ(FigureText(15, *four, settings, QLocale::c()), "220°C");
  EXPECT_EQ(FigureText(18, *four, settings, QLocale::c()), "12:02");
  EXPECT_EQ(FigureText(29, *four, settings, QLocale::c()), "800g");
  EXPECT_EQ(FigureText(30, *four, settings, QLocale::c()), "-");
  const auto one = std::find_if(extraction.records.begin(), extraction.records.end(),
                                [](const auto& r) { return r.path.endsWith("real-01.json"); });
  ASSERT_NE(one, extraction.records.end());
  EXPECT_EQ(FigureText(30, *one, settings, QLocale::c()), "13.3%");
  EXPECT_EQ(FigureText(18, *one, settings, QLocale::c()), "9:36");
  EXPECT_EQ(FigureText(15, *one, settings, QLocale::c()), "215°C");
}

}  // namespace
