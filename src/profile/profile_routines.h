// The profile routines every part of the program calls: file-name markers, time and date
// texts, number texts, unit conversion and series statistics. A routine that meets a
// missing series, a zero divisor or an index beyond a series gives 0 (or no index) and never
// reads outside a series.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <cstdint>
#include <span>
#include <vector>

#include "profile/profile.h"

namespace kavrilo::profile {

// ---- units --------------------------------------------------------------------------------

enum class TTemperatureUnit { Celsius, Fahrenheit };
enum class TWeightUnit { Gram, Ounce };

QString TemperatureUnitText(TTemperatureUnit unit);  // "°C" / "°F"
QString WeightUnitText(TWeightUnit unit);            // "g" / "oz"

double CelsiusToFahrenheit(double x);
double FahrenheitToCelsius(double x);
double TemperatureToDisplay(double celsius, TTemperatureUnit unit);
double TemperatureFromDisplay(double x, TTemperatureUnit unit);
double RorToDisplay(double celsiusPerMinute, TTemperatureUnit unit);

// Weights are grams in the file, whatever unit the owner thinks in; ounces are shown
// converted.
inline constexpr double kGramsPerOunce = 28.349523125;
double WeightToDisplay(double grams, TWeightUnit unit);
// A weight typed in the shown unit, in grams.
double WeightFromDisplay(double shown, TWeightUnit unit);

// The room's temperature in degrees Celsius: "ambient", or "ambientTemp" of older recordings
// when "ambient" is absent or 0. A text with a unit ("64 F", "18 °C") is read in that unit,
// a bare number as Celsius. 0 when the recording has none.
double AmbientCelsius(const TqsJSONobject& doc);
// The room's humidity in percent: "humidity", or "roomHumidity" when that is absent or 0.
double AmbientHumidity(const TqsJSONobject& doc);

// ---- file names ---------------------------------------------------------------------------

enum TFileMarker { mkRepaired = 0, mkReduced = 1, mkOneSample = 2, mkPlayback = 3, mkNone = 4 };
// "-KVO", "-KVR", "-SA1", "-KVP"; empty for mkNone.
QString MarkerText(int marker);
// The description the help window shows for a marker.
QString MarkerDescription(int marker);
bool IsPlaybackFileName(const QString& fileName);
QString MarkedFileName(const QString& fileName, int marker);

// ---- time and date texts ------------------------------------------------------------------

// The locale's separator between hours and minutes.
QString TimeSeparator(const QLocale& locale = QLocale());
QString FormatSeconds(int seconds, const QLocale& locale = QLocale());
QString SecondsOrDash(int seconds, const QLocale& locale = QLocale());

// Both forms of "dateTime" are accepted: the text, or Unix milliseconds shown in local time.
QDate ParseProfileDate(const QString& dateTimeText);
QTime ParseProfileTime(const QString& dateTimeText);
QDateTime ParseProfileDateTime(const QString& dateTimeText);
QDate ParseProfileDate(const TProfileDateTime& dateTime);
QTime ParseProfileTime(const TProfileDateTime& dateTime);
QDateTime ParseProfileDateTime(const TProfileDateTime& dateTime);
QString ProfileDateText(const TProfileDateTime& dateTime, const QLocale& locale = QLocale());
QString ProfileTimeText(const TProfileDateTime& dateTime, const QLocale& locale = QLocale());
QString ProfileDateTimeText(const TProfileDateTime& dateTime, const QLocale& locale = QLocale());
QString ProfileDateText(const QString& dateTimeText, const QLocale& locale = QLocale());
QString ProfileTimeText(const QString& dateTimeText, const QLocale& locale = QLocale());
QString ProfileDateTimeText(const QString& dateTimeText, const QLocale& locale = QLocale());

int TimeToSeconds(const QTime& time);
QTime SecondsToTime(int seconds);

// ---- numbers as text ----------------------------------------------------------------------

// "0.#": at most one decimal, rounded, no trailing zero, the locale's decimal separator.
QString FormatOneDecimal(double x, const QLocale& locale = QLocale());
// A weight in the shown unit without its unit text, as a field shows it: "454", "17.6".
QString WeightNumberText(double grams, TWeightUnit unit, const QLocale& locale = QLocale());
// A weight in the shown unit with its unit text: whole grams ("454g"), ounces with "0.#"
// ("16oz", "17.6oz").
QString FormatWeight(double grams, TWeightUnit unit, const QLocale& locale = QLocale());
// "-" for a weight that shows as 0 (never weighed), otherwise FormatWeight.
QString WeightOrDash(double grams, TWeightUnit unit, const QLocale& locale = QLocale());
// "-" for 0 degrees Celsius (not recorded), otherwise "0.#" in the shown unit with its text.
QString TemperatureOrDash(double celsius, TTemperatureUnit unit, const QLocale& locale = QLocale());
QString PercentOrDash(double x, const QLocale& locale = QLocale());
QString DecimalOrDash(double x, const QLocale& locale = QLocale());

// The roast's title: name (or bean name), green weight in the shown unit, date and time, and
// the running number in brackets.
QString ProfileCaption(const TqsJSONobject& doc, TWeightUnit weightUnit,
                       const QLocale& locale = QLocale());

// ---- series statistics --------------------------------------------------------------------

int EffectiveEnd(const TqsJSONobject& doc, std::string_view series);
double SeriesValueAt(const TqsJSONobject& doc, std::string_view series, int index);
double BeanTemperatureAt(const TqsJSONobject& doc, int index);
double SeriesMin(const TqsJSONobject& doc, std::string_view series);
double SeriesMax(const TqsJSONobject& doc, std::string_view series);
int SeriesArgMax(const TqsJSONobject& doc, std::string_view series);
// to = -1 means up to the effective end.
double SeriesMean(const TqsJSONobject& doc, std::string_view series, int from, int to);
double SeriesMeanFrom(const TqsJSONobject& doc, std::string_view series, int from);
double SettingMean(const TqsJSONobject& doc, std::string_view series);
double ActionWeightedMean(const TqsJSONobject& doc, int ctrlType);
// ActionWeightedMean when the profile has actions, else SettingMean of the setting series.
double SettingAverage(const TqsJSONobject& doc, int ctrlType);
double MaxBeanRor(const TqsJSONobject& doc);
double MinBeanRorAfterThreeMinutes(const TqsJSONobject& doc);
int TurningPointIndex(const TqsJSONobject& doc);

// The same statistics over samples decoded once (SeriesValues), for callers that scan a
// series several times; roastEndIndex gives the effective end as above.
std::vector<double> SeriesValues(const TqsJSONobject& doc, std::string_view series);
double SeriesMax(std::span<const double> values, int roastEndIndex);
int SeriesArgMax(std::span<const double> values, int roastEndIndex);
double SeriesMean(std::span<const double> values, int roastEndIndex, int from, int to);
double SeriesMin(std::span<const double> values, int roastEndIndex);
double MinBeanRorAfterThreeMinutes(std::span<const double> beanDerivative, int roastEndIndex,
                                   int sampleRate);
int TurningPointIndex(std::span<const double> beanDerivative, int roastEndIndex, int sampleRate);

// The same statistics over samples kept as exact multiples of 1/kSampleScale: plain decimals
// of at most four decimals and 15 digits, which compare and truncate as the doubles they read
// as, so the scans need no division per sample and give the same values.
inline constexpr std::int64_t kSampleScale = 10000;
double ScaledSampleValue(std::int64_t scaled);
double SeriesMax(std::span<const std::int64_t> scaled, int roastEndIndex);
int SeriesArgMax(std::span<const std::int64_t> scaled, int roastEndIndex);
double SeriesMean(std::span<const std::int64_t> scaled, int roastEndIndex, int from, int to);
double SeriesMin(std::span<const std::int64_t> scaled, int roastEndIndex);
double MinBeanRorAfterThreeMinutes(std::span<const std::int64_t> scaled, int roastEndIndex,
                                   int sampleRate);

}  // namespace kavrilo::profile
