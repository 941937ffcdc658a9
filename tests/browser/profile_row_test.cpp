/*
 * Checks that a profile row built from a parsed JSON object by MakeProfileRow and one scanned
 * straight from the text by TProfileRowReader::RowOfText agree. The icon cases form a table run
 * through one parameterised test, and each builds its row both ways. The text cases run once in
 * the C locale and once in the Danish locale, then once more with ounces. The date test compares
 * numeric and text timestamps across locales, and the last test lists texts that must give no row
 * at all.
 */
#include "browser/profile_row.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "browser/profile_row_reader.h"

namespace kavrilo::browser {
namespace {

// Parses the text and hands the caller ownership of the resulting object. If the text is not an
// object, a test failure is recorded that quotes the text.
std::unique_ptr<json::TqsJSONobject> Doc(std::string_view text) {
  json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject) << text;
  return std::unique_ptr<json::TqsJSONobject>(static_cast<json::TqsJSONobject*>(value.release()));
}

struct IconCase {
  const char* name;
  std::string fields;  // inside the object
  const char* fileName;
  int ignoreDataSecs;
  TMainIcon mainIcon;
  TStateIcon stateIcon;
  const char* virtualSamplesText;
};

class RowIcons : public ::testing::TestWithParam<IconCase> {};

// Every case is checked twice. The row from the parsed document must show the expected icons, and
// the reader's scan of the same text must agree with it on all column texts and on both icons.
TEST_P(RowIcons, FollowTheFirstRuleThatHolds) {
  const IconCase& c = GetParam();
  TRowOptions options;
  options.ignoreDataSecs = c.ignoreDataSecs;
  const std::string text = "{" + c.fields + "}";
  const TProfileRow row = MakeProfileRow(*Doc(text), QString::fromUtf8(c.fileName), options);
  EXPECT_EQ(row.mainIcon, c.mainIcon);
  EXPECT_EQ(row.stateIcon, c.stateIcon);
  EXPECT_EQ(row.Text(colVirtualSamples), QString::fromUtf8(c.virtualSamplesText));
  // The scan reads the same row from the text.
  const std::optional<TProfileRow> scanned =
      TProfileRowReader(options).RowOfText(text, QString::fromUtf8(c.fileName));
  ASSERT_TRUE(scanned.has_value());
  EXPECT_EQ(scanned->texts, row.texts);
  EXPECT_EQ(scanned->mainIcon, row.mainIcon);
  EXPECT_EQ(scanned->stateIcon, row.stateIcon);
}

// Missing time is totalRoastTime minus roastEndIndex div sampleRate. For 600 s at rate 2 with end
// 1180, that is 600 - 590 = 10 s, which gives no icon when ignoreDataSecs is 10 and MissingSamples
// when it is 9. The cases also expect the following: an end past the roast time never counts as
// missing; a -KVP name gives Playback even when virtual samples are set; a non-zero virtualSamples
// gives Repaired whatever the name; rates other than 1, 2 and 4 give no state icon; and lists or
// objects in number fields count as absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowIcons,
    ::testing::Values(
        IconCase{"TenSecondsMissingIgnoredAtTen",
                 R"("sampleRate":2,"totalRoastTime":600,"roastEndIndex":1180)", "a.json", 10,
                 TMainIcon::None, TStateIcon::TwoSamples, ""},
        IconCase{"TenSecondsMissingShownAtNine",
                 R"("sampleRate":2,"totalRoastTime":600,"roastEndIndex":1180)", "a.json", 9,
                 TMainIcon::MissingSamples, TStateIcon::TwoSamples, ""},
        // The list divides the end index first: 600 - 1181 div 2 = 10, not (1200-1181) div 2.
        IconCase{"EndIndexDividedFirst",
                 R"("sampleRate":2,"totalRoastTime":600,"roastEndIndex":1181)", "a.json", 9,
                 TMainIcon::MissingSamples, TStateIcon::TwoSamples, ""},
        IconCase{"ExtraSamplesAreNotMissing",
                 R"("sampleRate":2,"totalRoastTime":597,"roastEndIndex":1200)", "a.json", 0,
                 TMainIcon::None, TStateIcon::TwoSamples, ""},
        IconCase{"PlaybackWinsOverRepair",
                 R"("sampleRate":4,"virtualSamples":30,"totalRoastTime":900,"roastEndIndex":10)",
                 "r-KVP.json", 10, TMainIcon::Playback, TStateIcon::FourSamples, ""},
        IconCase{"RepairedShowsItsSamples",
                 R"("sampleRate":1,"virtualSamples":30,"totalRoastTime":900,"roastEndIndex":10)",
                 "r-KVO.json", 10, TMainIcon::Repaired, TStateIcon::OneSample, "30"},
        IconCase{"RepairedByFieldNotByName", R"("sampleRate":2,"virtualSamples":"12")",
                 "plain.json", 10, TMainIcon::Repaired, TStateIcon::TwoSamples, "12"},
        IconCase{"ZeroVirtualSamples",
                 R"("sampleRate":2,"virtualSamples":0,"totalRoastTime":600,"roastEndIndex":1200)",
                 "a-KVO.json", 10, TMainIcon::None, TStateIcon::TwoSamples, ""},
        IconCase{"NoSampleRateNoIcons", R"("sampleRate":0,"totalRoastTime":900)", "a.json", 0,
                 TMainIcon::None, TStateIcon::None, ""},
        IconCase{"OddRateNoStateIcon", R"("sampleRate":3,"totalRoastTime":10,"roastEndIndex":30)",
                 "a.json", 10, TMainIcon::None, TStateIcon::None, ""},
        IconCase{"RateAsTextAndNullEnd",
                 R"("sampleRate":"4","totalRoastTime":100,"roastEndIndex":null)", "a.json", 10,
                 TMainIcon::MissingSamples, TStateIcon::FourSamples, ""},
        IconCase{"EmptyObject", "", "a.json", 10, TMainIcon::None, TStateIcon::None, ""},
        IconCase{"ListsWhereNumbersBelong", R"("sampleRate":[2],"virtualSamples":{"a":1})",
                 "a.json", 10, TMainIcon::None, TStateIcon::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case must give the same texts in the C and Danish locales. A missing weight shows "-" and a
// missing rating shows "0". roastRating wins over rating, and an empty or null roastName falls
// back to beanName. Grams are rounded half up, so 707.5 becomes 708 and 453.592 becomes 454.
TEST(RowTexts, ColumnsOfAProfile) {
  struct Case {
    const char* name;
    std::string fields;
    const char* roastName;
    const char* weight;
    const char* ounces;  // the same weight with the unit "oz", in the C locale
    const char* rating;
  };
  const Case cases[] = {
      {"BeanNameWhenNoRoastName", R"("roastName":"","beanName":"Kenya","weightGreen":350)", "Kenya",
       "350g", "12.3oz", "0"},
      {"RoastNameFirst", R"("roastName":"#4 Guji","beanName":"Kenya","roastRating":7)", "#4 Guji",
       "-", "-", "7"},
      {"RecorderRatingAsText", R"("rating":"3","weightGreen":"835")", "", "835g", "29.5oz", "3"},
      {"OwnRatingWins", R"("rating":2,"roastRating":5)", "", "-", "-", "5"},
      {"FractionalWeightRounded", R"("weightGreen":453.592)", "", "454g", "16oz", "0"},
      {"WeightTextWithDecimals", R"("weightGreen":"707.5")", "", "708g", "25oz", "0"},
      {"NullName", R"("roastName":null,"beanName":"Brazil")", "Brazil", "-", "-", "0"},
      {"EscapedName", R"("roastName":"Caf\u00e9 \"Ole\"")", "Café \"Ole\"", "-", "-", "0"},
  };
  // Danish uses a comma as its decimal separator, so matching texts show that these columns do not
  // change with the locale.
  const QLocale danish(QLocale::Danish, QLocale::Denmark);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QLocale& locale : {QLocale(QLocale::C), danish}) {
      TRowOptions options;
      options.locale = locale;
      const std::string text = "{" + c.fields + "}";
      const TProfileRow row = MakeProfileRow(*Doc(text), "x.json", options);
      EXPECT_EQ(row.Text(colRoastName), QString::fromUtf8(c.roastName));
      EXPECT_EQ(row.Text(colWeight), QString::fromUtf8(c.weight));
      EXPECT_EQ(row.Text(colRating), QString::fromUtf8(c.rating));
      EXPECT_EQ(row.Text(colFileName), "x.json");
      const std::optional<TProfileRow> scanned =
          TProfileRowReader(options).RowOfText(text, "x.json");
      ASSERT_TRUE(scanned.has_value());
      EXPECT_EQ(scanned->texts, row.texts);
    }
    // Ounces are checked only in the C locale, where the decimal point is a dot. They keep one
    // decimal and drop a zero one, so 350 g gives 12.3 oz and 453.592 g gives 16 oz.
    TRowOptions ounces;
    ounces.locale = QLocale(QLocale::C);
    ounces.weightUnit = profile::TWeightUnit::Ounce;
    const std::string text = "{" + c.fields + "}";
    EXPECT_EQ(MakeProfileRow(*Doc(text), "x.json", ounces).Text(colWeight),
              QString::fromUtf8(c.ounces));
    EXPECT_EQ(TProfileRowReader(ounces).RowOfText(text, "x.json")->Text(colWeight),
              QString::fromUtf8(c.ounces));
  }
}

// A numeric dateTime is converted to the local day, so the expected text depends on the machine's
// zone. A text dateTime is expected to give the calendar day written in it, with no shift.
TEST(RowTexts, DateInTheUsersFormat) {
  // 2020-09-20 17:22:20 UTC: the same calendar day in every zone from UTC-17 to UTC+6.
  const char* numeric = R"({"dateTime":1600622540630})";
  const char* text = R"({"dateTime":"2021-03-04T07:08:09.000Z"})";
  const QLocale danish(QLocale::Danish, QLocale::Denmark);
  TRowOptions options;
  options.locale = danish;
  const TProfileRow fromNumber = MakeProfileRow(*Doc(numeric), "a.json", options);
  // Unix milliseconds, shown on the day they fall on in local time.
  const QDate day =
      QDateTime::fromMSecsSinceEpoch(1600622540630LL, QTimeZone::utc()).toLocalTime().date();
  EXPECT_EQ(fromNumber.date, day);
  // 17:22 UTC is the 20th in zones up to UTC+6, the 21st east of them.
  EXPECT_EQ(fromNumber.Text(colDate), day == QDate(2020, 9, 20) ? QStringLiteral("20.09.2020")
                                                                : QStringLiteral("21.09.2020"));
  const TProfileRow fromText = MakeProfileRow(*Doc(text), "a.json", options);
  EXPECT_EQ(fromText.date, QDate(2021, 3, 4));
  EXPECT_EQ(fromText.Text(colDate), "04.03.2021");
  // With the US English locale the short date format gives month/day/two-digit year.
  options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(MakeProfileRow(*Doc(text), "a.json", options).Text(colDate), "3/4/21");
}

// Each of these texts must give no row: empty text, a list, a string, a truncated object, a number
// with a bare trailing dot, and a bare number.
TEST(RowTexts, NotAnObjectGivesNoRow) {
  const TProfileRowReader reader{TRowOptions()};
  for (const char* text : {"", "[1,2]", "\"sampleRate\"", "{\"a\":", "{\"sampleRate\":5.}", "12"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(reader.RowOfText(text, "a.json").has_value());
  }
  // Text after a complete object does not stop a row from being read.
  EXPECT_TRUE(reader.RowOfText("{} trailing", "a.json").has_value());
}

}  // namespace
}  // namespace kavrilo::browser
