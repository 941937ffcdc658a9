// The rows of the profile list and what the main window does with them: fill from a folder,
// sort by a column the way a header click does, find a file's row, swap the weight unit.
// Plain data, so that it is tested and used by the command-line tool without a window.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "browser/profile_row.h"
#include "settings/user_settings.h"

namespace kavrilo::browser {

class TProfileList {
 public:
  TProfileList();

  // Locale of the date texts and of the text comparisons; the system's unless set.
  void SetLocale(const QLocale& locale);
  const QLocale& Locale() const { return m_locale; }
  // Threads that read files during a fill; 0 means one per processor core.
  void SetThreadCount(int threads) { m_threadCount = threads; }

  // Replaces the rows with those of the profile files ("*.json", any letter case) of
  // folder, in the order the file system lists them, and returns their number. A file that
  // is not a JSON object is skipped without a word; one that cannot be read is noted in
  // Problems() and the fill goes on. Rows come out in list order however many threads read.
  int Fill(const QString& folder, const settings::TUserSettings& settings);
  // "Kavrilo         | N profiles in FOLDER" after the last fill.
  const QString& Caption() const { return m_caption; }
  // One message per file of the last fill that could not be read, or that was too large to
  // be a profile; first, when the folder itself could not be read, that message.
  const QStringList& Problems() const { return m_problems; }
  // Why the folder of the last fill could not be read; empty when it could (or is absent).
  const QString& FolderProblem() const { return m_folderProblem; }

  // Replaces the rows with given ones, as a fill would leave them.
  void Assign(std::vector<TProfileRow> rows);
  // Replaces one row, after its file was rewritten; a row out of range is ignored.
  void ReplaceRow(int row, TProfileRow newRow);
  void Clear();

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  const TProfileRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
  const std::vector<TProfileRow>& Rows() const { return m_rows; }

  // A click on a column header: the same column again reverses the direction, another column
  // keeps it. Returns, for each new position, the row's position before the sort.
  std::vector<int> Sort(int column);
  // Sorts by column in the given direction; equal rows keep their order.
  std::vector<int> SortBy(int column, bool descending);
  int SortColumn() const { return m_sortColumn; }
  bool SortDescending() const { return m_descending; }

  // The first row whose file name equals fileName (partial: contains it), ignoring letter
  // case; -1 when none does.
  int FindRow(const QString& fileName, bool partial) const;
  // Whether any row shows a rating other than empty or "0".
  bool HasRatedProfiles() const;
  // After the weight unit changed: every row's weight is shown again in the new unit.
  void SwapWeightUnitInList(profile::TWeightUnit newUnit);

  static QString CaptionFor(int count, const QString& folder);
  // The profile files of folder in file-system order, names without folder.
  static QStringList ProfileFileNames(const QString& folder);
  // Why folder cannot be listed, in the user's words; empty when it can or does not exist.
  static QString FolderReadProblem(const QString& folder);

 private:
  std::vector<TProfileRow> m_rows;
  QLocale m_locale;
  int m_threadCount = 0;
  int m_sortColumn = colDate;
  bool m_descending = false;
  QString m_caption;
  QStringList m_problems;
  QString m_folderProblem;
};

}  // namespace kavrilo::browser
