/*
 * Tests field access on a profile document: reads that take numbers from text, writes that keep a
 * key's place and its number-or-text kind, the two rating keys, the two forms of dateTime,
 * missing-sample counts and the action list. Doc returns null rather than failing, so callers
 * assert on it. The last test runs only when the KAVRILO_REAL_FIXTURES folder exists: it loads
 * each .json recording there, runs the readers on it without exceptions, saves it to a temporary
 * folder and checks that the reloaded keys, their order and the generated text are unchanged.
 */
#include "profile/profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>
#include <filesystem>
#include <vector>

#include "profile/profile_routines.h"

namespace kavrilo::profile {
namespace {

using json::JsonPtr;

std::unique_ptr<TqsJSONobject> Doc(std::string_view text) {
  JsonPtr value = json::ParseJsonText(text);
  if (!value || value->KindCode() != json::jsObject) return nullptr;
  return std::unique_ptr<TqsJSONobject>(static_cast<TqsJSONobject*>(value.release()));
}

TEST(ProfileFields, TolerantReads) {
  struct Case {
    const char* json;
    double number;
    const char* text;
  };
  // Text gives its leading number after any spaces ("64 F" is 64, " -3.5x" is -3.5) or 0, while
  // ReadText returns the stored text or the number printed shortest; null, a missing key and a
  // list all give 0 and an empty text.
  const Case cases[] = {
      {"{\"f\":835}", 835, "835"},
      {"{\"f\":\"835\"}", 835, "835"},
      {"{\"f\":\"707.5\"}", 707.5, "707.5"},
      {"{\"f\":\"64 F\"}", 64, "64 F"},
      {"{\"f\":\" -3.5x\"}", -3.5, " -3.5x"},
      {"{\"f\":\"dry\"}", 0, "dry"},
      {"{\"f\":null}", 0, ""},
      {"{}", 0, ""},
      {"{\"f\":[1]}", 0, ""},
      {"{\"f\":453.592}", 453.592, "453.592"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto doc = Doc(c.json);
    ASSERT_TRUE(doc);
    EXPECT_DOUBLE_EQ(ReadNumber(*doc, "f"), c.number);
    EXPECT_EQ(ReadInt(*doc, "f"), static_cast<int>(c.number));
    EXPECT_EQ(ReadText(*doc, "f"), QString::fromUtf8(c.text));
  }
}

TEST(ProfileFields, WritesKeepPlaceAndKind) {
  // weightGreen was text, so 900 is written as the text "900"; the null becomes the number 2.5; a
  // new key is appended at the end; and the generator escapes the slash as \/.
  auto doc = Doc("{\"a\":1,\"weightGreen\":\"835\",\"n\":null,\"comments\":5,\"z\":0}");
  WriteNumber(*doc, "weightGreen", 900);
  WriteNumber(*doc, "n", 2.5);
  SetTextField(*doc, "comments", QStringLiteral("Fruity / sweet"));
  SetTextField(*doc, "roastName", QStringLiteral("Kenya"));
  WriteNumber(*doc, "a", 7);
  EXPECT_EQ(json::GenerateJsonText(doc.get()),
            "{\"a\":7,\"weightGreen\":\"900\",\"n\":2.5,\"comments\":\"Fruity \\/ sweet\",\"z\":0,"
            "\"roastName\":\"Kenya\"}");
}

TEST(ProfileFields, RatingUnderEitherName) {
  // roastRating is read first unless it is null; the rating key may hold text.
  auto own = Doc("{\"roastRating\":7,\"rating\":2}");
  auto recorded = Doc("{\"rating\":\"3\"}");
  auto nullOwn = Doc("{\"roastRating\":null,\"rating\":4}");
  auto none = Doc("{}");
  EXPECT_EQ(ReadRating(*own), 7);
  EXPECT_EQ(ReadRating(*recorded), 3);
  EXPECT_EQ(ReadRating(*nullOwn), 4);
  EXPECT_EQ(ReadRating(*none), 0);

  WriteRating(*recorded, 8);
  // WriteRating updates an existing rating in its text kind and also adds roastRating as a number.
  EXPECT_EQ(json::GenerateJsonText(recorded.get()), "{\"rating\":\"8\",\"roastRating\":8}");
  WriteRating(*none, 5);
  EXPECT_EQ(json::GenerateJsonText(none.get()), "{\"roastRating\":5}");
}

TEST(ProfileFields, DateTimeInBothForms) {
  auto numeric = Doc("{\"dateTime\":1600622540630}");
  auto text = Doc("{\"dateTime\":\"2020-09-20T17:22:20.630Z\"}");
  const TProfileDateTime n = ReadProfileDateTime(*numeric);
  const TProfileDateTime t = ReadProfileDateTime(*text);
  EXPECT_TRUE(n.isNumber);
  EXPECT_FALSE(t.isNumber);
  // A numeric dateTime is milliseconds since the epoch in UTC, shown in local time, so the
  // expected value is computed the same way for any machine's zone.
  const QDateTime expected =
      QDateTime::fromMSecsSinceEpoch(1600622540630LL, QTimeZone::utc()).toLocalTime();
  EXPECT_EQ(ParseProfileDate(n), expected.date());
  EXPECT_EQ(ParseProfileTime(n), QTime(expected.time().hour(), expected.time().minute()));
  EXPECT_EQ(ParseProfileDate(t), QDate(2020, 9, 20));
  EXPECT_EQ(ParseProfileTime(t), QTime(17, 22));

  // A changed start keeps the field's kind; a text keeps its seconds and suffix.
  const QDateTime when(QDate(2021, 1, 2), QTime(3, 4, 5));
  WriteProfileDateTime(*numeric, when);
  EXPECT_EQ(ReadProfileDateTime(*numeric).msecs, static_cast<double>(when.toMSecsSinceEpoch()));
  WriteProfileDateTime(*text, when);
  // The text form is rewritten only in date, hour and minute: the old ":20.630Z" stays, and when's
  // 05 seconds are not written.
  EXPECT_EQ(ReadText(*text, "dateTime"), QStringLiteral("2021-01-02T03:04:20.630Z"));
  auto absent = Doc("{}");
  WriteProfileDateTime(*absent, when);
  EXPECT_EQ(ReadText(*absent, "dateTime"), QStringLiteral("2021-01-02T03:04:05"));
}

TEST(ProfileFields, MissingSamplesAndActions) {
  // 600 seconds at 2 samples a second is 1200 samples; roastEndIndex 1150 leaves 50 missing, that
  // is 25 seconds. The "odd" entry is not an object and reads as all zeros.
  auto doc =
      Doc("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":1150,"
          "\"actions\":{\"actionTimeList\":[{\"index\":3,\"value\":9,\"ctrlType\":1},\"odd\"],"
          "\"actionTempList\":[]}}");
  EXPECT_EQ(MissingSamples(*doc), 50);
  EXPECT_EQ(MissingSeconds(*doc), 25);
  EXPECT_TRUE(HasActions(*doc));
  const TqsJSONlist* list = ActionTimeList(*doc);
  ASSERT_NE(list, nullptr);
  const TAction first = ActionAt(*list, 0);
  EXPECT_EQ(first.ctrlType, 1);
  EXPECT_EQ(first.index, 3);
  EXPECT_EQ(first.value, 9);
  const TAction odd = ActionAt(*list, 1);
  EXPECT_EQ(odd.ctrlType, 0);
  EXPECT_EQ(odd.value, 0);
  auto noRate = Doc("{\"totalRoastTime\":600,\"roastEndIndex\":3}");
  EXPECT_EQ(MissingSeconds(*noRate), 0);
  EXPECT_FALSE(IsProfile(*noRate));
  EXPECT_EQ(ActionTimeList(*noRate), nullptr);
}

// Collects the keys in the object's own order, ElementAt filling each name, so two objects can be
// compared key by key.
std::vector<std::u16string> KeyNames(const TqsJSONobject& object) {
  std::vector<std::u16string> names(static_cast<std::size_t>(object.GetCount()));
  for (int i = 0; i < object.GetCount(); ++i)
    object.ElementAt(i, names[static_cast<std::size_t>(i)]);
  return names;
}

// Every real recording loads, reads without an error and keeps every key through a save.
TEST(ProfileRealFiles, ReadWithoutErrors) {
  // KAVRILO_REAL_FIXTURES is a path given at build time.
  const std::filesystem::path folder(KAVRILO_REAL_FIXTURES);
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real recordings at " << folder;
  QTemporaryDir savedFolder;
  ASSERT_TRUE(savedFolder.isValid());
  const std::filesystem::path saved(savedFolder.path().toStdString());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    JsonPtr value = json::LoadJsonFile(entry.path().string());
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->KindCode(), json::jsObject);
    const auto& doc = *static_cast<TqsJSONobject*>(value.get());
    EXPECT_TRUE(IsProfile(doc));
    EXPECT_NO_THROW({
      ReadRating(doc);
      ProfileCaption(doc, TWeightUnit::Gram);
      for (int c = 0; c < 3; ++c) SettingAverage(doc, c);
      TurningPointIndex(doc);
      MinBeanRorAfterThreeMinutes(doc);
      for (auto s : kMeasuredSeries) SeriesMax(doc, s);
    });
    // The start must be above 1.5e12 milliseconds since the epoch, so a zero or missing dateTime
    // fails.
    EXPECT_GT(ReadProfileDateTime(doc).msecs, 1.5e12);
    const int tp = TurningPointIndex(doc);
    EXPECT_TRUE(tp == 0 || tp < SeriesLength(doc, key::beanDerivative));

    // Saved and read back: the same keys in the same order, the same text.
    const std::filesystem::path copy = saved / entry.path().filename();
    ASSERT_NO_THROW(json::SaveJsonFile(value.get(), copy.string()));
    JsonPtr reread = json::LoadJsonFile(copy.string());
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->KindCode(), json::jsObject);
    EXPECT_EQ(KeyNames(*static_cast<TqsJSONobject*>(reread.get())), KeyNames(doc));
    // More than 20 keys, so a nearly empty document cannot pass as a recording.
    EXPECT_GT(doc.GetCount(), 20);
    EXPECT_EQ(json::GenerateJsonText(reread.get()), json::GenerateJsonText(value.get()));
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kavrilo::profile
