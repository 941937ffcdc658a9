// The profile list as an item model for the main window's list view: one row per profile,
// the seven columns with their captions and alignments, and the row's icons as image-list
// positions with their help texts.
#pragma once

#include <QAbstractTableModel>

#include "browser/profile_list.h"

namespace kavrilo::browser {

class TProfileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TRole : int {
    // Position of the main icon in the image list, -1 for none (column 0).
    MainIconRole = Qt::UserRole + 1,
    // Position of the state icon, -1 for none (column 0).
    StateIconRole,
  };

  explicit TProfileListModel(QObject* parent = nullptr);

  TProfileList& List() { return m_list; }
  const TProfileList& List() const { return m_list; }

  // Fills from folder and sorts the rows as they were sorted last (at first by file name).
  int Fill(const QString& folder, const settings::TUserSettings& settings);
  // A header click.
  void Sort(int column);
  void SwapWeightUnitInList(profile::TWeightUnit newUnit);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  static QString ColumnCaption(int column);

 private:
  void ApplyOrder(const std::function<std::vector<int>()>& sortRows);

  TProfileList m_list;
};

}  // namespace kavrilo::browser
