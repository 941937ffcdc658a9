// The profile list model of the main window, whose rows can also be taken out one by one
// when their files were moved away or deleted, or shown anew when a file was edited,
// without reading the folder again.
#pragma once

#include <vector>

#include "browser/profile_list_model.h"

namespace kavrilo::browser {

class TProfileListEditModel : public TProfileListModel {
  Q_OBJECT

 public:
  using TProfileListModel::TProfileListModel;

  // Removes the given rows (any order, duplicates and rows out of range ignored); the
  // others keep their order, and views keep their selection and current row on them.
  void RemoveProfileRows(std::vector<int> rows);
  // Shows a row anew after its file was rewritten; a row out of range is ignored.
  void ReplaceProfileRow(int row, TProfileRow newRow);
};

}  // namespace kavrilo::browser
