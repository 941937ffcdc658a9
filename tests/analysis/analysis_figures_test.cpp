// The key figures of small hand-made profiles, their texts in both unit systems, the
// averages and the window title.
#include "analysis/analysis_figures.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "profile/json.h"

namespace {

using kavrilo::analysis::AnalysisCaption;
using kavrilo::analysis::AverageText;
using kavrilo::analysis::FigureText;
using kavrilo::analysis::FigureValue;
using kavrilo::analysis::IsComplete;
using kavrilo::analysis::kFigureCount;
using kavrilo::analysis::MakeAnalysisRecord;
using kavrilo::analysis::TAnalysisRecord;
using kavrilo::settings::TUserSettings;
namespace json = kavrilo::json;

// Ten samples at two per second; yellowing at 6, first crack 7 to 8, the rate of rise
// peaking at index 4. The end index counts samples, as the roaster writes it.
constexpr char kRoast[] = R"({
  "sampleRate": 2, "totalRoastTime": 5, "roastEndIndex": 10,
  "beanTemperature": [100, 90, 80, 85, 95, 120, 150, 170, 185, 195],
  "beanDerivative": [-30, -20, 10, 40, 60.7, 50, 30.9, 20, 10, 5],
  "indexYellowingStart": 6, "indexFirstCrackStart": 7, "indexFirstCrackEnd": 8,
  "indexSecondCrackStart": 0, "indexSecondCrackEnd": 0,
  "beanDropTemperature": 200, "ambient": 20, "humidity": 45, "preheatTemperature": 220,
  "rating": 7, "weightGreen": 500, "weightRoasted": 425, "roastName": "Kenya AA",
  "dateTime": "2024-03-05T09:07:00",
  "actions": {"actionTimeList": [
    {"ctrlType": 0, "index": 0, "value": 4}, {"ctrlType": 1, "index": 2, "value": 3},
    {"ctrlType": 0, "index": 5, "value": 8}], "actionTempList": []}
})";

// Parses text and builds its record with the given path. A parse failure or a non-object is
// reported by the EXPECT and yields a default record, so the calling test fails on its values
// instead of crashing.
TAnalysisRecord RecordOf(const std::string& text, const QString& path = QString()) {
  const json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject) << text;
  if (!value || value->KindCode() != json::jsObject) return {};
  return MakeAnalysisRecord(*static_cast<const json::TqsJSONobject*>(value.get()), path);
}

// kRoast with one key's value replaced (the key must be in it).
std::string With(const std::string& key, const std::string& value, std::string text = kRoast) {
  // The pattern includes the colon and one space, so the key must appear with exactly that
  // spacing; the first match is used.
  const std::size_t at = text.find('"' + key + "\": ");
  EXPECT_NE(at, std::string::npos) << key;
  // Skips the two quotes, the colon and the space: for "rating" found at p, the value starts at p
  // + 10.
  const std::size_t from = at + key.size() + 4;
  std::size_t to = from;
  // Depth counts brackets opened inside the value, so a comma within an array or object does not
  // end it; a closing bracket at depth 0 belongs to the enclosing object and ends the value.
  int depth = 0;
  for (; to < text.size(); ++to) {
    const char c = text[to];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  // text is taken by value, so one With call can take another's result and both changes apply, as
  // WeightsAsText does.
  return text.replace(from, to - from, value);
}

std::vector<QString> Texts(const TAnalysisRecord& record, const TUserSettings& settings) {
  std::vector<QString> texts;
  // The C locale fixes the decimal point, so the expected texts do not depend on the machine's
  // locale.
  for (int f = 0; f < kFigureCount; ++f)
    texts.push_back(FigureText(f, record, settings, QLocale::c()));
  return texts;
}

TUserSettings Imperial() {
  // The default TUserSettings shows °C and grams, as the expected texts show; these two changes
  // give °F and ounces.
  TUserSettings settings;
  settings.tempUnit = kavrilo::profile::TTemperatureUnit::Fahrenheit;
  settings.weightUnit = kavrilo::profile::TWeightUnit::Ounce;
  return settings;
}

TEST(AnalysisFigures, EveryFigureOfAKnownRoast) {
  const TAnalysisRecord record = RecordOf(kRoast, QStringLiteral("/roasts/a.json"));
  const std::vector<const char*> celsius = {
      "20°C",      // ambient
      "30%",       // delta: drop 200 less 170 at first crack
      "30%",       // development: 100 - 7 x 100 / (5 x 2)
      "0:02",      // development time: 5 - 7 div 2
      "-", "-",    // no drum actions
      "3", "0.3",  // fan 3 all the roast; 3 x 5 / 60 = 0.25
      "170°C", "185°C", "0:03", "0:04", "45%", "6", "0.5",  // power 4 for 5 samples, 8 for 5; 6
                                                            // x 5 / 60
      "220°C", "7",
      "195°C",  // end index one past the last sample: the last sample
      "0:05",
      "55",         // from the peak at 4 to yellowing at 6: (60 + 50) / 2
      "30",         // yellowing to first crack: 30.9 truncated
      "11.7",       // (20 + 10 + 5) / 3
      "60.7", "-",  // no sample after the third minute
      "-", "-", "-", "-", "80°C", "500g", "15%", "150°C", "0:03"};
  // Temperatures convert with the offset (20°C is 68°F), while rates of rise scale only by 9/5 (55
  // becomes 99, 60.7 becomes 109.3). 500g is 17.6oz, and percentages, times and counts are
  // unchanged.
  const std::vector<const char*> fahrenheit = {
      "68°F",  "30%", "30%", "0:02", "-",     "-", "3",     "0.3",    "338°F", "365°F", "0:03",
      "0:04",  "45%", "6",   "0.5",  "428°F", "7", "383°F", "0:05",   "99",    "54",    "21",
      "109.3", "-",   "-",   "-",    "-",     "-", "176°F", "17.6oz", "15%",   "302°F", "0:03"};
  // Checking both sizes first means a change in kFigureCount fails here rather than indexing past
  // the end of a list.
  ASSERT_EQ(celsius.size(), std::size_t(kFigureCount));
  ASSERT_EQ(fahrenheit.size(), std::size_t(kFigureCount));
  const std::vector<QString> shownC = Texts(record, TUserSettings());
  const std::vector<QString> shownF = Texts(record, Imperial());
  for (int f = 0; f < kFigureCount; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(shownC[std::size_t(f)], QString::fromUtf8(celsius[std::size_t(f)]));
    EXPECT_EQ(shownF[std::size_t(f)], QString::fromUtf8(fahrenheit[std::size_t(f)]));
  }
  EXPECT_EQ(record.beanObjectName, "Kenya AA");
  EXPECT_EQ(record.path, "/roasts/a.json");
  EXPECT_EQ(record.date, QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
  // FigureValue gives the raw number whatever the text units: 500 for figure 29, and 3 for figure
  // 32, which is shown as 0:03. An index past the last figure gives 0.
  EXPECT_DOUBLE_EQ(FigureValue(29, record), 500.0);
  EXPECT_DOUBLE_EQ(FigureValue(32, record), 3.0);
  EXPECT_DOUBLE_EQ(FigureValue(kFigureCount, record), 0.0);
}

// Profiles that lack what a figure needs: the figure is 0 and shows "-", never a quotient
// of zero, never the whole roast in place of a phase.
struct TEdgeCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int, const char*>> expected;  // figure, text in °C and g
};

// Lets gtest print a case by its name instead of the bytes of the struct.
void PrintTo(const TEdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class AnalysisEdges : public ::testing::TestWithParam<TEdgeCase> {};

TEST_P(AnalysisEdges, FigureTexts) {
  const TAnalysisRecord record = RecordOf(GetParam().text);
  // Only the listed figures are checked, each in °C and grams with the C locale.
  for (const auto& [figure, text] : GetParam().expected) {
    SCOPED_TRACE(figure);
    EXPECT_EQ(FigureText(figure, record, TUserSettings(), QLocale::c()), QString::fromUtf8(text));
  }
}

// The last argument names each instance after its case, so names must be unique and use only
// identifier characters. Traced figures: with first crack at 0 the delta is 200 - 100 = 100%, and
// with empty series it is 200 - 0 = 200%. With no yellowing, the mean before first crack is (60 +
// 50 + 30) / 3 = 46.7 over indices 4 to 6. With the end at 8, the drop reads index 8 (185) and the
// mean after first crack keeps only index 7 (20).
INSTANTIATE_TEST_SUITE_P(
    Profiles, AnalysisEdges,
    ::testing::Values(
        // Delta still subtracts sample 0; development and the phase after it are unknown.
        TEdgeCase{"NoFirstCrack",
                  With("indexFirstCrackStart", "0"),
                  {{1, "100%"}, {2, "-"}, {3, "-"}, {8, "-"}, {10, "-"}, {20, "-"}, {21, "-"}}},
        // Before first crack the mean starts at the peak of the rate of rise.
        TEdgeCase{"NoYellowing",
                  With("indexYellowingStart", "0"),
                  {{19, "-"}, {20, "46.7"}, {31, "-"}, {32, "-"}}},
        TEdgeCase{
            "NeverWeighedAfterRoasting", With("weightRoasted", "0"), {{29, "500g"}, {30, "-"}}},
        TEdgeCase{"NoGreenWeight", With("weightGreen", "0"), {{29, "-"}, {30, "-"}}},
        TEdgeCase{"WeightsAsText",
                  With("weightRoasted", "\"400\"", With("weightGreen", "\"500\"")),
                  {{29, "500g"}, {30, "20%"}}},
        TEdgeCase{
            "NoRoastTime", With("totalRoastTime", "0"), {{2, "-"}, {3, "-"}, {7, "-"}, {18, "-"}}},
        TEdgeCase{"Unrated", With("rating", "0"), {{16, "0"}}},
        TEdgeCase{"RatingAsText", With("rating", "\"3\""), {{16, "3"}}},
        TEdgeCase{"EndInsideTheSeries", With("roastEndIndex", "8"), {{17, "185°C"}, {21, "20"}}},
        TEdgeCase{"EmptySeries",
                  With("beanDerivative", "[]", With("beanTemperature", "[]")),
                  {{1, "200%"},
                   {8, "-"},
                   {17, "-"},
                   {19, "-"},
                   {20, "-"},
                   {21, "-"},
                   {22, "-"},
                   {23, "-"},
                   {28, "-"},
                   {31, "-"}}},
        TEdgeCase{"OneSample",
                  With("beanDerivative", "[12]", With("beanTemperature", "[101]")),
                  {{8, "-"}, {17, "101°C"}, {21, "-"}, {22, "12"}, {28, "101°C"}}},
        TEdgeCase{"NullSamples",
                  With("beanDerivative", "[null, 5, null, 40, 60.7, 50, null, 20, 10, 5]",
                       With("beanTemperature", "[null, 90, 80, 85, 95, 120, 150, null, 185, 195]")),
                  {{8, "-"}, {9, "185°C"}, {19, "55"}, {20, "-"}, {21, "11.7"}, {28, "-"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name comes from bean.beanName first, then roastName, then a top-level beanName; an empty
// value falls through to the next.
TEST(AnalysisRecord, NameFallsBackToRoastNameThenBeanName) {
  struct Case {
    std::string text;
    const char* name;
  };
  const std::string noRoastName = With("roastName", "\"\"");
  // Each case replaces roastName's value with a value followed by extra keys, which the replace
  // slips into the object beside it.
  const Case cases[] = {
      {With("roastName", "\"Kenya AA\", \"bean\": {\"beanName\": \"Kiambu\"}"), "Kiambu"},
      {With("roastName", "\"Kenya AA\", \"bean\": {\"beanName\": \"\"}"), "Kenya AA"},
      {With("roastName", "\"\", \"beanName\": \"Huila\""), "Huila"},
      {noRoastName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RecordOf(c.text).beanObjectName, QString::fromUtf8(c.name));
  }
  // A long name is kept whole.
  const QString longName(80, u'x');
  // 80 characters come back unchanged, so the record does not shorten names.
  EXPECT_EQ(RecordOf(With("roastName", '"' + longName.toStdString() + '"')).beanObjectName,
            longName);
}

// missingSamples is totalRoastTime × sampleRate less the end index: 600 × 2 − 1150 = 50.
// IsComplete's tolerance is in seconds, and 50 / 2 = 25. With totalRoastTime 4, the expected 8
// samples are fewer than the 10 recorded, and that surplus counts as no loss.
TEST(AnalysisRecord, CompleteWhenTheLostSecondsAreTolerated) {
  // 600 s at two samples per second, 1150 recorded: 50 samples, 25 seconds lost.
  const TAnalysisRecord lost =
      RecordOf(With("roastEndIndex", "1150", With("totalRoastTime", "600")));
  EXPECT_EQ(lost.missingSamples, 50);
  EXPECT_TRUE(IsComplete(lost, 25));
  EXPECT_FALSE(IsComplete(lost, 24));
  // A few samples more than the time asks for: nothing lost.
  EXPECT_TRUE(IsComplete(RecordOf(With("totalRoastTime", "4")), 0));
}

TEST(AnalysisAverages, LeaveOutZerosAndRoundInTheUsersUnits) {
  const TAnalysisRecord roast = RecordOf(kRoast);
  // Copies the base record and changes only the copy, so each record differs from kRoast in just
  // the fields set.
  auto with = [&](auto change) {
    TAnalysisRecord r = roast;
    change(r);
    return r;
  };
  const std::vector<TAnalysisRecord> three = {with([](TAnalysisRecord& r) {
                                                r.rating = 0;
                                                r.roastTime = 121;
                                                r.ambient = 0;
                                              }),
                                              with([](TAnalysisRecord& r) {
                                                r.rating = 6;
                                                r.roastTime = 122;
                                                r.ambient = 20;
                                              }),
                                              with([](TAnalysisRecord& r) {
                                                r.rating = 8;
                                                r.roastTime = 123;
                                                r.ambient = 25;
                                              })};
  const TUserSettings metric;
  const QLocale c = QLocale::c();
  // Zeros are left out before averaging: the rating is (6 + 8) / 2, and the ambient is (20 + 25) /
  // 2 = 22.5, or 72.5 in °F.
  EXPECT_EQ(AverageText(16, three, metric, c), "7");  // 0 is not rated
  EXPECT_EQ(AverageText(0, three, metric, c), "22.5°C");
  EXPECT_EQ(AverageText(0, three, Imperial(), c), "72.5°F");
  // The roast times average 122 s, shown as 2:02; the halves 121.5 and 122.5 both round to the
  // even 122.
  EXPECT_EQ(AverageText(18, three, metric, c), "2:02");
  EXPECT_EQ(AverageText(18, std::span(three).first(2), metric, c), "2:02");  // 121.5
  EXPECT_EQ(AverageText(18, std::span(three).last(2), metric, c), "2:02");   // 122.5: even
  // Every copy keeps kRoast's weights, so the green weight averages 500 g (17.6oz) and the loss
  // 15%; the largest rate of rise, 60.7, becomes 109.3 in °F.
  EXPECT_EQ(AverageText(29, three, metric, c), "500g");
  EXPECT_EQ(AverageText(29, three, Imperial(), c), "17.6oz");
  EXPECT_EQ(AverageText(30, three, metric, c), "15%");
  EXPECT_EQ(AverageText(22, three, Imperial(), c), "109.3");
  EXPECT_EQ(AverageText(4, three, metric, c), "-");  // never recorded
  EXPECT_EQ(AverageText(16, {}, metric, c), "-");
  const std::vector<TAnalysisRecord> cancelling = {with([](TAnalysisRecord& r) { r.delta = 5; }),
                                                   with([](TAnalysisRecord& r) { r.delta = -5; })};
  // Deltas of 5 and −5 average to 0, which shows as "-" like a missing value.
  EXPECT_EQ(AverageText(1, cancelling, metric, c), "-");
  // An average that rounds to no time still is a time.
  const std::vector<TAnalysisRecord> brief = {
      with([](TAnalysisRecord& r) { r.developmentTime = 1; }),
      with([](TAnalysisRecord& r) { r.developmentTime = -2; })};
  // (1 + −2) / 2 = −0.5 rounds to 0, yet the time figure still prints 0:00 rather than "-".
  EXPECT_EQ(AverageText(3, brief, metric, c), "0:00");
}

// With 40 listed, 34 left by the filter and 31 displayed, the tail reads 6 filtered and 3 removed,
// and a part that would be 0 is left out. When listed differs from full, the caption reads as a
// selection instead. The folder shows only its last name, and a trailing slash is ignored.
TEST(AnalysisCaption, CountsProfilesAndWhatIsHidden) {
  struct Case {
    int full, listed, displayed, filtered;
    const char* folder;
    const char* tail;
  };
  const Case cases[] = {
      {40, 40, 31, 34, "/home/a/Kenya",
       "40 profiles in Kenya - 31 displayed [6 filtered, 3 removed]"},
      {40, 40, 34, 34, "/home/a/Kenya/", "40 profiles in Kenya - 34 displayed [6 filtered]"},
      {40, 40, 37, 40, "Kenya", "40 profiles in Kenya - 37 displayed [3 removed]"},
      {11, 12, 11, 11, "/r/Kenya", "11 profiles selected in Kenya"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(
        AnalysisCaption(c.full, c.listed, QString::fromUtf8(c.folder), c.displayed, c.filtered),
        QStringLiteral("ZivozudEzuz         | ") + QString::fromUtf8(c.tail));
  }
}

}  // namespace
