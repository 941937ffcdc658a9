#include "analysis/analysis_table_model.h"

#include "analysis/analysis_figures.h"

namespace kavrilo::analysis {

static_assert(kTableColumnCount == kFirstFigureColumn + kFigureCount);

QString TableDateText(const QDateTime& date, const QLocale& locale) {
  if (!date.isValid()) return {};
  return locale.toString(date.date(), QLocale::ShortFormat) + u' ' +
         date.time().toString(QStringLiteral("hh:mm"));
}

TAnalysisTableModel::TAnalysisTableModel(const std::vector<TAnalysisRecord>& records,
                                         QObject* parent)
    : QAbstractTableModel(parent), m_records(records) {}

void TAnalysisTableModel::SetSettings(const settings::TUserSettings& settings,
                                      const QLocale& locale) {
  beginResetModel();
  m_settings = settings;
  m_locale = locale;
  endResetModel();
}

void TAnalysisTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

int TAnalysisTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int TAnalysisTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kTableColumnCount;
}

QVariant TAnalysisTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kTableColumnCount)
    return {};
  if (role == Qt::TextAlignmentRole) {
    return index.column() >= kFirstFigureColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  const TAnalysisRecord& record = m_records[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return record.beanObjectName;
    case 1:
      return TableDateText(record.date, m_locale);
    case 2:
      return record.roastMaster;
    case 3:
      return record.brewingMethod;
    default:
      return FigureText(index.column() - kFirstFigureColumn, record, m_settings, m_locale);
  }
}

QVariant TAnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kTableColumnCount) return {};
  if (role == Qt::TextAlignmentRole) {
    return section >= kFirstFigureColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  static const char* const kNames[kFirstFigureColumn] = {"Bean", "Date", "Roast master",
                                                         "Brewing method"};
  if (section < kFirstFigureColumn) return QString::fromLatin1(kNames[section]);
  return QString::fromUtf8(
      kFigures[static_cast<std::size_t>(section - kFirstFigureColumn)].caption);
}

}  // namespace kavrilo::analysis
