/*
 * Works out the separators of a locale and turns axis values into label texts and back. Numbers
 * are formatted with Qt's C-locale conversion, and the '.' is then replaced by the locale's
 * decimal separator.
 */
#include "chart/label_format.h"

#include <QLocale>
#include <cmath>

#include "chart/interval.h"
#include "chart/rounding.h"

namespace kavrilo::chart {

ChartLocale ChartLocale::System() {
  return Of(QLocale::system());
}

// Only the first character of the decimal point is kept, and an empty one leaves '.'. In "HH:mm"
// the character after the last hour letter is ':'; with no hour letter the default ':' stays.
ChartLocale ChartLocale::Of(const QLocale& locale) {
  ChartLocale result;
  const QString decimal = locale.decimalPoint();
  if (!decimal.isEmpty()) result.decimalSeparator = decimal.front();
  // Qt has no separate time separator: take the first character between hours and minutes.
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  for (qsizetype i = 0; i + 1 < format.size(); ++i) {
    if ((format[i] == u'h' || format[i] == u'H') && format[i + 1] != u'h' &&
        format[i + 1] != u'H') {
      result.timeSeparator = format[i + 1];
      break;
    }
  }
  return result;
}

QString FormatDecimals(double value, int maxDecimals, const ChartLocale& locale) {
  if (!std::isfinite(value)) return QStringLiteral("~");
  // 1.50 gives "1.5" and 2.00 gives "2". Zeros are chopped only when there are decimals, so 100
  // keeps its zeros. A negative value that rounds to zero, "-0.00", ends as "0".
  QString text = QString::number(value, 'f', maxDecimals);
  if (maxDecimals > 0) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  if (locale.decimalSeparator != u'.') text.replace(u'.', locale.decimalSeparator);
  return text;
}

QString FormatMinutes(double minutes, const ChartLocale& locale) {
  // -0.5 minutes is -30 seconds and gives "-0:30"; 1.5 minutes gives "1:30". Seconds always have
  // two digits.
  const long long seconds = RoundToInt(minutes * 60.0);
  // A roast drawn from before the first one's charge has times below zero: "-0:30", not
  // "0:-30".
  const long long magnitude = seconds < 0 ? -seconds : seconds;
  return QString::asprintf("%s%.1lld%s%.2lld", seconds < 0 ? "-" : "", magnitude / 60,
                           QString(locale.timeSeparator).toUtf8().constData(), magnitude % 60);
}

QString FormatAxisLabel(double value, bool asMinutes, const ChartLocale& locale) {
  if (value >= Interval::kHuge) return QStringLiteral("~");
  return asMinutes ? FormatMinutes(value, locale) : FormatDecimals(value, 2, locale);
}

bool ParseDecimals(const QString& text, const ChartLocale& locale, double& value) {
  QString plain = text;
  if (locale.decimalSeparator != u'.') plain.replace(locale.decimalSeparator, u'.');
  bool ok = false;
  const double parsed = plain.toDouble(&ok);
  if (ok) value = parsed;
  return ok;
}

QStringList SplitLines(const QString& text) {
  QString normalised = text;
  // "\r\n" is replaced first so that it counts as one break, not two.
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normalised.replace(u'\r', u'\n');
  return normalised.split(u'\n');
}

}  // namespace kavrilo::chart
