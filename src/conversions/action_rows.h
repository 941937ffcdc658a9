// The list of actions: a row each time the roaster's power, fan or drum speed changes, from
// the start of the roast to a closing "DUMP" row; the rules for editing, inserting and
// deleting rows; and the rows as tab-separated text. Widget-free: the actions window shows
// the rows and asks these routines what is allowed.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "profile/profile.h"
#include "profile/profile_routines.h"
#include "profile/user_message.h"

namespace kavrilo::conversions {

// Setting cells hold "P 5", "F 3", "D 6", "DUMP" (the last row's power) or nothing.
inline constexpr char kDumpText[] = "DUMP";

struct TActionRow {
  int seconds = 0;   // the row's time, kept also while the row is shown by temperature
  QString beanText;  // the bean temperature with the unit text, kept likewise
  QString power;
  QString fan;
  QString drum;
  bool atBeanTemp = false;  // the action is taken at a bean temperature (list mode)
  bool IsDump() const { return power == QLatin1String(kDumpText); }
  friend bool operator==(const TActionRow&, const TActionRow&) = default;
};

struct TActionRowOptions {
  int ignoreSettingsOf = 3;  // seconds: shorter setting changes get no row of their own
  profile::TTemperatureUnit unit = profile::TTemperatureUnit::Celsius;
  QLocale locale;
};

// The rows of a profile, in time order: from its actions, or from its setting series when it
// has none; then the DUMP row at the total roast time. Changes after the drop are not listed
// (the DUMP row is the last one, and playback ends there).
std::vector<TActionRow> BuildActionRows(const profile::TqsJSONobject& doc,
                                        const TActionRowOptions& options);

// The texts of the time and bean temperature cells as the list shows them: with the
// time-or-temperature choice on, a row shows only one of the two.
struct TShownCells {
  QString time;
  QString beanTemp;
};
TShownCells ShownCells(const TActionRow& row, bool timeOrTempChoice,
                       const QLocale& locale = QLocale());

// ---- row commands -----------------------------------------------------------------------

bool CanDeleteRow(int row, int rowCount);
bool CanInsertAfterRow(int row, int rowCount);

enum class TRowEditMode { Edit, Insert };

// What the single-action dialog shows for editing row i or inserting after it.
struct TRowEditForm {
  int seconds = 0;
  bool timeEnabled = false;
  std::optional<int> previousLimit;  // seconds; the chosen time must lie strictly after it
  std::optional<int> nextLimit;      // ... and strictly before this
  QString beanDigits;                // the bean temperature without its unit text
  QString power, fan, drum;
  bool choicesEnabled = false;
  bool editingDump = false;
};
TRowEditForm RowEditForm(const std::vector<TActionRow>& rows, int row, TRowEditMode mode);

// What the user chose in the dialog; bean is absent when the field is not offered.
struct TRowEditChoice {
  int seconds = 0;
  std::optional<QString> beanDigits;
  QString power, fan, drum;
};
// None when the choice may be taken, else the message that keeps the dialog open.
std::optional<profile::TUserMessage> ValidateRowEdit(const TRowEditForm& form,
                                                     const TRowEditChoice& choice,
                                                     const QLocale& locale = QLocale());
// Writes the choice into row i, or into a new row right after it.
void ApplyRowEdit(std::vector<TActionRow>& rows, int row, TRowEditMode mode,
                  const TRowEditChoice& choice, const QString& temperatureUnitText);

// The number of a setting cell ("P 5" is 5); none for a blank cell or "DUMP".
std::optional<int> SettingValue(const QString& cell);

// ---- text form ---------------------------------------------------------------------------

// One line per row: time (m:ss), bean temperature with unit, power, fan, drum, by tabs.
QString ActionRowsToTsv(const std::vector<TActionRow>& rows);
struct TParsedRows {
  std::vector<TActionRow> rows;
  QString problem;  // empty when the rows are usable
};
// Reads rows in that form and checks them as the dialog would: times in order, settings in their
// cells, a setting in every row between the first and the DUMP row.
TParsedRows ActionRowsFromTsv(const QString& text);

}  // namespace kavrilo::conversions
