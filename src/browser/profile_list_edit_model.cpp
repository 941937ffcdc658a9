#include "browser/profile_list_edit_model.h"

#include <algorithm>
#include <functional>

namespace kavrilo::browser {

void TProfileListEditModel::RemoveProfileRows(std::vector<int> rows) {
  const int count = List().RowCount();
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [count](int row) { return row < 0 || row >= count; }),
             rows.end());
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // One removal per run of neighbouring rows, from the bottom up so that the positions of
  // the runs still to come stay valid.
  std::size_t i = 0;
  while (i < rows.size()) {
    const int last = rows[i];
    int first = last;
    while (i + 1 < rows.size() && rows[i + 1] == first - 1) first = rows[++i];
    ++i;
    beginRemoveRows(QModelIndex(), first, last);
    std::vector<TProfileRow> left = List().Rows();
    left.erase(left.begin() + first, left.begin() + last + 1);
    List().Assign(std::move(left));
    endRemoveRows();
  }
}

void TProfileListEditModel::ReplaceProfileRow(int row, TProfileRow newRow) {
  if (row < 0 || row >= List().RowCount()) return;
  List().ReplaceRow(row, std::move(newRow));
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

}  // namespace kavrilo::browser
