// What the edit dialog shows of one profile, and how the edited texts go back into the
// document. Every comparison is with what was shown, so an OK without changes writes nothing
// and a field the user did not touch keeps its stored form (a number kept as text, a
// fractional weight, a recorder's end index). Widget-free: the dialog and kavrilo-cli edit
// share it.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>

#include "profile/profile.h"
#include "profile/profile_routines.h"
#include "settings/user_settings.h"

namespace kavrilo::edit {

inline constexpr int kEditEventCount = 5;

// The items of the brewing-method list, the empty one first.
const QStringList& BrewingMethods();

// The units and locale the texts are shown in.
struct TEditOptions {
  profile::TTemperatureUnit tempUnit = profile::TTemperatureUnit::Celsius;
  profile::TWeightUnit weightUnit = profile::TWeightUnit::Gram;
  QLocale locale;

  static TEditOptions From(const settings::TUserSettings& settings,
                           const QLocale& locale = QLocale());
};

// The dialog's fields of one profile. Numbers are texts as the fields show them: weights in
// the weight unit, the ambient temperature in the temperature unit. Times are seconds, so a
// roast of an hour or more survives the trip.
struct TEditFields {
  QString name;
  QString roastNumber;
  QString weightGreen;
  QString weightRoasted;
  QString agtron;
  QString humidity;
  QString ambient;
  int rating = 0;
  QString brewingMethod;  // one of BrewingMethods()
  QString roastMaster;
  QString comment;
  QTime startTime;  // local time of day, hours and minutes
  int roastTimeSeconds = 0;
  // Yellowing start, first crack start and end, second crack start and end.
  std::array<int, kEditEventCount> eventSeconds{};
};

// Which fields were written, so the window updates only what shows them.
struct TEditChanges {
  bool comment = false;
  bool roastMaster = false;
  bool brewingMethod = false;
  bool name = false;
  bool roastNumber = false;
  bool weights = false;
  bool agtron = false;
  bool humidity = false;
  bool ambient = false;
  bool rating = false;
  bool events = false;
  bool startTime = false;
  bool roastTime = false;

  bool Any() const;
  // The chart's title or summary lines show one of the changed fields.
  bool CaptionOrSummary() const;
};

// The fields of one profile as the dialog shows them.
TEditFields FillSingle(const profile::TqsJSONobject& doc, const TEditOptions& options);

// Writes what differs from FillSingle(doc): a changed event only when it moved by more than
// the rounding of whole seconds (3 samples); a changed roast time together with the end index
// and the drop temperature; an unchanged one leaves all three as stored.
TEditChanges ApplySingle(profile::TqsJSONobject& doc, const TEditFields& edited,
                         const TEditOptions& options);

// The fields that many profiles get at once; empty texts and rating 0 leave a field alone.
struct TMultiEdit {
  QString roastMaster;
  QString brewingMethod;
  int rating = 0;
};
TEditChanges ApplyMulti(profile::TqsJSONobject& doc, const TMultiEdit& edit);

// ---- texts of numbers, shared with the dialog's input rules ----------------------------

// Up to 15 significant digits with the locale's decimal separator ("21.5", "0").
QString DecimalText(double x, const QLocale& locale);
// A decimal text with the locale's separator; empty or unreadable text gives 0.
double ParseDecimal(const QString& text, const QLocale& locale);
// A weight field's text back in grams.
double WeightFromText(const QString& text, profile::TWeightUnit unit, const QLocale& locale);
// The bean temperature of the last recorded sample at or before index; 0 without samples.
double LastBeanTemperature(const profile::TqsJSONobject& doc, int index);

}  // namespace kavrilo::edit
