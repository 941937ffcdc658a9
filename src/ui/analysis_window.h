// The analysis window: the displayed roasts as a scatter plot of one key figure against
// another or as a table, the roast details panel that compares the clicked roast, the hovered
// roast and the average, filters, removal and reinsertion. It holds controls and wiring; the
// records, figures, plot series and table rows come from the analysis library.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/analysis_record.h"
#include "analysis/analysis_set.h"
#include "analysis/analysis_window_state.h"
#include "profile/user_message.h"
#include "settings/settings_store.h"
#include "settings/user_settings.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTreeWidget;

namespace kavrilo::chart {
class TNiceChart;
}

namespace kavrilo::analysis {
class TAnalysisTableModel;
}

namespace kavrilo::ui {

class ChartWidget;
class TAlphaHintWindow;

// What one opening needs of the main window.
struct TAnalysisSource {
  QString folder;
  // The files to analyse in list order: the selected rows when two or more are selected,
  // else every row.
  QStringList fileNames;
  int listedCount = 0;    // rows of the main list
  int selectedCount = 0;  // selected rows of the main list
  QString currentPath;    // the main window's profile; empty when none
  bool hasRatedProfiles = false;
  bool profilesChanged = false;
  settings::TUserSettings settings;
};

// The main window's side of the commands; tests answer them instead.
struct TAnalysisHooks {
  // Draws the profile in the main window and selects its row; gives the main window's
  // profile afterwards.
  std::function<QString(const QString& path)> loadInMainWindow;
  std::function<void(chart::TNiceChart& chart)> copyChart;
  std::function<void(chart::TNiceChart& chart)> saveChart;
  std::function<void(chart::TNiceChart& chart)> printChart;
  // Empty: a message box.
  std::function<void(const profile::TUserMessage& message)> message;
  // The file to export the table to, empty when cancelled; empty: a file dialog.
  std::function<QString(const QString& proposedName)> csvFileName;
};

class TfrmAnalyze : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAnalyze(settings::TSettingsStore& store, QWidget* parent = nullptr);
  ~TfrmAnalyze() override;

  void SetHooks(TAnalysisHooks hooks) { m_hooks = std::move(hooks); }
  // The rating colours, kept by the main window between runs.
  void SetColorGrade(bool on);
  bool ColorGrade() const;
  int FigureX() const;
  int FigureY() const;

  // Gets the window ready to be shown for the main window's list: gathers the records again
  // unless the last gathering still holds. False when the user cancelled the gathering.
  bool Prepare(const TAnalysisSource& source);

  // Commands, also for tests.
  void SetAnalysisView(bool table);
  void RefreshAnalysis();
  void mnuRemoveClick();        // the plot's "Remove roast"
  void mnuRemoveRoastsClick();  // the table's "Remove"
  void mnuReinsertClick();
  void lwTabelDblClick();
  void spbShowRatingClick();
  void btnDatalistClick();
  void lwTabelColumnClick(int column);
  void btnExportCsvClick();

  // For tests and the main window.
  const std::vector<analysis::TAnalysisRecord>& Displayed() const { return m_set.Displayed(); }
  const std::vector<analysis::TAnalysisRecord>& Full() const { return m_set.Full(); }
  const analysis::TTableSort& Sort() const { return m_sort; }
  ChartWidget& Plot() { return *NC_A; }
  QTableView& Table() { return *lwTabel; }
  QTreeWidget& Details() { return *lwData; }
  TAlphaHintWindow* Hint() const { return m_hint; }
  bool TableView() const { return m_tableView; }

  QPushButton* spbChart = nullptr;
  QPushButton* spbTabel = nullptr;
  QComboBox* cmbY = nullptr;
  QComboBox* cmbX = nullptr;
  QComboBox* cmbBean = nullptr;
  QComboBox* cmbWeight = nullptr;
  QComboBox* cmbRoastMaster = nullptr;
  QComboBox* cmbBrewingMethod = nullptr;
  QComboBox* cmbRating = nullptr;
  QDateEdit* dtpFrom = nullptr;
  QDateEdit* dtpTo = nullptr;
  QCheckBox* chkRoastMaster = nullptr;
  QCheckBox* chkBrewingMethod = nullptr;
  QPushButton* spbColumns = nullptr;
  QPushButton* spbXY = nullptr;
  QListWidget* clbColumns = nullptr;
  QPushButton* spbShowRating = nullptr;
  QPushButton* spbTrendLine = nullptr;
  QPushButton* btnExportCsv = nullptr;
  QLabel* lblMain = nullptr;
  QLabel* lblCompare = nullptr;
  QPushButton* btnDatalist = nullptr;
  QMenu* popChart = nullptr;
  QMenu* popTable = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Every way of closing (the close button, Escape) keeps the window's state.
  void done(int result) override;

 private:
  void BuildLayout();
  void SaveState();
  void BuildMenus();
  void ApplySettings();
  QWidget* BuildLeftPanel();
  QWidget* BuildDetailsPanel();

  void Message(const profile::TUserMessage& message);
  bool MustGather(const TAnalysisSource& source) const;
  bool Gather(const TAnalysisSource& source);
  void ApplyFilters();
  // The filter lists and their menu copies from the set's lists, every one choosing all.
  void FillFilterLists();
  void RebuildFilterMenus();
  QComboBox* FilterList(analysis::TFilterKind kind) const;
  void UpdateAnalysisCaption();
  void BuildScatterChart();
  void RedrawAnalysisChart();
  void FillDetailsList();
  QString ShowProfileDetails(const QString& path, int column);
  void ShowMainProfile();
  void UpdateTable();
  void LayoutTableColumns();
  void RemoveDisplayed(const std::vector<int>& indexes);
  void LoadInMainWindow(const QString& path);
  void HighlightHovered();
  void ShowDetailsPanel(bool show);
  void PlaceDatalistButton();

  void NC_AMouseDown(Qt::MouseButton button);
  void NC_AMouseUp(Qt::MouseButton button);
  void NC_AMouseMove(QPoint pos);
  void HideHint();

  settings::TSettingsStore& m_store;
  TAnalysisHooks m_hooks;
  analysis::TAnalysisWindowSettings m_saved;
  TAnalysisSource m_source;

  analysis::TAnalysisSet m_set;
  analysis::TTableSort m_sort;
  bool m_sorted = false;  // the table has been sorted by a click on a column
  QString m_gatheredFolder;
  bool m_gathered = false;

  int m_highlightedSeries = -1;
  int m_highlightedIndex = -1;
  int m_hoveredSeries = -1;
  int m_hoveredIndex = -1;
  QString m_hoveredPath;
  QString m_lastHoveredPath;
  int m_mainIndex = -1;  // the roast in the Main column, in the displayed set
  bool m_hiddenViewDirty = true;
  bool m_tableView = false;
  bool m_showDetails = true;
  TAlphaHintWindow* m_hint = nullptr;

  std::unique_ptr<analysis::TAnalysisTableModel> m_model;

  QWidget* panLeft = nullptr;
  QWidget* panRight = nullptr;
  QSplitter* splMain = nullptr;
  ChartWidget* NC_A = nullptr;
  QTableView* lwTabel = nullptr;
  QTreeWidget* lwData = nullptr;
  QGroupBox* grpFilters = nullptr;
  std::vector<QWidget*> m_chartOnly;
  std::vector<QWidget*> m_tableOnly;
  QAction* mnuShowRating = nullptr;
  QAction* mnuShowDetails = nullptr;
  QMenu* popFilters = nullptr;
  QAction* mnuTrendLine = nullptr;
};

}  // namespace kavrilo::ui
