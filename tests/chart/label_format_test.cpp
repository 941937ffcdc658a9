/*
 * Checks how chart numbers become text and back again. FormatDecimals rounds to at most the given
 * number of decimals and drops trailing zeros. ParseDecimals reads that text back in the same
 * locale. FormatMinutes writes a count of minutes as minutes and seconds, and FormatAxisLabel
 * picks between the two forms. ChartLocale carries the decimal and time separators; it is either
 * built directly or taken from a QLocale by ChartLocale::Of.
 */
#include "chart/label_format.h"

#include <gtest/gtest.h>

#include <string>

namespace kavrilo::chart {
namespace {

TEST(LabelFormat, DecimalsDropTrailingZeros) {
  const ChartLocale dot;
  // The first character is the decimal separator and the second the time separator, as the cases
  // below show ("2,5" here, "9.05" for minutes); a default ChartLocale gives '.' and ':'.
  const ChartLocale comma{u',', u'.'};
  // Worked cases: 0.125 to one decimal gives 0.1, 3.999 to two gives 4 with no trailing zeros, and
  // -0.001 rounds to 0 with no minus sign.
  struct Case {
    double value;
    int decimals;
    const char* dotText;
    const char* commaText;
  } cases[] = {{75, 2, "75", "75"},          {2.5, 2, "2.5", "2,5"},
               {1.005e3, 2, "1005", "1005"}, {0.125, 1, "0.1", "0,1"},
               {-0.001, 2, "0", "0"},        {-12.34, 2, "-12.34", "-12,34"},
               {3.999, 2, "4", "4"},         {1e6, 1, "1000000", "1000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatDecimals(c.value, c.decimals, dot), QString::fromUtf8(c.dotText));
    EXPECT_EQ(FormatDecimals(c.value, c.decimals, comma), QString::fromUtf8(c.commaText));
    // The text reads back as the number it shows, in either locale.
    double parsed = 0;
    ASSERT_TRUE(ParseDecimals(QString::fromUtf8(c.commaText), comma, parsed));
    EXPECT_DOUBLE_EQ(parsed, std::stod(c.dotText));
    parsed = 0;
    ASSERT_TRUE(ParseDecimals(QString::fromUtf8(c.dotText), dot, parsed));
    EXPECT_DOUBLE_EQ(parsed, std::stod(c.dotText));
  }
  // A failed parse must leave the output value as it was.
  double untouched = 7;
  EXPECT_FALSE(ParseDecimals(QStringLiteral("7 g"), dot, untouched));
  EXPECT_EQ(untouched, 7);
}

TEST(LabelFormat, MinutesUseTheTimeSeparator) {
  const ChartLocale dot;
  const ChartLocale dotted{u',', u'.'};
  EXPECT_EQ(FormatMinutes(0, dot), "0:00");
  // Fractions of a minute become seconds: 55/60 is 0:55, and 110/60 is 1 minute 50 seconds.
  EXPECT_EQ(FormatMinutes(55.0 / 60, dot), "0:55");
  EXPECT_EQ(FormatMinutes(110.0 / 60, dot), "1:50");
  EXPECT_EQ(FormatMinutes(13, dot), "13:00");
  EXPECT_EQ(FormatMinutes(9 + 5.0 / 60, dotted), "9.05");
}

TEST(LabelFormat, SeparatorsComeFromTheLocale) {
  const struct {
    const char* name;
    QLocale locale;
    QChar decimal;
    QChar time;
  } cases[] = {{"C", QLocale(QLocale::C), u'.', u':'},
               {"Danish", QLocale(QLocale::Danish, QLocale::Denmark), u',', u'.'},
               {"German", QLocale(QLocale::German, QLocale::Germany), u',', u':'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartLocale locale = ChartLocale::Of(c.locale);
    EXPECT_EQ(locale.decimalSeparator, c.decimal);
    EXPECT_EQ(locale.timeSeparator, c.time);
  }
  // With the time flag set, 1.5 is one minute 30 seconds, written with the Danish time separator.
  EXPECT_EQ(FormatAxisLabel(1.5, true, ChartLocale::Of(QLocale(QLocale::Danish))), "1.30");
}

TEST(LabelFormat, HugeValuesReadAsTilde) {
  const ChartLocale dot;
  // A value near the largest double becomes a tilde in both the number and the time form.
  EXPECT_EQ(FormatAxisLabel(1.7e308, false, dot), "~");
  EXPECT_EQ(FormatAxisLabel(1.7e308, true, dot), "~");
  EXPECT_EQ(FormatAxisLabel(250, false, dot), "250");
  EXPECT_EQ(FormatAxisLabel(1.5, true, dot), "1:30");
}

}  // namespace
}  // namespace kavrilo::chart
