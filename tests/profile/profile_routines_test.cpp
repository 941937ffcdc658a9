/*
 * Tests the profile helpers that work on a parsed roast JSON object: marked file names,
 * locale-aware texts for seconds, decimals, weights, temperatures and dates, unit conversions, and
 * statistics over sample series and control actions. Each document is built from JSON text by Doc.
 * Many fixtures put data past roastEndIndex to show that the series statistics stop at that index.
 * Missing keys, null or text samples and empty ranges are expected to give 0 or a dash, not an
 * error.
 */
#include "profile/profile_routines.h"

#include <gtest/gtest.h>

namespace kavrilo::profile {
namespace {

// Parses the text and hands the value over as an object; the EXPECT records a failure when the
// text is not a JSON object but does not stop the test.
std::unique_ptr<TqsJSONobject> Doc(std::string_view text) {
  json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject) << text;
  return std::unique_ptr<TqsJSONobject>(static_cast<TqsJSONobject*>(value.release()));
}

// Builds a JSON list of count copies of value as std::to_string prints them, for example
// Samples(2, 1) gives "[1.000000,1.000000]".
std::string Samples(int count, double value) {
  std::string s = "[";
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(value);
  return s + "]";
}

TEST(ProfileNames, MarkedFileName) {
  struct Case {
    const char* name;
    int marker;
    const char* expected;
  };
  // As these rows show, the marker goes before the extension, whose letter case is kept; a name
  // already carrying it comes back unchanged; SA1 and KVR replace each other in the simple cases;
  // mkNone changes nothing; and a name without a dot gets the marker at its end.
  const Case cases[] = {
      {"roast.json", mkRepaired, "roast-KVO.json"},
      {"roast-KVO.json", mkRepaired, "roast-KVO.json"},
      {"roast-SA1.json", mkReduced, "roast-KVR.json"},
      {"roast-KVR.json", mkOneSample, "roast-SA1.json"},
      {"a-KVR-SA1.json", mkReduced, "a-KVR-SA1.json"},
      {"a-SA1-KVO.json", mkReduced, "a-KVO-KVR.json"},
      {"roast.json", mkPlayback, "roast-KVP.json"},
      {"roast.json", mkNone, "roast.json"},
      {"ROAST.JSON", mkRepaired, "ROAST-KVO.JSON"},
      {"A6CkZGdpoZ0NoSXoiC4NF", mkRepaired, "A6CkZGdpoZ0NoSXoiC4NF-KVO"},
      {"x", mkReduced, "x-KVR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkedFileName(QString::fromLatin1(c.name), c.marker),
              QString::fromLatin1(c.expected));
  }
  // Marking a name twice with the same marker gives the same result as marking it once.
  EXPECT_EQ(MarkedFileName(MarkedFileName("r.json", mkRepaired), mkRepaired), "r-KVO.json");
  // Only the playback marker makes IsPlaybackFileName true, and the folder part of the path does
  // not disturb it.
  EXPECT_TRUE(IsPlaybackFileName("/x/r-KVP.json"));
  EXPECT_FALSE(IsPlaybackFileName("/x/r-KVR.json"));
}

TEST(ProfileTexts, SecondsAndNumbers) {
  const QLocale c(QLocale::C);
  // Minutes are not folded into hours (3600 gives 60:00), and for a negative count the sign comes
  // before the minutes: -65 is -1:05.
  EXPECT_EQ(FormatSeconds(125, c), "2:05");
  EXPECT_EQ(FormatSeconds(3600, c), "60:00");
  EXPECT_EQ(FormatSeconds(0, c), "0:00");
  EXPECT_EQ(FormatSeconds(-65, c), "-1:05");
  // SecondsOrDash treats 0 as not recorded and shows a dash, but any other count as a time.
  EXPECT_EQ(SecondsOrDash(0, c), "-");
  EXPECT_EQ(SecondsOrDash(59, c), "0:59");
  // A locale with another time separator, and back: each text asks for its own locale's.
  const QLocale danishTimes(QLocale::Danish, QLocale::Denmark);
  EXPECT_EQ(FormatSeconds(125, danishTimes), "2.05");
  EXPECT_EQ(SecondsOrDash(59, danishTimes), "0.59");
  EXPECT_EQ(FormatSeconds(125, c), "2:05");

  const QLocale danish(QLocale::Danish, QLocale::Denmark);
  // At most one decimal, with a trailing zero dropped: 12.96 rounds to 13.0 and shows "13"; -0.04
  // rounds to zero and shows "0" without a sign, while an exact 0 is a dash; no group separator
  // appears in 1234,5.
  EXPECT_EQ(DecimalOrDash(12.34, c), "12.3");
  EXPECT_EQ(DecimalOrDash(12.34, danish), "12,3");
  EXPECT_EQ(DecimalOrDash(12.96, c), "13");
  EXPECT_EQ(DecimalOrDash(1234.5, danish), "1234,5");
  EXPECT_EQ(DecimalOrDash(-0.04, c), "0");
  EXPECT_EQ(DecimalOrDash(0, c), "-");
  // The same one-decimal rounding with a percent sign: 15.25 shows as 15.3%.
  EXPECT_EQ(PercentOrDash(15.25, c), "15.3%");
  EXPECT_EQ(PercentOrDash(0, c), "-");
}

TEST(ProfileTexts, WeightsAreGramsShownInTheUnit) {
  const QLocale c(QLocale::C);
  const QLocale danish(QLocale::Danish, QLocale::Denmark);
  struct Case {
    double grams;
    TWeightUnit unit;
    const QLocale* locale;
    const char* expected;
  };
  // Grams show whole (707.5 gives 708) and ounces with one decimal at most, one ounce being
  // 28.349523125 g: 498.95 g is 17.60 oz, shown "17.6oz"; 0.4 g rounds to 0 and becomes a dash; -5
  // g is -0.18 oz, shown "-0.2oz" with its sign.
  const Case cases[] = {
      {453.592, TWeightUnit::Gram, &c, "454g"},  // one pound, in whole grams
      {453.592, TWeightUnit::Ounce, &c, "16oz"},
      {498.95, TWeightUnit::Ounce, &c, "17.6oz"},
      {498.95, TWeightUnit::Ounce, &danish, "17,6oz"},
      {800, TWeightUnit::Ounce, &c, "28.2oz"},
      {707.5, TWeightUnit::Gram, &c, "708g"},
      {835, TWeightUnit::Gram, &c, "835g"},
      {1500, TWeightUnit::Gram, &danish, "1500g"},
      {0, TWeightUnit::Gram, &c, "-"},
      {0, TWeightUnit::Ounce, &c, "-"},
      {0.4, TWeightUnit::Gram, &c, "-"},  // shows as 0
      {-5, TWeightUnit::Ounce, &c, "-0.2oz"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    EXPECT_EQ(WeightOrDash(k.grams, k.unit, *k.locale), QString::fromLatin1(k.expected));
  }
  // A loss of nothing is a figure, not a missing weight.
  EXPECT_EQ(FormatWeight(0, TWeightUnit::Ounce, c), "0oz");
  // FormatWeight has no dash case: 68.606 g shows as 69g, or 68.606 / 28.3495 = 2.42, shown
  // "2.4oz".
  EXPECT_EQ(FormatWeight(68.606, TWeightUnit::Gram, c), "69g");
  EXPECT_EQ(FormatWeight(68.606, TWeightUnit::Ounce, c), "2.4oz");

  // A typed weight goes back to grams.
  EXPECT_DOUBLE_EQ(WeightFromDisplay(16, TWeightUnit::Ounce), 453.59237);
  EXPECT_NEAR(WeightFromDisplay(17.6, TWeightUnit::Ounce), 498.951607, 1e-9);
  EXPECT_DOUBLE_EQ(WeightFromDisplay(835, TWeightUnit::Gram), 835);
  // Converting to grams and back returns the typed display value.
  EXPECT_DOUBLE_EQ(WeightToDisplay(WeightFromDisplay(12.3, TWeightUnit::Ounce), TWeightUnit::Ounce),
                   12.3);
}

TEST(ProfileTexts, TemperaturesWithOneDecimalOrDash) {
  const QLocale c(QLocale::C);
  // Fahrenheit is Celsius times 9/5 plus 32: 24.7778 times 1.8 is 44.6, plus 32 gives 76.6; 392 is
  // whole and shows without a decimal; the Danish 24.75 rounds up to 24,8.
  EXPECT_EQ(TemperatureOrDash(24.777777777777775, TTemperatureUnit::Celsius, c), "24.8°C");
  EXPECT_EQ(TemperatureOrDash(24.777777777777775, TTemperatureUnit::Fahrenheit, c), "76.6°F");
  EXPECT_EQ(TemperatureOrDash(200, TTemperatureUnit::Fahrenheit, c), "392°F");
  EXPECT_EQ(TemperatureOrDash(24.75, TTemperatureUnit::Celsius, QLocale(QLocale::Danish)),
            "24,8°C");
  // Not recorded: no "0°C", and no "32°F".
  EXPECT_EQ(TemperatureOrDash(0, TTemperatureUnit::Celsius, c), "-");
  EXPECT_EQ(TemperatureOrDash(0, TTemperatureUnit::Fahrenheit, c), "-");
}

TEST(ProfileFields, RoomTemperatureAndHumidity) {
  struct Case {
    const char* json;
    double celsius;
    double humidity;
  };
  // Worked rows: "64 F" is (64 - 32) * 5 / 9 = 160/9; "42" stays Celsius; a bare 68 is above 50
  // and becomes 20, while 50 itself is kept; "86 C" keeps its stated unit; the older "77" becomes
  // 25; a non-zero newer field wins over the older one, and "0 F" counts as empty so the older 20
  // is used.
  const Case cases[] = {
      {R"({"ambient":21.5,"humidity":40})", 21.5, 40},
      {R"({"ambient":24.777777777777775})", 24.777777777777775, 0},
      // Text keeps the unit the owner typed.
      {R"({"ambient":"64 F","humidity":"50"})", 160.0 / 9.0, 50},
      {R"({"ambient":"64°F"})", 160.0 / 9.0, 0},
      {R"({"ambient":"50 f"})", 10, 0},
      {R"({"ambient":"18 °C"})", 18, 0},
      {R"({"ambient":"42"})", 42, 0},
      // A bare figure above 50 cannot be a room in Celsius: it was typed in Fahrenheit.
      {R"({"ambient":50})", 50, 0},
      {R"({"ambient":68})", 20, 0},
      {R"({"ambient":"86 C"})", 86, 0},
      // Older recordings: read when the newer fields are absent or 0.
      {R"({"ambientTemp":"18","roomHumidity":"77"})", 18, 77},
      {R"({"ambient":0,"humidity":"0","ambientTemp":"77","roomHumidity":"50"})", 25, 50},
      {R"({"ambient":"64 F","ambientTemp":"10","humidity":30,"roomHumidity":"28"})", 160.0 / 9.0,
       30},
      // A stored 0 is "not entered", in any unit.
      {R"({"ambient":"0 F","ambientTemp":"20"})", 20, 0},
      {R"({"ambient":null,"ambientTemp":"none"})", 0, 0},
      {R"({})", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    auto doc = Doc(k.json);
    EXPECT_DOUBLE_EQ(AmbientCelsius(*doc), k.celsius);
    EXPECT_DOUBLE_EQ(AmbientHumidity(*doc), k.humidity);
  }
}

TEST(ProfileTexts, DatesAndTimes) {
  const QLocale c(QLocale::C);
  const QString text = QStringLiteral("2020-09-20T17:22:20.630Z");
  // Seconds, milliseconds and the Z suffix are dropped: only date, hour and minute are kept.
  EXPECT_EQ(ParseProfileDateTime(text), QDateTime(QDate(2020, 9, 20), QTime(17, 22)));
  EXPECT_EQ(ProfileTimeText(text, c), "17:22");
  EXPECT_EQ(ProfileDateTimeText(text, c), "20 Sep 2020 17:22");
  const QLocale danish(QLocale::Danish, QLocale::Denmark);
  // The Danish locale writes the date with dots and the time with its own separator.
  EXPECT_EQ(ProfileDateTimeText(text, danish), "20.09.2020 17.22");
  // Unparsable parts fall back to today and now.
  for (const char* bad : {"2020-09-20T1", "2020-09-20Tab:22", "2020-13-40T25:61", ""}) {
    SCOPED_TRACE(bad);
    // Unparsable text gives the current time, so it is compared with a clock reading taken just
    // before, allowing 2 seconds.
    const QTime before = QTime::currentTime();
    const QTime parsed = ParseProfileTime(QString::fromLatin1(bad));
    EXPECT_LE(std::abs(parsed.secsTo(before)), 2);
  }
  // 30 February is not a date, so the whole date falls back to today.
  EXPECT_EQ(ParseProfileDate(QStringLiteral("2020-02-30T10:00")), QDate::currentDate());
  // TimeToSeconds ignores hours: 5:03:07 gives 3 * 60 + 7 = 187, and 3599 round-trips as 59:59.
  EXPECT_EQ(TimeToSeconds(QTime(5, 3, 7)), 187);
  EXPECT_EQ(SecondsToTime(187), QTime(0, 3, 7));
  EXPECT_EQ(TimeToSeconds(SecondsToTime(3599)), 3599);
}

TEST(ProfileUnits, Conversions) {
  EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100), 212);
  EXPECT_DOUBLE_EQ(FahrenheitToCelsius(212), 100);
  EXPECT_DOUBLE_EQ(TemperatureToDisplay(200, TTemperatureUnit::Fahrenheit), 392);
  EXPECT_DOUBLE_EQ(TemperatureToDisplay(200, TTemperatureUnit::Celsius), 200);
  EXPECT_DOUBLE_EQ(TemperatureFromDisplay(392, TTemperatureUnit::Fahrenheit), 200);
  // A rate of rise is scaled by 9/5 only, without the 32 offset: 10 becomes 18.
  EXPECT_DOUBLE_EQ(RorToDisplay(10, TTemperatureUnit::Fahrenheit), 18);
  EXPECT_EQ(TemperatureUnitText(TTemperatureUnit::Fahrenheit), QStringLiteral("°F"));
  EXPECT_EQ(WeightUnitText(TWeightUnit::Ounce), "oz");
}

TEST(ProfileStatistics, ScansStopAtTheEffectiveEnd) {
  std::string bean = "[";
  for (int i = 0; i < 1300; ++i)
    bean += (i ? "," : "") + std::to_string(i < 1200 ? 100 + i / 10 : 500);
  bean += "]";
  auto doc = Doc("{\"roastEndIndex\":1200,\"beanTemperature\":" + bean + "}");
  EXPECT_EQ(EffectiveEnd(*doc, key::beanTemperature), 1200);
  EXPECT_DOUBLE_EQ(SeriesMax(*doc, key::beanTemperature), 219);
  EXPECT_EQ(SeriesArgMax(*doc, key::beanTemperature), 1190);
  EXPECT_DOUBLE_EQ(SeriesMin(*doc, key::beanTemperature), 100);
  // SeriesValueAt is not bounded by roastEndIndex, so 1250 gives 500, while indexes outside the
  // list give 0.
  EXPECT_DOUBLE_EQ(SeriesValueAt(*doc, key::beanTemperature, 1250), 500);
  EXPECT_DOUBLE_EQ(SeriesValueAt(*doc, key::beanTemperature, 1300), 0);
  EXPECT_DOUBLE_EQ(SeriesValueAt(*doc, key::beanTemperature, -1), 0);
}

TEST(ProfileStatistics, TiesKeepTheEarliestAndArgMaxStartsAtZero) {
  // From these expectations, SeriesArgMax skips sample 0 and needs a value above 0, so the
  // all-negative list gives 0; SeriesMax and SeriesMin do include sample 0.
  auto doc = Doc("{\"roastEndIndex\":5,\"s\":[9,3,7,7,1],\"neg\":[-5,-2,-1]}");
  EXPECT_EQ(SeriesArgMax(*doc, "s"), 2);  // sample 0 is never the answer
  EXPECT_EQ(SeriesArgMax(*doc, "neg"), 0);
  EXPECT_DOUBLE_EQ(SeriesMax(*doc, "s"), 9);
  EXPECT_DOUBLE_EQ(SeriesMin(*doc, "neg"), -5);
}

TEST(ProfileStatistics, MeansOfTruncatedSamples) {
  auto doc = Doc("{\"roastEndIndex\":4,\"p\":[5,5,6,6,9,9],\"r\":[1.9,2.9,-1.5,4]}");
  // Only the first four samples count (roastEndIndex 4): 5, 5, 6, 6 give 5.5. In r each sample is
  // truncated toward zero first, so 1.9, 2.9, -1.5, 4 count as 1, 2, -1, 4.
  EXPECT_DOUBLE_EQ(SettingMean(*doc, "p"), 5.5);
  EXPECT_DOUBLE_EQ(SeriesMean(*doc, "r", 0, -1), (1 + 2 - 1 + 4) / 4.0);
  // From index 2: (-1 + 4) / 2 = 1.5; an end of 99 is cut down to roastEndIndex.
  EXPECT_DOUBLE_EQ(SeriesMeanFrom(*doc, "r", 2), 1.5);
  EXPECT_DOUBLE_EQ(SeriesMean(*doc, "r", 1, 99), (2 - 1 + 4) / 3.0);
  // Empty ranges and missing series give 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(SeriesMean(*doc, "r", 4, -1), 0);
  EXPECT_DOUBLE_EQ(SeriesMean(*doc, "r", 3, 2), 0);
  EXPECT_DOUBLE_EQ(SettingMean(*doc, "absent"), 0);
  auto ended = Doc("{\"roastEndIndex\":0,\"p\":[5]}");
  EXPECT_DOUBLE_EQ(SettingMean(*ended, "p"), 0);
}

TEST(ProfileStatistics, NullAndTextSamples) {
  // A null sample counts as 0 and the text "3" as 3: the mean is (0 + 3 + 5 + 0) / 4 = 2.
  auto doc = Doc("{\"roastEndIndex\":4,\"ibtsDerivative\":[null,\"3\",5,null]}");
  EXPECT_DOUBLE_EQ(SeriesMax(*doc, key::ibtsDerivative), 5);
  EXPECT_DOUBLE_EQ(SeriesMin(*doc, key::ibtsDerivative), 0);
  EXPECT_DOUBLE_EQ(SeriesMean(*doc, key::ibtsDerivative, 0, -1), 2);
}

TEST(ProfileStatistics, ActionWeightedMean) {
  auto doc =
      Doc("{\"roastEndIndex\":400,\"actions\":{\"actionTimeList\":["
          "{\"ctrlType\":0,\"index\":20,\"value\":5},{\"ctrlType\":1,\"index\":50,\"value\":3},"
          "{\"index\":100,\"value\":8,\"ctrlType\":0}]}}");
  // Each value of a control type holds until its next action, or until roastEndIndex, and the
  // first one also counts from index 0: (5 * 100 + 8 * 300) / 400 = 7.25. The third action's key
  // order does not matter.
  EXPECT_DOUBLE_EQ(ActionWeightedMean(*doc, 0), 7.25);
  EXPECT_DOUBLE_EQ(ActionWeightedMean(*doc, 1), 3);
  EXPECT_DOUBLE_EQ(ActionWeightedMean(*doc, 2), 0);
  EXPECT_DOUBLE_EQ(SettingAverage(*doc, 0), 7.25);
  auto noEnd =
      Doc("{\"roastEndIndex\":0,\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,"
          "\"value\":5}]}}");
  EXPECT_DOUBLE_EQ(ActionWeightedMean(*noEnd, 0), 0);
  auto series = Doc("{\"roastEndIndex\":4,\"inductionPowerSetting\":[5,5,6,6,9]}");
  // With no actions, SettingAverage for control 0 is the mean of inductionPowerSetting up to the
  // end, and 0 for control 1.
  EXPECT_DOUBLE_EQ(SettingAverage(*series, 0), 5.5);
  EXPECT_DOUBLE_EQ(SettingAverage(*series, 1), 0);
  EXPECT_DOUBLE_EQ(ActionWeightedMean(*series, 0), 0);
}

TEST(ProfileStatistics, RateOfRiseFigures) {
  // 2 samples per second: the turning point search starts at index 30, the minimum at 360.
  std::string ror = "[";
  for (int i = 0; i < 800; ++i) {
    // The rate is -3 up to index 49, then 20 - i / 40 (18.75 at 50, the maximum), then 8 - (i -
    // 400) / 100 down to 5.01 at 699, the last sample before roastEndIndex 700.
    double v = i < 50 ? -3 : (i < 400 ? 20 - i / 40.0 : 8 - (i - 400) / 100.0);
    ror += (i ? "," : "") + std::to_string(v);
  }
  ror += "]";
  auto doc = Doc("{\"sampleRate\":2,\"roastEndIndex\":700,\"beanDerivative\":" + ror + "}");
  EXPECT_EQ(TurningPointIndex(*doc), 50);
  EXPECT_DOUBLE_EQ(MaxBeanRor(*doc), 20 - 50 / 40.0);
  EXPECT_NEAR(MinBeanRorAfterThreeMinutes(*doc), 8 - 299 / 100.0, 1e-9);

  struct Case {
    const char* name;
    std::string json;
    int turningPoint;
  };
  // As these rows show, no series or one too short to reach the search start gives 0; otherwise
  // the end is used, cut to the last sample (90 becomes 49), and also when it lies before the
  // start.
  const Case cases[] = {
      {"NoSeries", "{\"sampleRate\":2,\"roastEndIndex\":10}", 0},
      {"ShortSeries",
       "{\"sampleRate\":2,\"roastEndIndex\":10,\"beanDerivative\":" + Samples(30, 1) + "}", 0},
      {"NeverRises",
       "{\"sampleRate\":2,\"roastEndIndex\":40,\"beanDerivative\":" + Samples(50, -1) + "}", 40},
      {"EndBeyondSeries",
       "{\"sampleRate\":2,\"roastEndIndex\":90,\"beanDerivative\":" + Samples(50, -1) + "}", 49},
      {"EndBeforeStart",
       "{\"sampleRate\":2,\"roastEndIndex\":10,\"beanDerivative\":" + Samples(50, 1) + "}", 10},
      {"NoRate", "{\"roastEndIndex\":10,\"beanDerivative\":" + Samples(50, -1) + "}", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Doc(c.json);
    EXPECT_EQ(TurningPointIndex(*d), c.turningPoint);
    // Every one of these shapes must also be readable by the minimum-after-three-minutes search
    // without an exception.
    EXPECT_NO_THROW(MinBeanRorAfterThreeMinutes(*d));
  }
  auto empty = Doc("{\"sampleRate\":2,\"roastEndIndex\":10,\"beanDerivative\":[]}");
  EXPECT_DOUBLE_EQ(MinBeanRorAfterThreeMinutes(*empty), 0);
  EXPECT_DOUBLE_EQ(MaxBeanRor(*empty), 0);
}

TEST(ProfileCaptionText, NameWeightDate) {
  const QLocale c(QLocale::C);
  auto named =
      Doc("{\"roastName\":\"Kenya\",\"weightGreen\":\"835\",\"dateTime\":\"2020-09-20T17:22:00\","
          "\"roastNumber\":28}");
  // The caption is name, weight, two spaces, date and time, and the roast number in brackets; the
  // text weight "835" still converts, 835 g being 29.5 oz.
  EXPECT_EQ(ProfileCaption(*named, TWeightUnit::Gram, c), "Kenya 835g  20 Sep 2020 17:22 [28]");
  EXPECT_TRUE(ProfileCaption(*named, TWeightUnit::Ounce, c).startsWith("Kenya 29.5oz  "));
  auto bean =
      Doc("{\"roastName\":\"\",\"beanName\":\"Yirga\",\"weightGreen\":453.592,\"dateTime\":"
          "\"2020-09-20T17:22\"}");
  // An empty roastName falls back to beanName; a missing roastNumber shows as [0] and a missing
  // weight as a dash.
  EXPECT_TRUE(ProfileCaption(*bean, TWeightUnit::Ounce, c).startsWith("Yirga 16oz  "));
  EXPECT_TRUE(ProfileCaption(*bean, TWeightUnit::Gram, c).startsWith("Yirga 454g  "));
  EXPECT_TRUE(ProfileCaption(*bean, TWeightUnit::Ounce, c).endsWith(" [0]"));
  auto unweighed = Doc(R"({"roastName":"Kenya","dateTime":"2020-09-20T17:22"})");
  EXPECT_TRUE(ProfileCaption(*unweighed, TWeightUnit::Gram, c).startsWith("Kenya -  "));
}

}  // namespace
}  // namespace kavrilo::profile
