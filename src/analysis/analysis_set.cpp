/*
 * Keeps the full set of loaded records and the displayed subset that filters, rectangle removals
 * and sorting act on. The filter lists are built from the full set, each headed by kAllEntry. A
 * chosen entry is kept as its text, and empty text means no filter. Setting a filter or a date
 * range only stores the choice; ApplyFilters rebuilds the displayed records from the full set
 * through Passes. RemoveProfiles and SortDisplayed change only the displayed records. The free
 * functions give table captions and cell texts and the collator-based order used for names.
 */
#include "analysis/analysis_set.h"

#include <QCollator>
#include <algorithm>
#include <map>
#include <utility>

#include "analysis/analysis_figures.h"

namespace kavrilo::analysis {

namespace {

// The table's columns are the fixed ones named in TableColumnCaption's switch, then one per
// figure.
static_assert(kTableColumnCount == kTableFixedColumns + kFigureCount);

// This indexes m_lists and m_chosen. FillFilterLists walks 0 to kFilterCount - 1 and casts each
// back to a kind, so the two mappings agree.
std::size_t Slot(TFilterKind kind) {
  return static_cast<std::size_t>(kind);
}

QCollator NameCollator(const QLocale& locale) {
  // Case is ignored and numeric mode is off, so "Bean 10" sorts before "Bean 2", as text.
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  return collator;
}

// The names a list offers, each once whatever its case (the first spelling met stands for
// all), in alphabetical order without regard to case.
QStringList NameList(const std::vector<TAnalysisRecord>& records, QString TAnalysisRecord::*field,
                     const QCollator& collator) {
  QStringList names;
  for (const TAnalysisRecord& record : records) {
    const QString& name = record.*field;
    if (name.isEmpty()) continue;
    const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& n) {
      return n.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!known) names.append(name);
  }
  // The stable sort keeps names the collator rates equal in the order they were met.
  std::stable_sort(names.begin(), names.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return names;
}

// Numbers as a list shows them, in the order of the numbers: a list sorted as text puts 90g
// after 800g and rating 10 between 1 and 2.
QStringList NumberList(const std::map<double, QString>& byNumber) {
  QStringList texts;
  // The map has already ordered the numbers, for example ratings 1, 2, 10. Two keys that format to
  // the same text give one entry, the first in numeric order.
  for (const auto& [number, text] : byNumber)
    if (!texts.contains(text)) texts.append(text);
  return texts;
}

QString TAnalysisRecord::*NameField(TFilterKind kind) {
  switch (kind) {
    case TFilterKind::Bean:
      return &TAnalysisRecord::beanObjectName;
    case TFilterKind::RoastMaster:
      return &TAnalysisRecord::roastMaster;
    case TFilterKind::BrewingMethod:
      return &TAnalysisRecord::brewingMethod;
    case TFilterKind::Weight:
    case TFilterKind::Rating:
      break;
  }
  // Weight and Rating have no name field. Callers use NameField only for the three name kinds,
  // since a null member pointer cannot be dereferenced.
  return nullptr;
}

template <typename T>
int Sign(const T& a, const T& b) {
  // Only operator< is used, so equal values give 0. This serves both QDateTime and double.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

QString FilterMenuCaption(TFilterKind kind) {
  switch (kind) {
    case TFilterKind::Bean:
      return QStringLiteral("Bean");
    case TFilterKind::Weight:
      return QStringLiteral("Weight");
    case TFilterKind::RoastMaster:
      return QStringLiteral("Roast master");
    case TFilterKind::BrewingMethod:
      return QStringLiteral("Brewing method");
    case TFilterKind::Rating:
      return QStringLiteral("Rating minimum");
  }
  return {};
}

QString WeightFilterText(const TAnalysisRecord& record, const settings::TUserSettings& settings,
                         const QLocale& locale) {
  // A weight entry is this text, so a record passes the weight filter only when its formatted
  // weight matches exactly under the stored settings and locale.
  return profile::FormatWeight(record.weight, settings.weightUnit, locale);
}

// ---- table ---------------------------------------------------------------------------------

QString TableColumnCaption(int column) {
  switch (column) {
    case 0:
      return QStringLiteral("Bean");
    case 1:
      return QStringLiteral("Date");
    case 2:
      return QStringLiteral("Roast master");
    case 3:
      return QStringLiteral("Brewing method");
    default:
      break;
  }
  const int figure = column - kTableFixedColumns;
  if (figure < 0 || figure >= kFigureCount) return {};
  return QString::fromUtf8(kFigures[static_cast<std::size_t>(figure)].caption);
}

QString TableDateText(const QDateTime& date, const QLocale& locale) {
  // A date that is not valid leaves the cell empty. Otherwise the date is in the locale's short
  // format, followed by a 24-hour time.
  if (!date.isValid()) return {};
  return locale.toString(date.date(), QLocale::ShortFormat) + u' ' +
         date.time().toString(QStringLiteral("hh:mm"));
}

QString TableCellText(const TAnalysisRecord& record, int column,
                      const settings::TUserSettings& settings, const QLocale& locale) {
  switch (column) {
    case 0:
      return record.beanObjectName;
    case 1:
      return TableDateText(record.date, locale);
    case 2:
      return record.roastMaster;
    case 3:
      return record.brewingMethod;
    default:
      return FigureText(column - kTableFixedColumns, record, settings, locale);
  }
}

void TTableSort::Click(int clicked) {
  // A click on a new column keeps the current direction; only a second click on the same column
  // flips it.
  if (clicked == column)
    descending = !descending;
  else
    column = clicked;
}

namespace {

int CompareWith(const TAnalysisRecord& a, const TAnalysisRecord& b, int column,
                const QCollator& collator) {
  auto names = [&](const QString& x, const QString& y) {
    // The collator's result is reduced to -1, 0 or 1, the same range Sign gives.
    const int c = collator.compare(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  switch (column) {
    case 0:
      return names(a.beanObjectName, b.beanObjectName);
    case 1:
      return Sign(a.date, b.date);
    case 2:
      return names(a.roastMaster, b.roastMaster);
    case 3:
      return names(a.brewingMethod, b.brewingMethod);
    default: {
      const int figure = column - kTableFixedColumns;
      // Figures sort by their stored value, not by the text a cell shows.
      return Sign(FigureValue(figure, a), FigureValue(figure, b));
    }
  }
}

}  // namespace

int CompareRecords(const TAnalysisRecord& a, const TAnalysisRecord& b, int column,
                   const QLocale& locale) {
  // A collator is built for each call; SortRecords builds one for the whole sort.
  return CompareWith(a, b, column, NameCollator(locale));
}

void SortRecords(std::vector<TAnalysisRecord>& records, const TTableSort& sort,
                 const QLocale& locale) {
  const QCollator collator = NameCollator(locale);
  const int direction = sort.descending ? -1 : 1;
  // Multiplying by -1 keeps ties at 0, so the order stays strict. The stable sort keeps the
  // previous order among ties, so an earlier sort decides between rows that are equal in this
  // column.
  std::stable_sort(records.begin(), records.end(),
                   [&](const TAnalysisRecord& a, const TAnalysisRecord& b) {
                     return CompareWith(a, b, sort.column, collator) * direction < 0;
                   });
}

// ---- the set -------------------------------------------------------------------------------

void TAnalysisSet::SetRecords(std::vector<TAnalysisRecord> records,
                              const settings::TUserSettings& settings, const QLocale& locale) {
  m_full = std::move(records);
  // FillFilterLists clears every chosen entry, and the dates are cleared next, so ApplyFilters
  // displays the whole new set.
  FillFilterLists(settings, locale);
  m_from = QDate();
  m_to = QDate();
  m_displayed.clear();
  ApplyFilters();
}

void TAnalysisSet::FillFilterLists(const settings::TUserSettings& settings, const QLocale& locale) {
  // Passes uses these later for weight texts, so a change of unit or locale needs the lists
  // rebuilt for the texts to match.
  m_settings = settings;
  m_locale = locale;
  const QCollator collator = NameCollator(locale);
  std::map<double, QString> weights;
  std::map<double, QString> ratings;
  for (const TAnalysisRecord& record : m_full) {
    // The shown weight decides the place, so that two weights shown alike are one entry.
    const QString weight = WeightFilterText(record, settings, locale);
    // The key is the displayed number and emplace keeps the first text for it. Ratings are keyed
    // by their integer value.
    weights.emplace(profile::WeightToDisplay(record.weight, settings.weightUnit), weight);
    ratings.emplace(record.rating, QString::number(record.rating));
  }
  for (int k = 0; k < kFilterCount; ++k) {
    const auto kind = static_cast<TFilterKind>(k);
    QStringList& list = m_lists[Slot(kind)];
    if (kind == TFilterKind::Weight)
      list = NumberList(weights);
    else if (kind == TFilterKind::Rating)
      list = NumberList(ratings);
    else
      list = NameList(m_full, NameField(kind), collator);
    // Because of this entry at index 0, FilterIndex 0 means no filter and SetFilterIndex treats 0
    // as a clear.
    list.prepend(QString::fromLatin1(kAllEntry));
    // The old choices are cleared because they may not exist in the rebuilt lists.
    m_chosen[Slot(kind)].clear();
  }
}

const QStringList& TAnalysisSet::FilterEntries(TFilterKind kind) const {
  return m_lists[Slot(kind)];
}

int TAnalysisSet::FilterIndex(TFilterKind kind) const {
  const QString& chosen = m_chosen[Slot(kind)];
  if (chosen.isEmpty()) return 0;
  // A chosen text missing from the list gives -1 from indexOf, which shows as index 0, the all
  // entry.
  return std::max<int>(0, static_cast<int>(m_lists[Slot(kind)].indexOf(chosen)));
}

void TAnalysisSet::SetFilterIndex(TFilterKind kind, int index) {
  const QStringList& list = m_lists[Slot(kind)];
  // Index 0 or an index outside the list clears the filter.
  m_chosen[Slot(kind)] = index >= 1 && index < list.size() ? list.at(index) : QString();
}

void TAnalysisSet::SetFilterText(TFilterKind kind, const QString& text) {
  // Any text other than kAllEntry is stored as given, even if no list entry has it.
  m_chosen[Slot(kind)] = text == QLatin1String(kAllEntry) ? QString() : text;
}

QString TAnalysisSet::FilterText(TFilterKind kind) const {
  const QString& chosen = m_chosen[Slot(kind)];
  return chosen.isEmpty() ? QString::fromLatin1(kAllEntry) : chosen;
}

void TAnalysisSet::SetDateRange(const QDate& from, const QDate& to) {
  // An invalid date leaves that end open. Nothing is refiltered until ApplyFilters.
  m_from = from;
  m_to = to;
}

bool TAnalysisSet::Passes(const TAnalysisRecord& record) const {
  for (const TFilterKind kind :
       {TFilterKind::Bean, TFilterKind::RoastMaster, TFilterKind::BrewingMethod}) {
    const QString& chosen = m_chosen[Slot(kind)];
    // The list merged the spellings of a name, so its entry stands for all of them.
    if (!chosen.isEmpty() && record.*NameField(kind) != chosen &&
        (record.*NameField(kind)).compare(chosen, Qt::CaseInsensitive) != 0)
      return false;
  }
  const QString& weight = m_chosen[Slot(TFilterKind::Weight)];
  if (!weight.isEmpty() && WeightFilterText(record, m_settings, m_locale) != weight) return false;
  const QString& rating = m_chosen[Slot(TFilterKind::Rating)];
  // The chosen rating is a minimum: "3" rejects 2 and keeps 3 and 5. Text that is not a number is
  // read by toInt as 0.
  if (!rating.isEmpty() && rating.toInt() > record.rating) return false;
  // A record without a valid date is dropped only when some bound is set. Both bounds are
  // inclusive.
  if (m_from.isValid() || m_to.isValid()) {
    const QDate day = record.date.date();
    if (!day.isValid()) return false;
    if (m_from.isValid() && day < m_from) return false;
    if (m_to.isValid() && day > m_to) return false;
  }
  return true;
}

int TAnalysisSet::ApplyFilters() {
  const int before = static_cast<int>(m_displayed.size());
  m_displayed.clear();
  for (const TAnalysisRecord& record : m_full)
    if (Passes(record)) m_displayed.push_back(record);
  m_filteredCount = static_cast<int>(m_displayed.size());
  // The result is the change in displayed count: 40 displayed, then 25 passing, gives -15.
  // m_filteredCount keeps the count from before any removals, for Caption.
  return m_filteredCount - before;
}

void TAnalysisSet::RemoveProfiles(std::span<const int> indexes) {
  // Indexes outside the displayed records are ignored, and a repeated index removes its record
  // once. m_full is untouched, so the next ApplyFilters brings the removed records back.
  std::vector<bool> gone(m_displayed.size(), false);
  for (const int i : indexes)
    if (i >= 0 && static_cast<std::size_t>(i) < gone.size())
      gone[static_cast<std::size_t>(i)] = true;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_displayed.size(); ++i) {
    if (gone[i]) continue;
    // The records are compacted in place, keeping their order; a record moves only once something
    // before it has been removed.
    if (kept != i) m_displayed[kept] = std::move(m_displayed[i]);
    ++kept;
  }
  m_displayed.resize(kept);
}

int TAnalysisSet::DisplayedIndexOf(const QString& path) const {
  for (std::size_t i = 0; i < m_displayed.size(); ++i)
    if (m_displayed[i].path == path) return static_cast<int>(i);
  return -1;
}

QString TAnalysisSet::Caption(int listedCount, const QString& folder) const {
  // The caption combines the full count, the caller's listed count and folder, and the displayed
  // count both after removals and after filtering alone.
  return AnalysisCaption(static_cast<int>(m_full.size()), listedCount, folder,
                         static_cast<int>(m_displayed.size()), m_filteredCount);
}

QString TAnalysisSet::AverageText(int figure, const settings::TUserSettings& settings,
                                  const QLocale& locale) const {
  // Averages cover only the displayed records.
  return analysis::AverageText(figure, m_displayed, settings, locale);
}

void TAnalysisSet::SortDisplayed(const TTableSort& sort, const QLocale& locale) {
  // m_full keeps its load order, so after ApplyFilters the displayed records are in that order
  // until sorted again.
  SortRecords(m_displayed, sort, locale);
}

}  // namespace kavrilo::analysis
