// Texts of axis labels and chart numbers: "0.##"-style decimals and minutes:seconds, with the
// separators of the user's locale.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace kavrilo::chart {

struct ChartLocale {
  QChar decimalSeparator = u'.';
  QChar timeSeparator = u':';

  // The separators of the process's locale, and of a given one.
  static ChartLocale System();
  static ChartLocale Of(const QLocale& locale);
};

// At most maxDecimals decimals, rounded, without trailing zeros ("0.##" is maxDecimals 2).
QString FormatDecimals(double value, int maxDecimals, const ChartLocale& locale);

// Whole minutes, the time separator and two-digit seconds of round(minutes * 60) seconds.
QString FormatMinutes(double minutes, const ChartLocale& locale);

// An axis label: "~" for values at or above the huge sentinel, else minutes or "0.##".
QString FormatAxisLabel(double value, bool asMinutes, const ChartLocale& locale);

// Reads a number written by FormatDecimals; false when the text is not one.
// The lines of a text that may break with "\r", "\r\n" or "\n" (series titles do).
QStringList SplitLines(const QString& text);

bool ParseDecimals(const QString& text, const ChartLocale& locale, double& value);

}  // namespace kavrilo::chart
