// The records the analysis window works on: every analysed profile (the full set), the ones
// that pass the filters and were not removed (the displayed set), the filter lists and their
// choices, the title counts, the averages and the table's order. Widget-free: the window, the
// command-line tool and the tests drive it alike.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <vector>

#include "analysis/analysis_record.h"
#include "settings/user_settings.h"

namespace kavrilo::analysis {

// The five filter lists, in the order of the filter group.
enum class TFilterKind { Bean, Weight, RoastMaster, BrewingMethod, Rating };
inline constexpr int kFilterCount = 5;

// "Bean", "Weight", "Roast master", "Brewing method", "Rating minimum": the captions of the
// filter sub-menus.
QString FilterMenuCaption(TFilterKind kind);

// The first entry of every filter list: the filter lets every record through.
inline constexpr char kAllEntry[] = "All";

// The text a record's weight has in the weight list and filter: the whole grams, or the
// ounces with one decimal, and the unit ("250g", "8.8oz"); 0 is "0g".
QString WeightFilterText(const TAnalysisRecord& record, const settings::TUserSettings& settings,
                         const QLocale& locale = QLocale());

// The table: column 0 "Bean", 1 "Date", 2 "Roast master", 3 "Brewing method", then 4 + i
// shows figure i under its caption.
inline constexpr int kTableFixedColumns = 4;
inline constexpr int kTableColumnCount = kTableFixedColumns + 33;
QString TableColumnCaption(int column);
// The date as the table shows it: the locale's short date, then hours and minutes.
QString TableDateText(const QDateTime& date, const QLocale& locale = QLocale());
// The text of one cell of a record's row.
QString TableCellText(const TAnalysisRecord& record, int column,
                      const settings::TUserSettings& settings, const QLocale& locale = QLocale());

// The table's order: a click on another column makes it the sort column and keeps the
// direction; a click on the sort column turns the direction round. Column 0, ascending, at
// first, so the first click on "Bean" sorts descending.
struct TTableSort {
  int column = 0;
  bool descending = false;
  void Click(int clicked);
};

// -1, 0 or 1 for a before, equal to or after b in ascending order of the column: names
// compared as the locale orders them, without regard to case; the date; a figure by its
// stored value.
int CompareRecords(const TAnalysisRecord& a, const TAnalysisRecord& b, int column,
                   const QLocale& locale = QLocale());

// Sorts records by the table's order.
void SortRecords(std::vector<TAnalysisRecord>& records, const TTableSort& sort,
                 const QLocale& locale = QLocale());

class TAnalysisSet {
 public:
  // Replaces the full set (as extracted, in main-list order), fills the filter lists with
  // every list and both dates choosing all, and shows every record. The settings give the
  // weight texts of the weight list; the locale orders the names.
  void SetRecords(std::vector<TAnalysisRecord> records, const settings::TUserSettings& settings,
                  const QLocale& locale = QLocale());

  const std::vector<TAnalysisRecord>& Full() const { return m_full; }
  const std::vector<TAnalysisRecord>& Displayed() const { return m_displayed; }
  // Size of the displayed set right after the last filtering, before any removal.
  int FilteredCount() const { return m_filteredCount; }

  // Refills the five lists from the full set, each with "All" first and every list choosing
  // it. Names are in alphabetical order without regard to case, each once; weights and
  // ratings in the order of their numbers. Does not filter.
  void FillFilterLists(const settings::TUserSettings& settings, const QLocale& locale = QLocale());
  const QStringList& FilterEntries(TFilterKind kind) const;
  // The index of the chosen entry; 0 ("All") also when the chosen text is in no entry.
  int FilterIndex(TFilterKind kind) const;
  // Chooses an entry of the list (0: all); an index out of range chooses all.
  void SetFilterIndex(TFilterKind kind, int index);
  // Chooses by text, also one that no record has (then no record passes); empty or "All"
  // chooses all. For the rating, the text is the lowest rating shown.
  void SetFilterText(TFilterKind kind, const QString& text);
  QString FilterText(TFilterKind kind) const;
  // The roasts from the day `from` to the day `to` (both included, local dates); an invalid
  // date leaves that end open. A roast without a date passes only while both ends are open.
  void SetDateRange(const QDate& from, const QDate& to);
  QDate DateFrom() const { return m_from; }
  QDate DateTo() const { return m_to; }

  // Whether the chosen filters let the record through.
  bool Passes(const TAnalysisRecord& record) const;
  // Rebuilds the displayed set from the full set, bringing removed records back; returns the
  // new size less the old one.
  int ApplyFilters();
  // Takes records out of the displayed set (indexes into it; out-of-range and repeated
  // indexes are ignored). The full set and the filtered count stay.
  void RemoveProfiles(std::span<const int> indexes);
  // Keeps only the displayed records for which keep is true; the rest count as removed.
  template <typename Keep>
  void KeepDisplayed(Keep keep) {
    std::erase_if(m_displayed, [&](const TAnalysisRecord& r) { return !keep(r); });
  }
  int RemovedCount() const { return m_filteredCount - static_cast<int>(m_displayed.size()); }
  // The index of the displayed record of that file; -1 when none.
  int DisplayedIndexOf(const QString& path) const;

  // The window title: listedCount rows in the main list, folder its current folder.
  QString Caption(int listedCount, const QString& folder) const;
  // The average of the figure over the displayed set, zeros left out.
  QString AverageText(int figure, const settings::TUserSettings& settings,
                      const QLocale& locale = QLocale()) const;
  // Sorts the displayed set in place by the table's order.
  void SortDisplayed(const TTableSort& sort, const QLocale& locale = QLocale());

 private:
  std::vector<TAnalysisRecord> m_full;
  std::vector<TAnalysisRecord> m_displayed;
  int m_filteredCount = 0;
  std::array<QStringList, kFilterCount> m_lists;
  std::array<QString, kFilterCount> m_chosen;  // empty: all
  QDate m_from;
  QDate m_to;
  // What the weight texts were made with, so that the filter compares like with like.
  settings::TUserSettings m_settings;
  QLocale m_locale;
};

}  // namespace kavrilo::analysis
