/*
 * Turns one profile document into the edit dialog's texts and writes the edited texts back.
 * FillSingle reads each field in the options' units and locale. ApplySingle rebuilds those shown
 * fields with FillSingle and writes only the fields whose edited text differs. Edits must
 * therefore come from fields filled from the same document with the same options. Event and end
 * positions are stored as sample indexes and shown as seconds through the sample rate. ApplyMulti
 * writes non-empty values that differ from the stored ones, and both apply functions report what
 * they wrote in TEditChanges.
 */
#include "edit/edit_fields.h"

#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kavrilo::edit {

using namespace profile;

namespace {

QLocale PlainLocale(const QLocale& locale) {
  QLocale plain = locale;
  // With separators both omitted and rejected, 1234.5 shows as "1234.5", and a grouped text such
  // as "1,234.5" fails to parse.
  plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return plain;
}

int SampleRate(const TqsJSONobject& doc) {
  // A negative stored rate counts as 0, which turns event seconds into 0 and written indexes into
  // 0.
  return std::max(ReadInt(doc, key::sampleRate), 0);
}

int ParseWhole(const QString& text) {
  bool ok = false;
  // Leading and trailing blanks are ignored. Unreadable text gives 0, and out-of-range values
  // clamp, so "5000000000" becomes 2147483647.
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return 0;
  return static_cast<int>(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

QString MatchingBrewingMethod(const QString& stored) {
  // The match ignores case but returns the list's own spelling: a stored "espresso" shows as
  // "Espresso". An unknown method gives the empty item.
  for (const QString& item : BrewingMethods())
    if (item.compare(stored, Qt::CaseInsensitive) == 0) return item;
  return {};
}

bool SameMinute(const QTime& a, const QTime& b) {
  // Seconds are ignored because the dialog edits only hours and minutes.
  return a.hour() == b.hour() && a.minute() == b.minute();
}

// A new start of the roast: the stored date and seconds, the given hours and minutes, in the
// user's local time.
QDateTime NewStart(const TProfileDateTime& stored, const QTime& time) {
  QDateTime local;
  // Only a finite stored number within the bound is cast to qint64; any other value goes through
  // ParseProfileDateTime.
  if (stored.isNumber && std::isfinite(stored.msecs) && std::fabs(stored.msecs) <= 8.64e15)
    local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(stored.msecs), QTimeZone::utc())
                .toLocalTime();
  else
    local = ParseProfileDateTime(stored);
  const QTime old = local.time();
  // Keeps the stored date, seconds and milliseconds, so changing only the minute moves the start
  // by whole minutes.
  return QDateTime(local.date(), QTime(time.hour(), time.minute(), old.second(), old.msec()));
}

}  // namespace

const QStringList& BrewingMethods() {
  // The empty first item lets the list show no method.
  static const QStringList methods = {
      QString(),
      QStringLiteral("Aeropress"),
      QStringLiteral("Espresso"),
      QStringLiteral("Drip filter"),
      QStringLiteral("French Press"),
      QStringLiteral("Turkish"),
      QStringLiteral("Other"),
  };
  return methods;
}

TEditOptions TEditOptions::From(const settings::TUserSettings& settings, const QLocale& locale) {
  return {settings.tempUnit, settings.weightUnit, locale};
}

bool TEditChanges::Any() const {
  return comment || roastMaster || brewingMethod || name || roastNumber || weights || agtron ||
         humidity || ambient || rating || events || startTime || roastTime;
}

// These fields feed the chart's caption or summary, so the window redraws those parts only when
// one of them changed.
bool TEditChanges::CaptionOrSummary() const {
  return name || roastNumber || weights || ambient || startTime || roastTime;
}

QString DecimalText(double x, const QLocale& locale) {
  // Also catches -0.0, which compares equal to 0.0, so it prints as "0" and not "-0".
  if (!std::isfinite(x) || x == 0.0) x = 0.0;
  return PlainLocale(locale).toString(x, 'g', 15);
}

double ParseDecimal(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double value = PlainLocale(locale).toDouble(text.trimmed(), &ok);
  // NaN and infinity read as 0, so a non-finite value is never written.
  return ok && std::isfinite(value) ? value : 0.0;
}

double WeightFromText(const QString& text, TWeightUnit unit, const QLocale& locale) {
  if (unit == TWeightUnit::Gram) return ParseWhole(text);
  // Grams to the milligram, as the recorder writes a pound (453.592).
  return std::round(WeightFromDisplay(ParseDecimal(text, locale), unit) * 1000.0) / 1000.0;
}

// Walks back from index, clamped to the last sample, past nulls and non-numbers. A negative index
// skips the loop and gives 0.
double LastBeanTemperature(const TqsJSONobject& doc, int index) {
  const TqsJSONlist* series = Series(doc, key::beanTemperature);
  if (!series || series->GetCount() == 0) return 0.0;
  for (int i = std::min(index, series->GetCount() - 1); i >= 0; --i) {
    const TqsJSONbase* sample = series->GetChild(i);
    if (sample && (sample->KindCode() == json::jsNumber || sample->KindCode() == json::jsString))
      return NumberOf(sample);
  }
  return 0.0;
}

TEditFields FillSingle(const TqsJSONobject& doc, const TEditOptions& options) {
  const QLocale& locale = options.locale;
  TEditFields f;
  f.name = ReadText(doc, key::roastName);
  // A profile without a roast name shows its bean name instead.
  if (f.name.isEmpty()) f.name = ReadText(doc, key::beanName);
  f.roastNumber = QString::number(ReadInt(doc, key::roastNumber));
  f.weightGreen = WeightNumberText(ReadNumber(doc, key::weightGreen), options.weightUnit, locale);
  f.weightRoasted =
      WeightNumberText(ReadNumber(doc, key::weightRoasted), options.weightUnit, locale);
  f.agtron = DecimalText(ReadNumber(doc, key::agtron), locale);
  // The room's climate shows as the summary shows it ("19.4", not "19.4444444444444"); it is
  // written back only when the owner changes the text.
  f.humidity = FormatOneDecimal(AmbientHumidity(doc), PlainLocale(locale));
  f.ambient = FormatOneDecimal(TemperatureToDisplay(AmbientCelsius(doc), options.tempUnit),
                               PlainLocale(locale));
  f.rating = ReadRating(doc);
  f.brewingMethod = MatchingBrewingMethod(ReadText(doc, key::brewingMethod));
  f.roastMaster = ReadText(doc, key::roastMasterName);
  f.comment = ReadText(doc, key::comments);
  f.startTime = ParseProfileTime(ReadProfileDateTime(doc));
  f.roastTimeSeconds = std::max(ReadInt(doc, key::totalRoastTime), 0);
  const int rate = SampleRate(doc);
  for (int k = 0; k < kEditEventCount; ++k) {
    const int index = ReadInt(doc, kEventKeys[static_cast<std::size_t>(k)]);
    // Truncating division: index 7 at rate 2 shows as 3 s, and a negative index shows as 0.
    f.eventSeconds[static_cast<std::size_t>(k)] = rate > 0 ? std::max(index, 0) / rate : 0;
  }
  return f;
}

TEditChanges ApplySingle(TqsJSONobject& doc, const TEditFields& edited,
                         const TEditOptions& options) {
  // The shown texts are rebuilt here so that each edited text can be compared with what the dialog
  // displayed.
  const TEditFields shown = FillSingle(doc, options);
  const QLocale& locale = options.locale;
  TEditChanges c;
  if (edited.comment != shown.comment) {
    SetTextField(doc, key::comments, edited.comment);
    c.comment = true;
  }
  if (edited.roastMaster != shown.roastMaster) {
    SetTextField(doc, key::roastMasterName, edited.roastMaster);
    c.roastMaster = true;
  }
  // Against what was shown: a stored method that is not in the list shows no item, and an
  // untouched list must not wipe it.
  if (edited.brewingMethod != shown.brewingMethod) {
    SetTextField(doc, key::brewingMethod, edited.brewingMethod);
    c.brewingMethod = true;
  }
  // Against "roastName" itself, so confirming a name shown from "beanName" stores it.
  if (edited.name != ReadText(doc, key::roastName)) {
    SetTextField(doc, key::roastName, edited.name);
    c.name = true;
  }
  if (edited.roastNumber != shown.roastNumber) {
    WriteNumber(doc, key::roastNumber, ParseWhole(edited.roastNumber));
    c.roastNumber = true;
  }
  // Each weight on its own: converting an untouched one back would round it.
  if (edited.weightGreen != shown.weightGreen) {
    WriteNumber(doc, key::weightGreen,
                WeightFromText(edited.weightGreen, options.weightUnit, locale));
    c.weights = true;
  }
  if (edited.weightRoasted != shown.weightRoasted) {
    WriteNumber(doc, key::weightRoasted,
                WeightFromText(edited.weightRoasted, options.weightUnit, locale));
    c.weights = true;
  }
  if (edited.agtron != shown.agtron) {
    WriteNumber(doc, key::agtron, ParseDecimal(edited.agtron, locale));
    c.agtron = true;
  }
  if (edited.humidity != shown.humidity) {
    WriteNumber(doc, key::humidity, ParseDecimal(edited.humidity, locale));
    c.humidity = true;
  }
  if (edited.ambient != shown.ambient) {
    WriteNumber(doc, key::ambient,
                TemperatureFromDisplay(ParseDecimal(edited.ambient, locale), options.tempUnit));
    c.ambient = true;
  }
  if (edited.rating != shown.rating) {
    WriteRating(doc, edited.rating);
    c.rating = true;
  }
  const int rate = SampleRate(doc);
  for (int k = 0; k < kEditEventCount; ++k) {
    const auto name = kEventKeys[static_cast<std::size_t>(k)];
    // Computed in long long so a large seconds value times the rate cannot overflow int.
    const long long index =
        static_cast<long long>(edited.eventSeconds[static_cast<std::size_t>(k)]) * rate;
    // Up to 3 samples is the rounding of whole seconds, not a move.
    if (std::llabs(index - ReadInt(doc, name)) > 3) {
      WriteNumber(doc, name, static_cast<double>(index));
      c.events = true;
    }
  }
  // Compared by hour and minute only, matching what the field can show.
  if (!SameMinute(edited.startTime, shown.startTime)) {
    WriteProfileDateTime(doc, NewStart(ReadProfileDateTime(doc), edited.startTime));
    c.startTime = true;
  }
  if (edited.roastTimeSeconds != shown.roastTimeSeconds) {
    // The end index is seconds times rate: 600 s at 2 per second gives 1200.
    const long long end = static_cast<long long>(edited.roastTimeSeconds) * rate;
    WriteNumber(doc, key::totalRoastTime, edited.roastTimeSeconds);
    WriteNumber(doc, key::roastEndIndex, static_cast<double>(end));
    // The drop temperature is taken from the last recorded bean sample at or before the new end,
    // with the index capped at int's maximum.
    WriteNumber(doc, key::beanDropTemperature,
                LastBeanTemperature(doc, static_cast<int>(std::min<long long>(
                                             end, std::numeric_limits<int>::max()))));
    c.roastTime = true;
  }
  return c;
}

TEditChanges ApplyMulti(TqsJSONobject& doc, const TMultiEdit& edit) {
  TEditChanges c;
  // The comparison is with the stored value, since a multi-edit has no shown fields.
  if (!edit.roastMaster.isEmpty() && edit.roastMaster != ReadText(doc, key::roastMasterName)) {
    SetTextField(doc, key::roastMasterName, edit.roastMaster);
    c.roastMaster = true;
  }
  if (!edit.brewingMethod.isEmpty() && edit.brewingMethod != ReadText(doc, key::brewingMethod)) {
    SetTextField(doc, key::brewingMethod, edit.brewingMethod);
    c.brewingMethod = true;
  }
  if (edit.rating > 0 && edit.rating != ReadRating(doc)) {
    WriteRating(doc, edit.rating);
    c.rating = true;
  }
  return c;
}

}  // namespace kavrilo::edit
