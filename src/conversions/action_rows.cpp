/*
 * Builds the list of actions from a profile and checks edits to it, for the actions window and the
 * command line. BuildActionRows takes rows from the profile's action list or, when it has none,
 * from its three setting series. Either way, changes closer together than ignoreSettingsOf seconds
 * share a row; the rows are then sorted by time, those after the total roast time are dropped, and
 * a DUMP row is appended. RowEditForm, ValidateRowEdit and ApplyRowEdit serve one dialog: the form
 * to show, the check of the choice, then writing it. ActionRowsToTsv and ActionRowsFromTsv convert
 * the rows to and from tab-separated text.
 */
#include "conversions/action_rows.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

namespace kavrilo::conversions {

namespace {

namespace key = profile::key;

// Cell prefixes by control type: power, fan, drum speed.
const std::array<QString, 3> kPrefixes = {QStringLiteral("P "), QStringLiteral("F "),
                                          QStringLiteral("D ")};

// Any control type other than 0 or 1 maps to the drum cell; the callers keep it within 0 to 2.
QString& CellOf(TActionRow& row, int ctrlType) {
  switch (ctrlType) {
    case 0:
      return row.power;
    case 1:
      return row.fan;
    default:
      return row.drum;
  }
}

// The value goes through profile::TruncToInt before the prefix is put in front.
QString SettingText(int ctrlType, double value) {
  return kPrefixes[static_cast<std::size_t>(ctrlType)] +
         QString::number(profile::TruncToInt(value));
}

// The temperature is converted to the chosen unit and written with one decimal in the options'
// locale, then the unit text is added.
QString BeanText(double celsius, const TActionRowOptions& options) {
  return profile::FormatOneDecimal(profile::TemperatureToDisplay(celsius, options.unit),
                                   options.locale) +
         profile::TemperatureUnitText(options.unit);
}

TActionRow RowAt(const profile::TqsJSONobject& doc, int index, int rate,
                 const TActionRowOptions& options) {
  TActionRow row;
  // Integer division gives whole seconds: at rate 2, index 5 gives 2.
  row.seconds = index / rate;
  row.beanText = BeanText(profile::BeanTemperatureAt(doc, index), options);
  return row;
}

// Walks the actions in list order. An action no more than minimum samples after the previous one
// writes into that row's cell, so a later change of the same type there overwrites an earlier one.
void RowsFromActions(const profile::TqsJSONobject& doc, int rate, int minimum,
                     const TActionRowOptions& options, std::vector<TActionRow>& rows) {
  const profile::TqsJSONlist* list = profile::ActionTimeList(doc);
  if (!list) return;
  // Starting at -1 - minimum lets an action at index 0 pass the gap test.
  long long previous = -1LL - minimum;
  for (int i = 0; i < list->GetCount(); ++i) {
    profile::TAction action = profile::ActionAt(*list, i);
    // Actions of another control type are skipped and leave previous unchanged.
    if (action.ctrlType < 0 || action.ctrlType > 2) continue;
    action.index = std::max(action.index, 0);
    // A change soon after the previous one, of whatever kind, joins that one's row.
    if (action.index > previous + minimum || rows.empty())
      rows.push_back(RowAt(doc, action.index, rate, options));
    CellOf(rows.back(), action.ctrlType) = SettingText(action.ctrlType, action.value);
    // previous follows merged actions too, so a chain of changes each within minimum samples of
    // the last all land in one row.
    previous = action.index;
  }
}

// Row 0 gets each series' first value, at time 0. Each later change in a series either gets a row
// at its sample or, when it comes within minimum samples of that series' previous change,
// overwrites the cell of that change's row.
void RowsFromSeries(const profile::TqsJSONobject& doc, int rate, int minimum,
                    const TActionRowOptions& options, std::vector<TActionRow>& rows) {
  TActionRow start;
  start.seconds = 0;
  // The start row shows 0 in the display unit, not the measured bean temperature.
  start.beanText =
      profile::FormatOneDecimal(0, options.locale) + profile::TemperatureUnitText(options.unit);
  rows.push_back(start);
  // The sample each row stands for, so that changes at one sample share a row.
  std::vector<int> rowSample = {0};
  for (int type = 0; type < 3; ++type) {
    const profile::TqsJSONlist* series =
        profile::Series(doc, profile::kSettingSeries[static_cast<std::size_t>(type)]);
    // A missing or empty series leaves its cell in the start row blank.
    if (!series || series->GetCount() == 0) continue;
    int last = profile::TruncToInt(profile::NumberOf(series->ItemAt(0)));
    CellOf(rows[0], type) = SettingText(type, last);
    // Starting at -1 makes an early change merge into the start row: with ignoreSettingsOf 3 at
    // rate 2, minimum is 5, and a change at sample 4 gives 4 - (-1) = 5, which is not above 5.
    int lastChange = -1;
    std::size_t lastRow = 0;  // the row of this setting's latest change
    for (int i = 1; i < series->GetCount(); ++i) {
      const int value = profile::TruncToInt(profile::NumberOf(series->ItemAt(i)));
      if (value == last) continue;
      if (i - lastChange > minimum) {
        // Another series may already have a row at this sample; reusing that row puts changes of
        // one sample together.
        const auto same = std::find(rowSample.begin(), rowSample.end(), i);
        if (same != rowSample.end()) {
          lastRow = static_cast<std::size_t>(same - rowSample.begin());
        } else {
          rows.push_back(RowAt(doc, i, rate, options));
          rowSample.push_back(i);
          lastRow = rows.size() - 1;
        }
      }
      // A short change replaces this setting's previous one instead of getting a row.
      CellOf(rows[lastRow], type) = SettingText(type, value);
      last = value;
      // lastChange moves with every change, merged or not.
      lastChange = i;
    }
  }
  // In sample order, so that two rows of one second keep the order of their samples.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // rowSample has one entry per row, pushed in step with rows, which starts with only the start
  // row here. The later sort by seconds is stable and keeps this sample order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rowSample[a] < rowSample[b]; });
  std::vector<TActionRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(rows[i]);
  rows = std::move(sorted);
}

// Accepts "m:ss" or "m.ss" with one to three minute digits and surrounding spaces: "2:05" gives
// 125, and seconds above 59 are rejected.
std::optional<int> ParseTime(const QString& text) {
  static const QRegularExpression time(QStringLiteral("^\\s*(\\d{1,3})[:.](\\d{2})\\s*$"));
  const QRegularExpressionMatch m = time.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const int seconds = m.captured(2).toInt();
  if (seconds > 59) return std::nullopt;
  return m.captured(1).toInt() * 60 + seconds;
}

// An empty cell fits any column; otherwise the cell needs that column's prefix and one to four
// digits.
bool CellFits(const QString& cell, int type) {
  if (cell.isEmpty()) return true;
  return cell.startsWith(kPrefixes[static_cast<std::size_t>(type)]) &&
         SettingValue(cell).has_value();
}

}  // namespace

std::vector<TActionRow> BuildActionRows(const profile::TqsJSONobject& doc,
                                        const TActionRowOptions& options) {
  std::vector<TActionRow> rows;
  // A sampleRate below 1 is taken as 1, which keeps the division in RowAt defined.
  const int rate = std::max(1, profile::ReadInt(doc, key::sampleRate));
  // minimum is in samples: 3 seconds at 2 samples per second gives 5, so changes 5 or fewer
  // samples apart merge. With 0 seconds it is -1, and each action gets its own row.
  const int minimum = options.ignoreSettingsOf * rate - 1;
  if (profile::HasActions(doc))
    RowsFromActions(doc, rate, minimum, options, rows);
  else
    RowsFromSeries(doc, rate, minimum, options, rows);
  const int total = std::max(0, profile::ReadInt(doc, key::totalRoastTime));
  // The stable sort keeps the sample order within one second.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TActionRow& a, const TActionRow& b) { return a.seconds < b.seconds; });
  // Rows after the total roast time are dropped; a row exactly at that time stays, before the DUMP
  // row.
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [total](const TActionRow& r) { return r.seconds > total; }),
             rows.end());
  TActionRow dump;
  dump.seconds = total;
  // A drop temperature of 0 is replaced by the bean series' maximum when that series exists.
  double drop = profile::ReadNumber(doc, key::beanDropTemperature);
  if (drop == 0 && profile::Series(doc, key::beanTemperature))
    drop = profile::SeriesMax(doc, key::beanTemperature);
  dump.beanText = BeanText(drop, options);
  // The DUMP marker sits in the power cell; fan and drum stay empty, as ActionRowsFromTsv
  // requires.
  dump.power = QLatin1String(kDumpText);
  rows.push_back(dump);
  return rows;
}

// With the choice off both cells are shown; with it on, a row taken at a bean temperature shows
// only that, and any other row only its time.
TShownCells ShownCells(const TActionRow& row, bool timeOrTempChoice, const QLocale& locale) {
  const QString time = profile::FormatSeconds(row.seconds, locale);
  if (!timeOrTempChoice) return {time, row.beanText};
  return row.atBeanTemp ? TShownCells{QString(), row.beanText} : TShownCells{time, QString()};
}

// The first row and the DUMP row cannot be deleted: of 4 rows, only rows 1 and 2 can.
bool CanDeleteRow(int row, int rowCount) {
  return row > 0 && row < rowCount - 1;
}

// Insertion goes after any row but the last, so nothing follows DUMP.
bool CanInsertAfterRow(int row, int rowCount) {
  return row >= 0 && row < rowCount - 1;
}

// An out-of-range row gives the default form, with everything disabled. Edit locks the time of the
// first and last rows and uses the neighbours' times as strict limits. Insert proposes the
// midpoint: after a row at 60 s followed by one at 90 s, it proposes 75 with limits 60 and 90.
TRowEditForm RowEditForm(const std::vector<TActionRow>& rows, int row, TRowEditMode mode) {
  TRowEditForm form;
  const int n = static_cast<int>(rows.size());
  if (row < 0 || row >= n) return form;
  const TActionRow& r = rows[static_cast<std::size_t>(row)];
  // Only the last row, DUMP, has its setting choices disabled.
  form.choicesEnabled = row < n - 1;
  if (mode == TRowEditMode::Edit) {
    form.seconds = r.seconds;
    form.timeEnabled = row > 0 && row < n - 1;
    if (row > 0) form.previousLimit = rows[static_cast<std::size_t>(row - 1)].seconds;
    if (row < n - 1) form.nextLimit = rows[static_cast<std::size_t>(row + 1)].seconds;
    // The unit text is the last two characters ("°C", "°F").
    form.beanDigits = r.beanText.left(std::max<qsizetype>(0, r.beanText.size() - 2));
    form.power = r.IsDump() ? QString() : r.power;
    form.fan = r.fan;
    form.drum = r.drum;
    form.editingDump = r.IsDump() && row == n - 1;
  } else {
    const int next = row < n - 1 ? rows[static_cast<std::size_t>(row + 1)].seconds : r.seconds;
    form.seconds = (r.seconds + next) / 2;
    form.timeEnabled = true;
    form.previousLimit = r.seconds;
    form.nextLimit = next;
  }
  return form;
}

std::optional<profile::TUserMessage> ValidateRowEdit(const TRowEditForm& form,
                                                     const TRowEditChoice& choice,
                                                     const QLocale& locale) {
  // The DUMP row is accepted without checks.
  if (form.editingDump) return std::nullopt;
  const bool first = !form.previousLimit.has_value();
  // The time is checked when it can be edited or a previous limit exists, so the first row in Edit
  // mode skips the check. An absent limit counts as met.
  if (form.timeEnabled || !first) {
    const bool afterPrevious = !form.previousLimit || choice.seconds > *form.previousLimit;
    const bool beforeNext = !form.nextLimit || choice.seconds < *form.nextLimit;
    if (!afterPrevious || !beforeNext)
      return profile::TUserMessage{
          QStringLiteral("The chosen time must be after the previous action at %1 and before the "
                         "next at %2.")
              .arg(profile::FormatSeconds(form.previousLimit.value_or(0), locale),
                   profile::FormatSeconds(form.nextLimit.value_or(0), locale)),
          QStringLiteral("Invalid time"), profile::TUserMessage::Icon::Warning};
  }
  // Every other row needs at least one setting chosen.
  if (choice.power.isEmpty() && choice.fan.isEmpty() && choice.drum.isEmpty())
    return profile::TUserMessage{
        QStringLiteral("You must choose at least one thing to change - Power, Fan or Drum speed."),
        QStringLiteral("No event chosen"), profile::TUserMessage::Icon::Warning};
  return std::nullopt;
}

void ApplyRowEdit(std::vector<TActionRow>& rows, int row, TRowEditMode mode,
                  const TRowEditChoice& choice, const QString& temperatureUnitText) {
  const int n = static_cast<int>(rows.size());
  if (row < 0 || row >= n) return;
  std::size_t at = static_cast<std::size_t>(row);
  if (mode == TRowEditMode::Insert) {
    // Insert adds an empty row right after the given row, and the choice then fills it.
    at = static_cast<std::size_t>(row) + 1;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), TActionRow{});
  }
  TActionRow& r = rows[at];
  // The last row, DUMP, keeps its setting cells; only its time and temperature change.
  const bool last = at == rows.size() - 1;
  r.seconds = choice.seconds;
  // An absent or empty beanDigits keeps the row's current text, which is empty for a new row.
  if (choice.beanDigits && !choice.beanDigits->isEmpty())
    r.beanText = *choice.beanDigits + temperatureUnitText;
  if (!last) {
    r.power = choice.power;
    r.fan = choice.fan;
    r.drum = choice.drum;
  }
}

// Only the digits count, wherever they stand: "P 5" gives 5 and "P 12" gives 12. A blank cell,
// "DUMP" and more than four digits give none.
std::optional<int> SettingValue(const QString& cell) {
  QString digits;
  for (QChar c : cell)
    if (c.isDigit()) digits += c;
  if (digits.isEmpty() || digits.size() > 4) return std::nullopt;
  return digits.toInt();
}

// Times are written with QLocale::c(), so the text does not depend on the user's locale; each row
// becomes one line of tab-joined cells.
QString ActionRowsToTsv(const std::vector<TActionRow>& rows) {
  QString out;
  for (const TActionRow& r : rows)
    out += QStringList{profile::FormatSeconds(r.seconds, QLocale::c()), r.beanText, r.power, r.fan,
                       r.drum}
               .join(u'\t') +
           u'\n';
  return out;
}

TParsedRows ActionRowsFromTsv(const QString& text) {
  TParsedRows parsed;
  auto fail = [&](int line, const QString& why) {
    parsed.rows.clear();
    parsed.problem = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
    return parsed;
  };
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // A CRLF line ending is accepted. Blank lines are skipped but still counted, so the line
    // numbers in messages match the text.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const QStringList cells = line.split(u'\t');
    // Fewer than five cells is fine; the missing ones are read as blank.
    if (cells.size() > 5) return fail(i + 1, QStringLiteral("more than five cells"));
    TActionRow row;
    const std::optional<int> seconds = ParseTime(cells[0]);
    if (!seconds) return fail(i + 1, QStringLiteral("\"%1\" is not a time (m:ss)").arg(cells[0]));
    row.seconds = *seconds;
    auto cell = [&](int c) { return c < cells.size() ? cells[c].trimmed() : QString(); };
    row.beanText = cell(1);
    row.power = cell(2);
    row.fan = cell(3);
    row.drum = cell(4);
    parsed.rows.push_back(row);
  }
  const int n = static_cast<int>(parsed.rows.size());
  if (n < 2) return fail(0, QStringLiteral("the rows need a start and a DUMP row"));
  // The last row must have DUMP in its power cell and nothing in its fan or drum cells.
  if (!parsed.rows.back().IsDump() || !parsed.rows.back().fan.isEmpty() ||
      !parsed.rows.back().drum.isEmpty())
    return fail(n, QStringLiteral("the last row must be DUMP alone"));
  for (int i = 0; i < n; ++i) {
    const TActionRow& r = parsed.rows[static_cast<std::size_t>(i)];
    if (i > 0 && r.seconds < parsed.rows[static_cast<std::size_t>(i - 1)].seconds)
      return fail(i + 1, QStringLiteral("the time is before the previous row's"));
    // The DUMP row's cells were already checked above, so only its time order is checked here.
    if (i == n - 1) break;
    if (!CellFits(r.power, 0) || !CellFits(r.fan, 1) || !CellFits(r.drum, 2))
      return fail(i + 1, QStringLiteral("settings must read \"P n\", \"F n\" and \"D n\""));
    // Row 0 may have no settings; every row between it and DUMP needs at least one.
    if (i > 0 && r.power.isEmpty() && r.fan.isEmpty() && r.drum.isEmpty())
      return fail(i + 1, QStringLiteral("no power, fan or drum speed to change"));
  }
  return parsed;
}

}  // namespace kavrilo::conversions
