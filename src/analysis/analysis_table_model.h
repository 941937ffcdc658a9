// The analysis table as a Qt model over the displayed records: it holds no rows of its own
// and makes the texts of a row when the view paints it, so thousands of roasts cost nothing
// until they are shown.
#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

#include "analysis/analysis_record.h"
#include "analysis/analysis_set.h"
#include "settings/user_settings.h"

namespace kavrilo::analysis {

// Bean, date, roast master and brewing method come before the figures.
inline constexpr int kFirstFigureColumn = kTableFixedColumns;

class TAnalysisTableModel : public QAbstractTableModel {
 public:
  // records stays the caller's and must outlive the model; Reset after it changes.
  TAnalysisTableModel(const std::vector<TAnalysisRecord>& records, QObject* parent = nullptr);

  void SetSettings(const settings::TUserSettings& settings, const QLocale& locale = QLocale());
  // The records changed: the view asks for every row again.
  void Reset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::vector<TAnalysisRecord>& m_records;
  settings::TUserSettings m_settings;
  QLocale m_locale;
};

}  // namespace kavrilo::analysis
