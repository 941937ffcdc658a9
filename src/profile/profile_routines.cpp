/*
 * Turns a profile's fields into what the program shows and computes: conversions between stored
 * Celsius and grams and the user's display units, file-name markers, locale-aware time, date and
 * number texts, and statistics over sample series. Values are converted and rounded only when
 * shown. The statistics are written once as templates over an accessor returning sample i and used
 * with three sources: the JSON list itself, doubles decoded beforehand, and scaled integers, each
 * scan stopping at the lesser of roastEndIndex and the series length. Dates come from fixed
 * character positions of a text or from Unix milliseconds, falling back to the current date and
 * time when neither parses.
 */
#include "profile/profile_routines.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace kavrilo::profile {

// ---- units --------------------------------------------------------------------------------

QString TemperatureUnitText(TTemperatureUnit unit) {
  return unit == TTemperatureUnit::Fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
}

QString WeightUnitText(TWeightUnit unit) {
  return unit == TWeightUnit::Ounce ? QStringLiteral("oz") : QStringLiteral("g");
}

double CelsiusToFahrenheit(double x) {
  // Example: 20 °C gives 20 × 9 / 5 + 32 = 68 °F.
  return x * 9.0 / 5.0 + 32.0;
}
double FahrenheitToCelsius(double x) {
  return (x - 32.0) * 5.0 / 9.0;
}

double TemperatureToDisplay(double celsius, TTemperatureUnit unit) {
  return unit == TTemperatureUnit::Fahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
}

double TemperatureFromDisplay(double x, TTemperatureUnit unit) {
  return unit == TTemperatureUnit::Fahrenheit ? FahrenheitToCelsius(x) : x;
}

double RorToDisplay(double celsiusPerMinute, TTemperatureUnit unit) {
  // A rate has no offset.
  return unit == TTemperatureUnit::Fahrenheit ? celsiusPerMinute * 9.0 / 5.0 : celsiusPerMinute;
}

double WeightToDisplay(double grams, TWeightUnit unit) {
  return unit == TWeightUnit::Ounce ? grams / kGramsPerOunce : grams;
}

double WeightFromDisplay(double shown, TWeightUnit unit) {
  return unit == TWeightUnit::Ounce ? shown * kGramsPerOunce : shown;
}

namespace {

// Above this a bare room temperature cannot be degrees Celsius: nobody roasts in a 50 °C
// room, while 50 to 90 °F is an everyday room. Owners in Fahrenheit countries type their own
// unit, and older recordings keep it without saying so ("67").
constexpr double kHighestCelsiusRoom = 50.0;

// A temperature field in degrees Celsius; none when it is absent or holds 0. Owners type
// the room's temperature in their own unit, and a text keeps the unit they typed after it.
std::optional<double> TemperatureFieldCelsius(const TqsJSONobject& doc, std::string_view name) {
  const TqsJSONbase* value = doc.FieldByName(name);
  const double stored = NumberOf(value);
  // Absent, null and unparsable fields all give 0 here, so value is non-null whenever the kind
  // check below runs; a room at exactly 0 degrees also reads as missing.
  if (stored == 0.0) return std::nullopt;
  if (value->KindCode() == json::jsString) {
    // The first letter in the text decides: "64 F" gives (64 - 32) × 5 / 9 ≈ 17.8 °C, "20 C" stays
    // 20, and a text with no letter falls through to the size test.
    for (const QChar c : ReadText(doc, name)) {
      if (!c.isLetter()) continue;
      if (c == u'F' || c == u'f') return FahrenheitToCelsius(stored);
      return stored;  // a unit other than F was typed: Celsius
    }
  }
  // Example: a bare 67 is above 50 and reads as about 19.4 °C, while 22 stays 22 °C.
  return stored > kHighestCelsiusRoom ? FahrenheitToCelsius(stored) : stored;
}

}  // namespace

double AmbientCelsius(const TqsJSONobject& doc) {
  // ambient wins when it holds a non-zero temperature; ambientTemp is the fallback, and neither
  // gives 0.
  if (const auto ambient = TemperatureFieldCelsius(doc, key::ambient)) return *ambient;
  return TemperatureFieldCelsius(doc, key::ambientTemp).value_or(0.0);
}

double AmbientHumidity(const TqsJSONobject& doc) {
  const double humidity = ReadNumber(doc, key::humidity);
  // A humidity of exactly 0 counts as missing, and the older roomHumidity is read instead.
  return humidity != 0.0 ? humidity : ReadNumber(doc, key::roomHumidity);
}

// ---- file names ---------------------------------------------------------------------------

QString MarkerText(int marker) {
  static const char* const kMarkers[] = {"-KVO", "-KVR", "-SA1", "-KVP"};
  // A marker outside 0 to 3 gives empty text, which MarkedFileName treats as nothing to add.
  return marker >= 0 && marker < 4 ? QString::fromLatin1(kMarkers[marker]) : QString();
}

QString MarkerDescription(int marker) {
  static const char* const kDescriptions[] = {
      "Repaired profile added virtual samples", "Profile with sample rate reduced by Kavrilo",
      "Profile with sample rate reduced to 1 sample per second",
      "Profile created for playback on the Bullet"};
  return marker >= 0 && marker < 4 ? QString::fromLatin1(kDescriptions[marker]) : QString();
}

bool IsPlaybackFileName(const QString& fileName) {
  return fileName.contains(MarkerText(mkPlayback));
}

QString MarkedFileName(const QString& fileName, int marker) {
  const QString mark = MarkerText(marker);
  if (mark.isEmpty() || fileName.contains(mark)) return fileName;
  QString name = fileName;
  // The reduced and one-sample markers exclude each other, so the other one is cut out first; four
  // is the length of each marker text.
  if (marker == mkReduced || marker == mkOneSample) {
    for (int other : {mkReduced, mkOneSample}) {
      int at = name.indexOf(MarkerText(other));
      if (at >= 0) name.remove(at, 4);
    }
  }
  // Recordings are often named without an extension: the marker then goes at the end
  // instead of cutting into the roast's id.
  const int dot = name.size() - 5;
  // Example: "roast.json" with "-KVP" becomes "roast-KVP.json", the extension matched without
  // regard to case, while "roast" becomes "roast-KVP".
  if (dot >= 0 && name.mid(dot).compare(QLatin1String(".json"), Qt::CaseInsensitive) == 0)
    return name.insert(dot, mark);
  return name + mark;
}

// ---- time and date texts ------------------------------------------------------------------

QString TimeSeparator(const QLocale& locale) {
  // Every time text asks for it, so the answer is kept for the locale last asked about.
  thread_local QString cachedLocale;
  thread_local QString cachedSeparator;
  const QString name = locale.bcp47Name();
  // A found separator is never empty, so an empty cache only means nothing was asked yet on this
  // thread.
  if (!cachedSeparator.isEmpty() && name == cachedLocale) return cachedSeparator;
  QString separator = QStringLiteral(":");
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  qsizetype i = 0;
  while (i < format.size() && format[i] != u'h' && format[i] != u'H') ++i;
  while (i < format.size() && (format[i] == u'h' || format[i] == u'H')) ++i;
  qsizetype j = i;
  while (j < format.size() && format[j] != u'm') ++j;
  // The separator is the text between the last hour letter and the first 'm' after it: "HH:mm"
  // gives ":", "h.mm AP" gives "."; a format with no hour or minute keeps ":".
  if (i < format.size() && j < format.size() && j > i) separator = format.mid(i, j - i);
  cachedLocale = name;
  cachedSeparator = separator;
  return separator;
}

QString FormatSeconds(int seconds, const QLocale& locale) {
  // A negative span reads as minus the positive one, not as "-1:-05".
  const qint64 magnitude = seconds < 0 ? -static_cast<qint64>(seconds) : seconds;
  return QStringLiteral("%1%2%3%4")
      .arg(seconds < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 60)
      .arg(TimeSeparator(locale))
      .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString SecondsOrDash(int seconds, const QLocale& locale) {
  return seconds == 0 ? QStringLiteral("-") : FormatSeconds(seconds, locale);
}

namespace {

// The number in characters [from, from + count) of text (0-based), when they are all digits.
std::optional<int> DigitsAt(const QString& text, int from, int count) {
  // Too short a text gives none rather than reading past its end.
  if (text.size() < from + count) return std::nullopt;
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const QChar c = text.at(i);
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

QDateTime FromUnixMsecs(double msecs) {
  // Beyond what a calendar can show the value is not a date.
  if (!std::isfinite(msecs) || std::fabs(msecs) > 8.64e15) return {};
  // The milliseconds are read as UTC and then shown in the local time zone.
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), QTimeZone::utc()).toLocalTime();
}

}  // namespace

QDate ParseProfileDate(const QString& dateTimeText) {
  // Positions follow the layout "yyyy-MM-ddTHH:mm": year at 0, month at 5, day at 8, hour at 11,
  // minute at 14; the characters between them are not checked.
  auto y = DigitsAt(dateTimeText, 0, 4);
  auto m = DigitsAt(dateTimeText, 5, 2);
  auto d = DigitsAt(dateTimeText, 8, 2);
  if (y && m && d) {
    QDate date(*y, *m, *d);
    // QDate rejects impossible dates such as month 13, which then fall back to today.
    if (date.isValid()) return date;
  }
  return QDate::currentDate();
}

QTime ParseProfileTime(const QString& dateTimeText) {
  auto h = DigitsAt(dateTimeText, 11, 2);
  auto m = DigitsAt(dateTimeText, 14, 2);
  if (h && m) {
    QTime time(*h, *m, 0);
    if (time.isValid()) return time;
  }
  const QTime now = QTime::currentTime();
  // The fallback keeps seconds but drops milliseconds, while a parsed time always has second 0.
  return QTime(now.hour(), now.minute(), now.second());
}

QDateTime ParseProfileDateTime(const QString& dateTimeText) {
  return QDateTime(ParseProfileDate(dateTimeText), ParseProfileTime(dateTimeText));
}

QDate ParseProfileDate(const TProfileDateTime& dateTime) {
  if (!dateTime.isNumber) return ParseProfileDate(dateTime.text);
  const QDateTime when = FromUnixMsecs(dateTime.msecs);
  return when.isValid() ? when.date() : QDate::currentDate();
}

QTime ParseProfileTime(const TProfileDateTime& dateTime) {
  if (!dateTime.isNumber) return ParseProfileTime(dateTime.text);
  const QDateTime when = FromUnixMsecs(dateTime.msecs);
  if (!when.isValid()) return ParseProfileTime(QString());
  // Seconds are set to 0 so a numeric date-time shows the same minutes its text form would.
  return QTime(when.time().hour(), when.time().minute(), 0);
}

QDateTime ParseProfileDateTime(const TProfileDateTime& dateTime) {
  return QDateTime(ParseProfileDate(dateTime), ParseProfileTime(dateTime));
}

QString ProfileDateText(const TProfileDateTime& dateTime, const QLocale& locale) {
  return locale.toString(ParseProfileDate(dateTime), QLocale::ShortFormat);
}

QString ProfileTimeText(const TProfileDateTime& dateTime, const QLocale& locale) {
  const QTime time = ParseProfileTime(dateTime);
  return QStringLiteral("%1%2%3")
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(TimeSeparator(locale))
      .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString ProfileDateTimeText(const TProfileDateTime& dateTime, const QLocale& locale) {
  return ProfileDateText(dateTime, locale) + u' ' + ProfileTimeText(dateTime, locale);
}

QString ProfileDateText(const QString& dateTimeText, const QLocale& locale) {
  return ProfileDateText(TProfileDateTime{false, dateTimeText, 0}, locale);
}

QString ProfileTimeText(const QString& dateTimeText, const QLocale& locale) {
  return ProfileTimeText(TProfileDateTime{false, dateTimeText, 0}, locale);
}

QString ProfileDateTimeText(const QString& dateTimeText, const QLocale& locale) {
  return ProfileDateTimeText(TProfileDateTime{false, dateTimeText, 0}, locale);
}

int TimeToSeconds(const QTime& time) {
  // Only minutes and seconds count, so hours are dropped: 1:02:03 gives 123; an invalid time gives
  // 0.
  return time.isValid() ? time.minute() * 60 + time.second() : 0;
}

QTime SecondsToTime(int seconds) {
  seconds = std::max(seconds, 0);
  // From an hour on, the span wraps within a day: 3725 gives 01:02:05 and 90000 gives 01:00:00.
  if (seconds >= 3600) return QTime(0, 0).addSecs(seconds % 86400);
  return QTime(0, seconds / 60, seconds % 60, 0);
}

// ---- numbers as text ----------------------------------------------------------------------

namespace {

// x rounded half away from zero, as a person would, to the decimals shown.
double RoundedTo(double x, int decimals) {
  // Any positive count of decimals rounds to tenths. std::round goes half away from zero, so 2.5
  // gives 3 and -2.5 gives -3.
  const double scale = decimals > 0 ? 10.0 : 1.0;
  const double rounded = std::round(x * scale) / scale;
  return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

// "0" or "0.#": x rounded to whole numbers or one decimal, without a trailing zero decimal.
QString FormatRounded(double x, int decimals, const QLocale& locale) {
  QLocale plain = locale;
  // Group separators are left out so 1000 g reads "1000" in every locale.
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = plain.toString(RoundedTo(x, decimals), 'f', decimals);
  const QString tail = plain.decimalPoint() + QLatin1Char('0');
  // The locale's own decimal point is matched, so "12.0" or "12,0" becomes "12", while "12.5"
  // stays.
  if (decimals > 0 && text.endsWith(tail)) text.chop(tail.size());
  return text;
}

// Grams are weighed to the gram; ounces need a decimal to tell batches apart.
int WeightDecimals(TWeightUnit unit) {
  return unit == TWeightUnit::Ounce ? 1 : 0;
}

}  // namespace

QString FormatOneDecimal(double x, const QLocale& locale) {
  return FormatRounded(x, 1, locale);
}

QString WeightNumberText(double grams, TWeightUnit unit, const QLocale& locale) {
  return FormatRounded(WeightToDisplay(grams, unit), WeightDecimals(unit), locale);
}

QString FormatWeight(double grams, TWeightUnit unit, const QLocale& locale) {
  return WeightNumberText(grams, unit, locale) + WeightUnitText(unit);
}

QString WeightOrDash(double grams, TWeightUnit unit, const QLocale& locale) {
  // The dash is decided on the rounded display value, so 0.4 g shows "-" rather than "0g".
  if (RoundedTo(WeightToDisplay(grams, unit), WeightDecimals(unit)) == 0.0)
    return QStringLiteral("-");
  return FormatWeight(grams, unit, locale);
}

QString TemperatureOrDash(double celsius, TTemperatureUnit unit, const QLocale& locale) {
  // Exactly 0 °C is taken as a missing reading.
  if (celsius == 0.0) return QStringLiteral("-");
  return FormatOneDecimal(TemperatureToDisplay(celsius, unit), locale) + TemperatureUnitText(unit);
}

QString PercentOrDash(double x, const QLocale& locale) {
  return x == 0.0 ? QStringLiteral("-") : FormatOneDecimal(x, locale) + u'%';
}

QString DecimalOrDash(double x, const QLocale& locale) {
  return x == 0.0 ? QStringLiteral("-") : FormatOneDecimal(x, locale);
}

QString ProfileCaption(const TqsJSONobject& doc, TWeightUnit weightUnit, const QLocale& locale) {
  QString name = ReadText(doc, key::roastName);
  if (name.isEmpty()) name = ReadText(doc, key::beanName);
  // The caption reads as name, weight, two spaces, date and time, then the roast number in
  // brackets; an absent roastNumber shows as [0].
  return name + u' ' + WeightOrDash(ReadWeight(doc, key::weightGreen), weightUnit, locale) +
         QStringLiteral("  ") + ProfileDateTimeText(ReadProfileDateTime(doc), locale) +
         QStringLiteral(" [") + QString::number(ReadInt(doc, key::roastNumber)) + u']';
}

// ---- series statistics --------------------------------------------------------------------

namespace {

double Sample(const TqsJSONlist& series, int index) {
  return NumberOf(series.ItemAt(index));
}

// The truncation that integer reads of a sample give.
double Truncated(double x) {
  return std::trunc(x);
}

// A scaled sample has at most 15 digits, so its double lies on the same side of every whole
// number as the decimal itself: integer division truncates it as trunc does the double.
double Truncated(std::int64_t scaled) {
  // Integer division truncates toward zero as std::trunc does, so both sample types give the same
  // means.
  return static_cast<double>(scaled / kSampleScale);
}

}  // namespace

int EffectiveEnd(const TqsJSONobject& doc, std::string_view series) {
  // roastEndIndex is clamped to 0 and to the series length, so no scan reads past the list.
  const int end = std::max(ReadInt(doc, key::roastEndIndex), 0);
  return std::min(end, SeriesLength(doc, series));
}

double SeriesValueAt(const TqsJSONobject& doc, std::string_view series, int index) {
  const TqsJSONlist* list = Series(doc, series);
  return list ? Sample(*list, index) : 0.0;
}

double BeanTemperatureAt(const TqsJSONobject& doc, int index) {
  return SeriesValueAt(doc, key::beanTemperature, index);
}

namespace {

// The scans, written once over any way of reading sample i of a series of the given length
// whose effective end is end: the document's values or values decoded beforehand.
// The samples compare as the type the reading gives: doubles, or scaled integers.
template <class At>
using SampleOf = std::invoke_result_t<const At&, int>;

template <class At, class Better>
SampleOf<At> ExtremeOf(const At& at, int length, int end, Better better) {
  // An empty series gives 0; otherwise sample 0 is the starting value even when end is 0 or 1, and
  // samples 1 to end - 1 are compared with it. Example: samples 5, 9, 7 with end 2 give a maximum
  // of 9 and a minimum of 5.
  if (length == 0) return SampleOf<At>{};
  SampleOf<At> current = at(0);
  for (int i = 1; i < end; ++i) {
    const SampleOf<At> v = at(i);
    if (better(v, current)) current = v;
  }
  return current;
}

template <class At>
int ArgMaxOf(const At& at, int length, int end) {
  if (length == 0) return 0;
  // The first index from 1 on whose sample exceeds 0 and every earlier winner is kept; ties keep
  // the earlier index, so samples 3, 8, 8 give 1, and with no positive sample from index 1 on the
  // result is 0.
  SampleOf<At> current{};
  int index = 0;
  for (int i = 1; i < end; ++i) {
    const SampleOf<At> v = at(i);
    if (v > current) {
      current = v;
      index = i;
    }
  }
  return index;
}

template <class At>
double MeanOf(const At& at, int end, int from, int to) {
  // A to of -1 or past the end means up to the end, a from below 0 starts at 0, and an empty range
  // gives 0 rather than dividing by zero.
  if (to == -1 || to > end) to = end;
  from = std::max(from, 0);
  if (to <= from) return 0.0;
  double sum = 0.0;
  // Each sample is truncated before summing: 10.7 and 11.6 average to (10 + 11) / 2 = 10.5.
  for (int i = from; i < to; ++i) sum += Truncated(at(i));
  return sum / (to - from);
}

template <class At>
int TurningPointOf(const At& at, int length, int end, int sampleRate) {
  // The search starts 15 seconds in, computed in long long so a large rate cannot overflow; at 2
  // samples per second it starts at index 30, and a series no longer than that gives 0.
  const long long start = 15LL * std::max(sampleRate, 0);
  if (length <= start) return 0;
  for (long long i = start; i < end; ++i)
    if (at(static_cast<int>(i)) > 0.0) return static_cast<int>(i);
  // No rise before the end: the end itself, kept inside the series.
  return std::min(end, length - 1);
}

// The lowest sample from the third minute on; 0 when the series ends before it.
template <class At>
SampleOf<At> MinAfterThreeMinutesOf(const At& at, int length, int end, int sampleRate) {
  const long long start = 180LL * std::max(sampleRate, 0);
  // At 2 samples per second the scan starts at index 360; a series of 360 samples or fewer gives
  // 0.
  if (length == 0 || start >= length) return SampleOf<At>{};
  SampleOf<At> current = at(static_cast<int>(start));
  for (long long i = start + 1; i < end; ++i) {
    const SampleOf<At> v = at(static_cast<int>(i));
    if (v < current) current = v;
  }
  return current;
}

struct TListSamples {
  const TqsJSONlist* list;
  // Each call decodes the sample from the JSON list through NumberOf, so text samples read as
  // numbers and others as 0.
  double operator()(int i) const { return Sample(*list, i); }
};

struct TSpanSamples {
  std::span<const double> values;
  double operator()(int i) const {
    // An index past the span, or a negative one turned huge by the cast, gives 0 instead of
    // reading out of bounds.
    return static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0;
  }
};

struct TScaledSamples {
  std::span<const std::int64_t> values;
  std::int64_t operator()(int i) const {
    return static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0;
  }
};

template <class T>
int SpanEnd(std::span<const T> values, int roastEndIndex) {
  return std::min(std::max(roastEndIndex, 0), static_cast<int>(values.size()));
}

template <class T>
struct TSamplesOf;
template <>
struct TSamplesOf<double> {
  using Type = TSpanSamples;
};
template <>
struct TSamplesOf<std::int64_t> {
  using Type = TScaledSamples;
};

// The scans over samples decoded once, as doubles or as scaled integers.
template <class T>
SampleOf<typename TSamplesOf<T>::Type> SpanMax(std::span<const T> values, int roastEndIndex) {
  return ExtremeOf(typename TSamplesOf<T>::Type{values}, static_cast<int>(values.size()),
                   SpanEnd(values, roastEndIndex), [](auto v, auto c) { return v > c; });
}

template <class T>
SampleOf<typename TSamplesOf<T>::Type> SpanMin(std::span<const T> values, int roastEndIndex) {
  return ExtremeOf(typename TSamplesOf<T>::Type{values}, static_cast<int>(values.size()),
                   SpanEnd(values, roastEndIndex), [](auto v, auto c) { return v < c; });
}

template <class T>
int SpanArgMax(std::span<const T> values, int roastEndIndex) {
  return ArgMaxOf(typename TSamplesOf<T>::Type{values}, static_cast<int>(values.size()),
                  SpanEnd(values, roastEndIndex));
}

template <class T>
double SpanMean(std::span<const T> values, int roastEndIndex, int from, int to) {
  return MeanOf(typename TSamplesOf<T>::Type{values}, SpanEnd(values, roastEndIndex), from, to);
}

template <class T>
SampleOf<typename TSamplesOf<T>::Type> SpanMinAfterThreeMinutes(std::span<const T> values,
                                                                int roastEndIndex, int sampleRate) {
  return MinAfterThreeMinutesOf(typename TSamplesOf<T>::Type{values},
                                static_cast<int>(values.size()), SpanEnd(values, roastEndIndex),
                                sampleRate);
}

}  // namespace

double SeriesMin(const TqsJSONobject& doc, std::string_view series) {
  const TqsJSONlist* list = Series(doc, series);
  if (!list) return 0.0;
  return ExtremeOf(TListSamples{list}, list->GetCount(), EffectiveEnd(doc, series),
                   [](double v, double c) { return v < c; });
}

double SeriesMax(const TqsJSONobject& doc, std::string_view series) {
  const TqsJSONlist* list = Series(doc, series);
  if (!list) return 0.0;
  return ExtremeOf(TListSamples{list}, list->GetCount(), EffectiveEnd(doc, series),
                   [](double v, double c) { return v > c; });
}

int SeriesArgMax(const TqsJSONobject& doc, std::string_view series) {
  const TqsJSONlist* list = Series(doc, series);
  if (!list) return 0;
  return ArgMaxOf(TListSamples{list}, list->GetCount(), EffectiveEnd(doc, series));
}

double SeriesMean(const TqsJSONobject& doc, std::string_view series, int from, int to) {
  const TqsJSONlist* list = Series(doc, series);
  if (!list) return 0.0;
  return MeanOf(TListSamples{list}, EffectiveEnd(doc, series), from, to);
}

std::vector<double> SeriesValues(const TqsJSONobject& doc, std::string_view series) {
  std::vector<double> values;
  const TqsJSONlist* list = Series(doc, series);
  if (!list) return values;
  // Every element is decoded, not only those before roastEndIndex, so the span overloads can apply
  // the end themselves.
  values.resize(static_cast<std::size_t>(list->GetCount()));
  for (int i = 0; i < list->GetCount(); ++i) values[static_cast<std::size_t>(i)] = Sample(*list, i);
  return values;
}

double SeriesMax(std::span<const double> values, int roastEndIndex) {
  return SpanMax(values, roastEndIndex);
}

double SeriesMin(std::span<const double> values, int roastEndIndex) {
  return SpanMin(values, roastEndIndex);
}

int SeriesArgMax(std::span<const double> values, int roastEndIndex) {
  return SpanArgMax(values, roastEndIndex);
}

double SeriesMean(std::span<const double> values, int roastEndIndex, int from, int to) {
  return SpanMean(values, roastEndIndex, from, to);
}

// Both operands are exact doubles, so the one rounding gives the double the decimal reads as.
double ScaledSampleValue(std::int64_t scaled) {
  return static_cast<double>(scaled) / static_cast<double>(kSampleScale);
}

double SeriesMax(std::span<const std::int64_t> scaled, int roastEndIndex) {
  // The extreme is chosen exactly among the scaled integers, then one division gives its double.
  return ScaledSampleValue(SpanMax(scaled, roastEndIndex));
}

double SeriesMin(std::span<const std::int64_t> scaled, int roastEndIndex) {
  return ScaledSampleValue(SpanMin(scaled, roastEndIndex));
}

int SeriesArgMax(std::span<const std::int64_t> scaled, int roastEndIndex) {
  return SpanArgMax(scaled, roastEndIndex);
}

double SeriesMean(std::span<const std::int64_t> scaled, int roastEndIndex, int from, int to) {
  return SpanMean(scaled, roastEndIndex, from, to);
}

double MinBeanRorAfterThreeMinutes(std::span<const std::int64_t> scaled, int roastEndIndex,
                                   int sampleRate) {
  return ScaledSampleValue(SpanMinAfterThreeMinutes(scaled, roastEndIndex, sampleRate));
}

int TurningPointIndex(std::span<const double> beanDerivative, int roastEndIndex, int sampleRate) {
  return TurningPointOf(TSpanSamples{beanDerivative}, static_cast<int>(beanDerivative.size()),
                        SpanEnd(beanDerivative, roastEndIndex), sampleRate);
}

double SeriesMeanFrom(const TqsJSONobject& doc, std::string_view series, int from) {
  return SeriesMean(doc, series, from, -1);
}

double SettingMean(const TqsJSONobject& doc, std::string_view series) {
  return SeriesMean(doc, series, 0, -1);
}

double ActionWeightedMean(const TqsJSONobject& doc, int ctrlType) {
  const int roastEnd = ReadInt(doc, key::roastEndIndex);
  const TqsJSONlist* list = ActionTimeList(doc);
  if (!list || roastEnd <= 0) return 0.0;
  // -1 marks that no action of this type has been seen yet.
  int previousIndex = -1;
  double previousValue = 0.0;
  double sum = 0.0;
  for (int i = 0; i < list->GetCount(); ++i) {
    const TAction action = ActionAt(*list, i);
    if (action.ctrlType != ctrlType) continue;
    if (previousIndex != -1) {
      // The previous setting is weighted by the samples it held. Example: type 0 at index 0 with
      // value 50, then index 100 with value 80, roastEnd 200: 100 × 50 + 100 × 80 = 13000, divided
      // by 200 gives 65.
      sum += static_cast<double>(action.index - previousIndex) * previousValue;
      previousIndex = action.index;
    } else {
      previousIndex = 0;  // the first setting holds from the start of the roast
    }
    previousValue = action.value;
  }
  // The last setting holds until the roast's end; with no action of this type the sum stays 0.
  if (previousIndex != -1) sum += static_cast<double>(roastEnd - previousIndex) * previousValue;
  return sum / roastEnd;
}

double SettingAverage(const TqsJSONobject& doc, int ctrlType) {
  // Types outside 0 to 2 have no series in kSettingSeries and give 0.
  if (ctrlType < 0 || ctrlType > 2) return 0.0;
  // Once the file has an "actions" field the series are not consulted, even when that field is not
  // an object and so gives 0.
  return HasActions(doc) ? ActionWeightedMean(doc, ctrlType)
                         : SettingMean(doc, kSettingSeries[static_cast<std::size_t>(ctrlType)]);
}

double MaxBeanRor(const TqsJSONobject& doc) {
  return SeriesMax(doc, key::beanDerivative);
}

double MinBeanRorAfterThreeMinutes(const TqsJSONobject& doc) {
  const TqsJSONlist* list = Series(doc, key::beanDerivative);
  if (!list) return 0.0;
  return MinAfterThreeMinutesOf(TListSamples{list}, list->GetCount(),
                                EffectiveEnd(doc, key::beanDerivative),
                                ReadInt(doc, key::sampleRate));
}

double MinBeanRorAfterThreeMinutes(std::span<const double> beanDerivative, int roastEndIndex,
                                   int sampleRate) {
  return SpanMinAfterThreeMinutes(beanDerivative, roastEndIndex, sampleRate);
}

int TurningPointIndex(const TqsJSONobject& doc) {
  const TqsJSONlist* list = Series(doc, key::beanDerivative);
  const int length = list ? list->GetCount() : 0;
  // With no list the length is 0, and TurningPointOf returns before calling the accessor, so the
  // null list is never read.
  return TurningPointOf(TListSamples{list}, length, EffectiveEnd(doc, key::beanDerivative),
                        ReadInt(doc, key::sampleRate));
}

}  // namespace kavrilo::profile
