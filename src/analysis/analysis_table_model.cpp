/*
 * Serves the displayed records to a Qt view, holding only a reference to the caller's vector and
 * making each cell's text on request through TableCellText with the settings and locale last
 * given. SetSettings and Reset both wrap a full model reset, so the view drops what it knows and
 * asks again for every row and header. After the caller changes the vector, Reset must come before
 * the view paints, because rowCount reads the vector's size as it is at that moment.
 */
#include "analysis/analysis_table_model.h"

#include "analysis/analysis_figures.h"

namespace kavrilo::analysis {

// Ties the set's column count to the model's: the fixed columns plus one per figure. If either
// side changes without the other, the build stops here.
static_assert(kTableColumnCount == kFirstFigureColumn + kFigureCount);

TAnalysisTableModel::TAnalysisTableModel(const std::vector<TAnalysisRecord>& records,
                                         QObject* parent)
    : QAbstractTableModel(parent), m_records(records) {}

void TAnalysisTableModel::SetSettings(const settings::TUserSettings& settings,
                                      const QLocale& locale) {
  // The settings and locale shape every cell's text, so the whole model is reset.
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
  // A flat table: only the invisible root has rows, and any valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int TAnalysisTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kTableColumnCount;
}

QVariant TAnalysisTableModel::data(const QModelIndex& index, int role) const {
  // Checking against the current rowCount keeps an index that outlived a shrink of the vector from
  // reading past its end.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kTableColumnCount)
    return {};
  if (role == Qt::TextAlignmentRole) {
    // Figures are right-aligned so that their digits line up; the fixed text columns are
    // left-aligned. headerData uses the same split, so each caption sits over its values.
    return index.column() >= kFirstFigureColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  return TableCellText(m_records[static_cast<std::size_t>(index.row())], index.column(), m_settings,
                       m_locale);
}

QVariant TAnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Rows get no header; only the column captions in range are served.
  if (orientation != Qt::Horizontal || section < 0 || section >= kTableColumnCount) return {};
  if (role == Qt::TextAlignmentRole) {
    return section >= kFirstFigureColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  return TableColumnCaption(section);
}

}  // namespace kavrilo::analysis
