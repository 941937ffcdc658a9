/*
 * Wraps a TProfileList as a Qt table model for the list view, so that views redraw and keep their
 * selection. Fill runs the list's fill inside a model reset. Both sorts, a header click through
 * Sort and Qt's own sort call, go through ApplyOrder, which maps each persistent index to its
 * row's new position. The sort column and direction kept in the list are reapplied by every later
 * Fill. data serves each row's texts and alignments, and for the date column its icon positions
 * and help texts.
 */
#include "browser/profile_list_model.h"

#include <functional>

namespace kavrilo::browser {

// On the still empty list this only records file name, ascending, as the sort that each Fill
// reapplies.
TProfileListModel::TProfileListModel(QObject* parent) : QAbstractTableModel(parent) {
  // Linux lists a folder in no useful order, so the list starts in file-name order.
  m_list.SortBy(colFileName, false);
}

QString TProfileListModel::ColumnCaption(int column) {
  // The captions are indexed by column number, so they must follow the order of TProfileColumn;
  // any column outside 0..6 gets an empty caption.
  static const char* const kCaptions[kProfileColumnCount] = {"Date", "Roast name", "Weight",  "*",
                                                             "KVF",  "SR",         "Filename"};
  return column >= 0 && column < kProfileColumnCount ? QString::fromLatin1(kCaptions[column])
                                                     : QString();
}

int TProfileListModel::Fill(const QString& folder, const settings::TUserSettings& settings) {
  beginResetModel();
  const int count = m_list.Fill(folder, settings);
  // The fill leaves the rows in file-system order, and sorting inside the reset means views never
  // see that order. No persistent indexes need moving, because the reset drops them.
  m_list.SortBy(m_list.SortColumn(), m_list.SortDescending());
  endResetModel();
  return count;
}

void TProfileListModel::ApplyOrder(const std::function<std::vector<int>()>& sortRows) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The persistent indexes are taken before sortRows runs, while their rows still name the old
  // positions.
  const QModelIndexList before = persistentIndexList();
  const std::vector<int> order = sortRows();
  // order[i] is the old position of the row now at i, and newRowOf inverts it. For example, order
  // {2,0,1} gives newRowOf {1,2,0}: old row 0 moves to 1, old row 1 to 2, old row 2 to 0.
  std::vector<int> newRowOf(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.append(index.isValid()
                     ? createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                     : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TProfileListModel::Sort(int column) {
  ApplyOrder([&] { return m_list.Sort(column); });
}

void TProfileListModel::sort(int column, Qt::SortOrder order) {
  // An out-of-range column is dropped here, because the list's SortBy would still record it as the
  // sort column.
  if (column < 0 || column >= kProfileColumnCount) return;
  ApplyOrder([&] { return m_list.SortBy(column, order == Qt::DescendingOrder); });
}

void TProfileListModel::SwapWeightUnitInList(profile::TWeightUnit newUnit) {
  m_list.SwapWeightUnitInList(newUnit);
  // With no rows, index(0, colWeight) would be invalid, so nothing is emitted. Only the weight
  // column's display text changed.
  if (m_list.RowCount() > 0)
    emit dataChanged(index(0, colWeight), index(m_list.RowCount() - 1, colWeight),
                     {Qt::DisplayRole});
}

int TProfileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_list.RowCount();
}

int TProfileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kProfileColumnCount;
}

QVariant TProfileListModel::data(const QModelIndex& index, int role) const {
  // This check refuses foreign or child indexes before Row does its unchecked access.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const TProfileRow& row = m_list.Row(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return row.Text(column);
    case Qt::TextAlignmentRole:
      return column == colWeight || column == colRating
                 ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                 : QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ToolTipRole: {
      // The icons and their help lines belong to the date column only. A row with both icons gets
      // a two-line tooltip, and one with neither gets none.
      if (column != colDate) return {};
      QStringList lines;
      if (row.mainIcon != TMainIcon::None) lines.append(MainIconText(row.mainIcon));
      if (row.stateIcon != TStateIcon::None) lines.append(StateIconText(row.stateIcon));
      return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
    }
    case MainIconRole:
      return column == colDate ? QVariant(static_cast<int>(row.mainIcon)) : QVariant();
    case StateIconRole:
      return column == colDate ? QVariant(static_cast<int>(row.stateIcon)) : QVariant();
    default:
      return {};
  }
}

QVariant TProfileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kProfileColumnCount) return {};
  if (role == Qt::DisplayRole) return ColumnCaption(section);
  if (role == Qt::TextAlignmentRole)
    return section == colWeight || section == colRating
               ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
               : QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

}  // namespace kavrilo::browser
