#include "browser/profile_list.h"

#include <dirent.h>

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <thread>

#include "browser/profile_row_reader.h"
#include "profile/profile_routines.h"

namespace kavrilo::browser {

namespace {

// A text read as a whole number, or none.
std::optional<qint64> WholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

int Sign(qint64 x) {
  return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

int ThreadsFor(int wanted, int files) {
  int threads = wanted > 0 ? wanted : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 16);
  // Starting a thread costs about as much as reading a couple of files.
  return std::min(threads, std::max(1, files / 4));
}

}  // namespace

TProfileList::TProfileList() = default;

void TProfileList::SetLocale(const QLocale& locale) {
  m_locale = locale;
}

QString TProfileList::CaptionFor(int count, const QString& folder) {
  QString path = QDir::fromNativeSeparators(folder);
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  const QString last = path.mid(path.lastIndexOf(u'/') + 1);
  return QStringLiteral("Kavrilo         | %1 profiles in %2").arg(QString::number(count), last);
}

QStringList TProfileList::ProfileFileNames(const QString& folder) {
  QStringList names;
  // Files only: a folder, socket or pipe named like a profile is no profile. A link is
  // listed whatever it points to; the reader refuses all but regular files.
  QDirIterator it(folder, {QStringLiteral("*.json")}, QDir::Files | QDir::Hidden);
  while (it.hasNext()) {
    it.next();
    names.append(it.fileName());
  }
  return names;
}

QString TProfileList::FolderReadProblem(const QString& folder) {
  // The listing itself says nothing of a folder it may not open: it only comes out empty.
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir) {
    ::closedir(dir);
    return {};
  }
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) return {};
  return QStringLiteral("The folder \"%1\" cannot be read: %2.")
      .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
}

int TProfileList::Fill(const QString& folder, const settings::TUserSettings& settings) {
  m_rows.clear();
  m_problems.clear();
  m_folderProblem = FolderReadProblem(folder);
  if (!m_folderProblem.isEmpty()) m_problems.append(m_folderProblem);
  const QStringList names = ProfileFileNames(folder);
  const QDir dir(folder);
  const TRowOptions options = TRowOptions::From(settings, m_locale);
  const int count = static_cast<int>(names.size());
  std::vector<TRowReadResult> results(static_cast<std::size_t>(count));

  // Every thread takes the next file in turn and puts its row in the file's own place, so
  // the rows keep the listing's order.
  std::atomic<int> next{0};
  auto work = [&] {
    TProfileRowReader reader(options);
    for (int i = next++; i < count; i = next++) {
      const QString& name = names.at(i);
      results[static_cast<std::size_t>(i)] = reader.Read(dir.filePath(name), name);
    }
  };
  const int threads = ThreadsFor(m_threadCount, count);
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();

  m_rows.reserve(results.size());
  for (TRowReadResult& result : results) {
    if (result.status == TRowReadStatus::Row)
      m_rows.push_back(std::move(result.row));
    else if (result.status == TRowReadStatus::Unreadable)
      m_problems.append(result.problem);
  }
  m_caption = CaptionFor(RowCount(), folder);
  return RowCount();
}

void TProfileList::Assign(std::vector<TProfileRow> rows) {
  m_rows = std::move(rows);
}

void TProfileList::ReplaceRow(int row, TProfileRow newRow) {
  if (row < 0 || row >= RowCount()) return;
  m_rows[static_cast<std::size_t>(row)] = std::move(newRow);
}

void TProfileList::Clear() {
  m_rows.clear();
}

std::vector<int> TProfileList::Sort(int column) {
  if (column == m_sortColumn)
    m_descending = !m_descending;
  else
    m_sortColumn = column;
  return SortBy(m_sortColumn, m_descending);
}

std::vector<int> TProfileList::SortBy(int column, bool descending) {
  m_sortColumn = column;
  m_descending = descending;
  const std::size_t n = m_rows.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (column < 0 || column >= kProfileColumnCount) return order;

  // Each row's key is made once; the comparisons then only compare keys.
  std::function<int(int, int)> compare;
  std::vector<qint64> numbers;
  std::vector<char> isNumber;
  std::vector<QCollatorSortKey> textKeys;
  switch (column) {
    case colDate: {
      // A date that is not one counts as day 0, 30 December 1899.
      const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
      numbers.reserve(n);
      for (const TProfileRow& row : m_rows)
        numbers.push_back(row.date.isValid() ? row.date.toJulianDay() : dayZero);
      compare = [&](int a, int b) { return Sign(numbers[a] - numbers[b]); };
      break;
    }
    case colWeight:
      // By the stored grams: the digits of "17.6oz" would count as 176.
      compare = [&](int a, int b) {
        const double wa = m_rows[static_cast<std::size_t>(a)].weightGrams;
        const double wb = m_rows[static_cast<std::size_t>(b)].weightGrams;
        return wa < wb ? -1 : (wa > wb ? 1 : 0);
      };
      break;
    case colRating:
    case colVirtualSamples:
    case colSampleRate:
      numbers.reserve(n);
      isNumber.reserve(n);
      for (const TProfileRow& row : m_rows) {
        const std::optional<qint64> value = WholeNumber(row.Text(column));
        numbers.push_back(value.value_or(0));
        isNumber.push_back(value.has_value());
      }
      // A text that is no number comes before every number.
      compare = [&](int a, int b) {
        if (!isNumber[a] || !isNumber[b]) return int(isNumber[a]) - int(isNumber[b]);
        return Sign(numbers[a] - numbers[b]);
      };
      break;
    default: {
      QCollator collator(m_locale);
      collator.setCaseSensitivity(Qt::CaseInsensitive);
      textKeys.reserve(n);
      for (const TProfileRow& row : m_rows) textKeys.push_back(collator.sortKey(row.Text(column)));
      compare = [&](int a, int b) { return textKeys[a].compare(textKeys[b]); };
      break;
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });

  std::vector<TProfileRow> sorted;
  sorted.reserve(n);
  for (int from : order) sorted.push_back(std::move(m_rows[static_cast<std::size_t>(from)]));
  m_rows = std::move(sorted);
  return order;
}

int TProfileList::FindRow(const QString& fileName, bool partial) const {
  for (int i = 0; i < RowCount(); ++i) {
    const QString& name = Row(i).Text(colFileName);
    if (partial ? name.contains(fileName, Qt::CaseInsensitive)
                : name.compare(fileName, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

bool TProfileList::HasRatedProfiles() const {
  return std::any_of(m_rows.begin(), m_rows.end(), [](const TProfileRow& row) {
    const QString& rating = row.Text(colRating);
    return !rating.isEmpty() && rating != u"0";
  });
}

void TProfileList::SwapWeightUnitInList(profile::TWeightUnit newUnit) {
  for (TProfileRow& row : m_rows)
    row.Text(colWeight) = profile::WeightOrDash(row.weightGrams, newUnit, m_locale);
}

}  // namespace kavrilo::browser
