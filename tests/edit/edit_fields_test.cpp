// What the edit dialog shows of a profile and what an OK writes back: small profiles for each
// rule, and the real recordings, which must come through an OK without changes untouched.
#include "edit/edit_fields.h"

#include <gtest/gtest.h>

#include "edit/edit_files.h"
#include "edit_test_support.h"
#include "profile/profile_routines.h"

namespace kavrilo::edit {
namespace {

using profile::ReadInt;
using profile::ReadNumber;
using profile::ReadText;
using profile::TTemperatureUnit;
using profile::TWeightUnit;
using test::Doc;
using test::Text;
namespace key = profile::key;

// With the C locale, numbers print with a dot; the German case below shows a comma instead.
const QLocale kC(QLocale::C);
// Grams and Celsius show values as stored, while ounces and Fahrenheit make every weight and
// temperature go through a conversion.
const TEditOptions kGramCelsius{TTemperatureUnit::Celsius, TWeightUnit::Gram, kC};
const TEditOptions kOunceFahrenheit{TTemperatureUnit::Fahrenheit, TWeightUnit::Ounce, kC};

// 20 samples at 2 per second, bean temperature 100 + index.
std::string Small(const std::string& extra = {}) {
  std::string bean;
  for (int i = 0; i < 20; ++i) bean += (i ? "," : "") + std::to_string(100 + i);
  // indexFirstCrackEnd 0 counts as an unset event, and beanDropTemperature 119 equals the last
  // sample.
  return "{\"sampleRate\":2,\"totalRoastTime\":10,\"roastEndIndex\":20,\"roastName\":\"Kenya\","
         "\"weightGreen\":350,\"weightRoasted\":300,\"roastNumber\":7,"
         "\"dateTime\":\"2021-03-04T10:20:33\",\"ambient\":21.5,\"humidity\":40,"
         "\"beanDropTemperature\":119,\"comments\":\"ok\",\"roastRating\":6,"
         "\"indexYellowingStart\":4,\"indexFirstCrackStart\":12,\"indexFirstCrackEnd\":0,"
         "\"beanTemperature\":[" +
         bean + "]" + extra + "}";
}

// Replaces the last sample, 119, with the given text. The search includes the closing bracket
// because beanDropTemperature also reads 119.
std::string WithLastSample(const std::string& last) {
  std::string text = Small();
  return text.replace(text.find("119]"), 3, last);
}

TEST(EditFill, ShowsStoredFieldsInTheUsersUnits) {
  auto doc = Doc(Small(",\"brewingMethod\":\"espresso\",\"roastMasterName\":\"Ann\""));
  const TEditFields c = FillSingle(*doc, kGramCelsius);
  EXPECT_EQ(c.name, "Kenya");
  EXPECT_EQ(c.roastNumber, "7");
  EXPECT_EQ(c.weightGreen, "350");
  EXPECT_EQ(c.ambient, "21.5");
  EXPECT_EQ(c.humidity, "40");
  // agtron is absent from the profile and shows as 0.
  EXPECT_EQ(c.agtron, "0");
  EXPECT_EQ(c.rating, 6);
  // The value is stored in lower case and shown capitalised.
  EXPECT_EQ(c.brewingMethod, "Espresso");
  EXPECT_EQ(c.roastMaster, "Ann");
  // The shown start time has no seconds; the StartTime edit below shows the stored :33 being kept.
  EXPECT_EQ(c.startTime, QTime(10, 20));
  EXPECT_EQ(c.roastTimeSeconds, 10);
  // Event seconds are index / sampleRate, so 4 / 2 = 2 and 12 / 2 = 6, and the three unset events
  // show 0.
  EXPECT_EQ(c.eventSeconds, (std::array<int, 5>{2, 6, 0, 0, 0}));

  // 350 g / 28.35 ≈ 12.35 shows as 12.3 and 300 g as 10.6, while 21.5 °C × 1.8 + 32 = 70.7 °F.
  const TEditFields f = FillSingle(*doc, kOunceFahrenheit);
  EXPECT_EQ(f.weightGreen, "12.3");  // 350 g
  EXPECT_EQ(f.weightRoasted, "10.6");
  EXPECT_EQ(f.ambient, "70.7");

  // The locale only changes the decimal separator of the same values.
  const TEditFields de =
      FillSingle(*doc, {TTemperatureUnit::Celsius, TWeightUnit::Ounce, QLocale(QLocale::German)});
  EXPECT_EQ(de.ambient, "21,5");
  EXPECT_EQ(de.weightGreen, "12,3");
}

TEST(EditFill, NameFallsBackToBeanNameAndConfirmingStoresIt) {
  auto doc = Doc("{\"sampleRate\":2,\"beanName\":\"Sidamo\",\"dateTime\":\"2021-03-04T10:20\"}");
  const TEditFields shown = FillSingle(*doc, kGramCelsius);
  EXPECT_EQ(shown.name, "Sidamo");
  // roastName is absent, so the beanName shown in its place differs from what roastName holds, and
  // confirming writes it as a name change.
  const TEditChanges c = ApplySingle(*doc, shown, kGramCelsius);
  EXPECT_TRUE(c.name);
  EXPECT_EQ(ReadText(*doc, key::roastName), "Sidamo");
}

TEST(EditApply, UnchangedFieldsWriteNothing) {
  for (const TEditOptions& options : {kGramCelsius, kOunceFahrenheit}) {
    // Both unit settings must leave these texts byte for byte as they were after a fill and an
    // apply: the plain profile, plus the forms found in real files such as a string weight, "64 F"
    // with its unit, a numeric dateTime, a null index and a string rating.
    for (const std::string& text :
         {Small(), Small(",\"brewingMethod\":\"V60\",\"agtron\":55.25"),
          std::string("{\"sampleRate\":2,\"dateTime\":1600622540630,\"weightGreen\":\"835\","
                      "\"ambient\":\"64 F\",\"indexSecondCrackStart\":null,\"rating\":\"3\"}")}) {
      SCOPED_TRACE(text.substr(0, 60));
      auto doc = Doc(text);
      const std::string before = Text(*doc);
      const TEditChanges c = ApplySingle(*doc, FillSingle(*doc, options), options);
      EXPECT_FALSE(c.Any());
      EXPECT_EQ(Text(*doc), before);
    }
  }
}

TEST(EditApply, EachChangedFieldIsWrittenAlone) {
  struct Case {
    const char* name;
    std::function<void(TEditFields&)> edit;
    const char* field;
    const char* stored;  // the field's JSON text afterwards
  };
  // The StartTime case keeps the date and the stored seconds :33 and changes only hour and minute.
  const std::vector<Case> cases = {
      {"Name", [](TEditFields& f) { f.name = "Kenya AA"; }, "roastName", "\"Kenya AA\""},
      {"RoastNumber", [](TEditFields& f) { f.roastNumber = "12"; }, "roastNumber", "12"},
      {"Agtron", [](TEditFields& f) { f.agtron = "62.5"; }, "agtron", "62.5"},
      {"Humidity", [](TEditFields& f) { f.humidity = "55"; }, "humidity", "55"},
      {"Comment", [](TEditFields& f) { f.comment = "sweet"; }, "comments", "\"sweet\""},
      {"RoastMaster", [](TEditFields& f) { f.roastMaster = "Bo"; }, "roastMasterName", "\"Bo\""},
      {"Brewing", [](TEditFields& f) { f.brewingMethod = "Turkish"; }, "brewingMethod",
       "\"Turkish\""},
      {"Rating", [](TEditFields& f) { f.rating = 9; }, "roastRating", "9"},
      {"GreenWeight", [](TEditFields& f) { f.weightGreen = "360"; }, "weightGreen", "360"},
      {"Ambient", [](TEditFields& f) { f.ambient = "19"; }, "ambient", "19"},
      {"StartTime", [](TEditFields& f) { f.startTime = QTime(7, 5); }, "dateTime",
       "\"2021-03-04T07:05:33\""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto doc = Doc(Small());
    auto expected = Doc(Small());
    TEditFields fields = FillSingle(*doc, kGramCelsius);
    k.edit(fields);
    EXPECT_TRUE(ApplySingle(*doc, fields, kGramCelsius).Any());
    // Everything else is as it was.
    const json::JsonPtr value = json::ParseJsonText(k.stored);
    const int at = expected->IndexOfName(k.field);
    if (at >= 0) expected->FieldByName(k.field)->SetValue(value->GetValue());
    if (at < 0) expected->AddField(k.field, value->Clone().release());
    EXPECT_EQ(json::GenerateJsonText(doc->FieldByName(k.field)), k.stored);
    EXPECT_EQ(Text(*doc), Text(*expected));
  }
}

TEST(EditApply, OuncesAndFahrenheitGoBackToGramsAndCelsius) {
  auto doc = Doc(Small());
  TEditFields fields = FillSingle(*doc, kOunceFahrenheit);
  fields.weightGreen = "30";  // 850.48569375 g
  fields.ambient = "77";      // 25 °C
  const TEditChanges c = ApplySingle(*doc, fields, kOunceFahrenheit);
  EXPECT_TRUE(c.weights);
  EXPECT_TRUE(c.ambient);
  // The 850.48569375 g come out in the stored text as 850.486.
  EXPECT_EQ(json::GenerateJsonText(doc->FieldByName("weightGreen")), "850.486");
  EXPECT_EQ(json::GenerateJsonText(doc->FieldByName("ambient")), "25");
  // The roasted weight was not touched and keeps its grams.
  EXPECT_EQ(json::GenerateJsonText(doc->FieldByName("weightRoasted")), "300");
}

TEST(EditApply, EventsMoveOnlyBeyondTheRoundingOfSeconds) {
  struct Case {
    int rate;
    int storedIndex;
    int newSeconds;
    bool written;
  };
  // 2 samples per second: 1 s is 2 samples (not written), 2 s is 4 (written); at 4 per
  // second 1 s is 4 samples; an odd stored index shown as whole seconds is not moved.
  const Case cases[] = {{2, 900, 451, false}, {2, 900, 452, true},  {2, 900, 448, true},
                        {2, 925, 462, false}, {4, 1800, 451, true}, {1, 300, 303, false},
                        {1, 300, 304, true}};
  // Stored 925 shows as 462 s (925 / 2 with the half dropped), so keeping 462 writes nothing.
  // Counted in samples, the cases fit a rule where moves of 4 or more are written and moves of 3
  // or fewer are not.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rate << " " << k.storedIndex << " " << k.newSeconds);
    auto doc = Doc("{\"sampleRate\":" + std::to_string(k.rate) +
                   ",\"dateTime\":\"2021-03-04T10:20\",\"indexFirstCrackStart\":" +
                   std::to_string(k.storedIndex) + "}");
    TEditFields fields = FillSingle(*doc, kGramCelsius);
    fields.eventSeconds[1] = k.newSeconds;
    EXPECT_EQ(ApplySingle(*doc, fields, kGramCelsius).events, k.written);
    // A written event is stored as seconds × rate, for example 452 × 2 = 904.
    EXPECT_EQ(ReadInt(*doc, key::indexFirstCrackStart),
              k.written ? k.newSeconds * k.rate : k.storedIndex);
  }
}

TEST(EditApply, AWrittenFieldReplacesANull) {
  auto doc =
      Doc("{\"sampleRate\":2,\"dateTime\":\"2021-03-04T10:20\","
          "\"indexSecondCrackStart\":null,\"roastName\":null}");
  TEditFields fields = FillSingle(*doc, kGramCelsius);
  fields.eventSeconds[3] = 540;
  fields.name = "Late";
  ApplySingle(*doc, fields, kGramCelsius);
  // Both nulls are replaced where they stand, with key order kept, and 540 s × 2 = 1080.
  EXPECT_EQ(Text(*doc),
            "{\"sampleRate\":2,\"dateTime\":\"2021-03-04T10:20\",\"indexSecondCrackStart\":1080,"
            "\"roastName\":\"Late\"}");
}

TEST(EditApply, RoastTimeMovesEndAndDropTemperatureOnlyWhenChanged) {
  struct Case {
    const char* name;
    std::string doc;
    int seconds;
    int end;
    double drop;
  };
  // The new end index is seconds × rate, and the drop temperature is the bean sample read there: 8
  // s gives index 16, whose sample is 116.
  const Case cases[] = {
      {"Shorter", Small(), 8, 16, 116},
      // Beyond the recording: the last recorded sample, never 0 from outside the series.
      {"BeyondTheSeries", Small(), 30, 60, 119},
      {"NullAtTheEnd", WithLastSample("null"), 30, 60, 118},
  };
  // With the last sample null, the drop temperature falls back to 118, the last non-null sample,
  // rather than null.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto doc = Doc(k.doc);
    ASSERT_TRUE(doc);
    TEditFields fields = FillSingle(*doc, kGramCelsius);
    fields.roastTimeSeconds = k.seconds;
    EXPECT_TRUE(ApplySingle(*doc, fields, kGramCelsius).roastTime);
    EXPECT_EQ(ReadInt(*doc, key::totalRoastTime), k.seconds);
    EXPECT_EQ(ReadInt(*doc, key::roastEndIndex), k.end);
    EXPECT_EQ(ReadNumber(*doc, key::beanDropTemperature), k.drop);
  }
}

// dateTime is stored as Unix milliseconds. The test checks that the date and the remainder modulo
// 60000 (the seconds and milliseconds within the minute) survive a change of hour and minute.
TEST(EditApply, StartTimeKeepsTheDateAndTheSecondsOfUnixMilliseconds) {
  auto doc = Doc("{\"sampleRate\":2,\"dateTime\":1600622540630}");
  const QDate date = profile::ParseProfileDate(profile::ReadProfileDateTime(*doc));
  TEditFields fields = FillSingle(*doc, kGramCelsius);
  fields.startTime = QTime(6, 7);
  EXPECT_TRUE(ApplySingle(*doc, fields, kGramCelsius).startTime);
  const profile::TProfileDateTime after = profile::ReadProfileDateTime(*doc);
  ASSERT_TRUE(after.isNumber);
  EXPECT_EQ(profile::ParseProfileTime(after), QTime(6, 7));
  EXPECT_EQ(profile::ParseProfileDate(after), date);
  EXPECT_EQ(static_cast<long long>(after.msecs) % 60000, 20630);
}

// The rating here is stored as text under the key rating, and the new value is written there as
// text as well, where ReadRating finds it.
TEST(EditApply, RatingGoesWhereTheListReadsIt) {
  auto doc = Doc("{\"sampleRate\":2,\"dateTime\":1600622540630,\"rating\":\"3\"}");
  TEditFields fields = FillSingle(*doc, kGramCelsius);
  EXPECT_EQ(fields.rating, 3);
  fields.rating = 5;
  ApplySingle(*doc, fields, kGramCelsius);
  EXPECT_EQ(profile::ReadRating(*doc), 5);
  EXPECT_EQ(ReadText(*doc, key::rating), "5");
}

// TMultiEdit carries roast master, brewing method and rating, and an empty string leaves that text
// field alone. A default TMultiEdit, or values equal to the stored ones, change nothing.
TEST(EditMulti, TouchesOnlyItsThreeFields) {
  auto doc = Doc(Small(",\"brewingMethod\":\"Other\""));
  const TEditChanges none = ApplyMulti(*doc, TMultiEdit{});
  EXPECT_FALSE(none.Any());
  EXPECT_FALSE(ApplyMulti(*doc, TMultiEdit{QString(), QStringLiteral("Other"), 6}).Any());

  const TEditChanges c = ApplyMulti(*doc, TMultiEdit{QStringLiteral("Ann"), QString(), 8});
  EXPECT_TRUE(c.roastMaster && c.rating && !c.brewingMethod);
  auto expected = Doc(Small(",\"brewingMethod\":\"Other\",\"roastMasterName\":\"Ann\""));
  // The new roastMasterName is appended at the end, and roastRating changes in place.
  expected->FieldByName("roastRating")->SetValue(8.0);
  EXPECT_EQ(Text(*doc), Text(*expected));
}

// ---- real recordings ----------------------------------------------------------------------

class EditReal : public ::testing::Test {
 protected:
  // Real recordings are optional, so without them the fixture skips instead of failing.
  void SetUp() override {
    m_files = test::RealFiles();
    if (m_files.isEmpty()) GTEST_SKIP() << "no real recordings in " << KAVRILO_REAL_FIXTURES;
  }
  // A failed load is reported through EXPECT and the function still returns, so in that case the
  // caller gets an empty document pointer.
  std::unique_ptr<profile::TqsJSONobject> Load(const QString& name) {
    profile::TLoadedProfile loaded =
        profile::LoadProfile(QStringLiteral(KAVRILO_REAL_FIXTURES "/") + name);
    EXPECT_TRUE(loaded.document) << loaded.message.toStdString();
    return std::move(loaded.document);
  }
  QStringList m_files;
};

// Every recording, in both unit settings, must report no change and keep identical text after a
// fill and an apply.
TEST_F(EditReal, AnOkWithoutChangesLeavesEveryValue) {
  for (const QString& path : m_files) {
    for (const TEditOptions& options : {kGramCelsius, kOunceFahrenheit}) {
      SCOPED_TRACE(path.toStdString());
      profile::TLoadedProfile loaded = profile::LoadProfile(path);
      ASSERT_TRUE(loaded.document);
      const std::string before = Text(*loaded.document);
      const TEditChanges c =
          ApplySingle(*loaded.document, FillSingle(*loaded.document, options), options);
      EXPECT_FALSE(c.Any());
      EXPECT_EQ(Text(*loaded.document), before);
    }
  }
}

TEST_F(EditReal, ShowsWhatTheRecordingsHold) {
  auto first = Load(QStringLiteral("real-01.json"));  // ambientTemp "67", rating "3"
  // In Celsius, (67 − 32) / 1.8 ≈ 19.44 shows as 19.4, while in Fahrenheit the 67 shows unchanged.
  const TEditFields f = FillSingle(*first, kGramCelsius);
  EXPECT_EQ(f.rating, 3);
  EXPECT_EQ(f.weightRoasted, "425");
  EXPECT_EQ(f.ambient, "19.4");  // a bare 67 in the room is Fahrenheit
  EXPECT_EQ(FillSingle(*first, kOunceFahrenheit).ambient, "67");
  EXPECT_EQ(f.humidity, "28");
  EXPECT_EQ(f.roastTimeSeconds, 576);
  EXPECT_EQ(f.eventSeconds[1], 462);

  auto third = Load(QStringLiteral("real-03.json"));  // weightRoasted "707.5"
  // 707.5 g shows in whole grams as 708, and in ounces 707.5 / 28.35 ≈ 24.96 shows as 25.
  EXPECT_EQ(FillSingle(*third, kGramCelsius).weightRoasted, "708");
  EXPECT_EQ(FillSingle(*third, kOunceFahrenheit).weightRoasted, "25");
  EXPECT_EQ(FillSingle(*third, kOunceFahrenheit).weightGreen, "28.2");

  auto fourth = Load(QStringLiteral("real-04.json"));  // ambient "64 F"
  EXPECT_EQ(FillSingle(*fourth, kOunceFahrenheit).ambient, "64");
  TEditFields changed = FillSingle(*fourth, kOunceFahrenheit);
  changed.ambient = "68";
  ApplySingle(*fourth, changed, kOunceFahrenheit);
  // 68 °F is stored as (68 − 32) / 1.8 = 20 °C.
  EXPECT_EQ(ReadNumber(*fourth, key::ambient), 20.0);
}

TEST_F(EditReal, ARoastTimeChangeMovesEndIndexAndDropTemperature) {
  auto doc = Load(QStringLiteral("real-01.json"));
  TEditFields fields = FillSingle(*doc, kGramCelsius);
  fields.roastTimeSeconds = 540;
  ApplySingle(*doc, fields, kGramCelsius);
  EXPECT_EQ(ReadInt(*doc, key::totalRoastTime), 540);
  // 540 s gives end index 1080, which puts this recording at 2 samples per second; the drop
  // temperature is the bean sample at that index.
  EXPECT_EQ(ReadInt(*doc, key::roastEndIndex), 1080);
  EXPECT_EQ(ReadNumber(*doc, key::beanDropTemperature), 188.1);
}

}  // namespace
}  // namespace kavrilo::edit
