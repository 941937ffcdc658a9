// The main window: the profile list of a folder, the summary of the profile drawn first,
// the chart of the selected profiles with its readout, and the buttons and menus that lead
// to every other window. It holds controls and wiring; what is read, drawn and written
// comes from the browser library.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "browser/main_window_state.h"
#include "browser/profile_chart.h"
#include "browser/profile_file_operations.h"
#include "browser/profile_list_edit_model.h"
#include "browser/profile_summary.h"
#include "browser/settings_apply.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"
#include "update/update_check.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QSplitter;
class QTreeView;

namespace kavrilo::ui {

class ChartWidget;
class TfrmAnalyze;
class TfrmEdit;
class TfrmExchange;
class TfrmFirewallInfo;
class TUpdateCheckRunner;
class TfrmEvents;
class TfrmIndstil;
class TfrmReduceFiles;
class TfrmRepair;
class TCaptionBar;
class TPathBar;
class TReadoutLine;

// The questions and pickers of the file and export commands. Each one left empty shows the
// ordinary dialog; tests answer them instead of a user.
struct TCommandDialogs {
  // The chosen folder, empty when cancelled.
  std::function<QString(const QString& caption, const QString& startFolder)> chooseFolder;
  std::function<browser::TReplaceAnswer(const QString& target)> askReplace;
  // Yes or No to a question.
  std::function<bool(const browser::TChartMessage& question)> confirm;
  std::function<void(const browser::TChartMessage& message)> message;
  // The chosen picture file name, empty when cancelled.
  std::function<QString(const QString& folder, const QString& proposedName)> savePicture;
  // Whether the user confirmed printing on this printer.
  std::function<bool(QPrinter& printer)> print;
};

class TfrmKavrilo : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmKavrilo(settings::TSettingsStore& store, QWidget* parent = nullptr);
  ~TfrmKavrilo() override;

  // The settings dialog is created after the main window and holds the user settings.
  void SetSettingsDialog(TfrmIndstil* dialog);
  // The edit dialog, created after the main window.
  void SetEditDialog(TfrmEdit* dialog);
  // The conversion windows, created after the main window.
  void SetConversionWindows(TfrmRepair* repair, TfrmReduceFiles* reduce, TfrmEvents* events);
  // The exchange window, the help window and the update check, created after the main window.
  void SetExchangeWindows(TfrmExchange* exchange, TfrmFirewallInfo* help,
                          TUpdateCheckRunner* updateCheck);
  // Reads the version page in the background; a newer version not declined before opens the
  // prompt once no other window is open. Start-up never waits for it.
  void StartUpdateCheck();
  // The steps of the first show: chart defaults, geometry, folder, last file, settings,
  // hidden columns, ROR caption, the one-time check, list, selection, colours, state.
  void FirstShow();

  // Commands.
  void btnEditClick();
  void btnAvRORClick();
  void btnAddProfileClick();
  void btnSettingsClick();
  void mnuUpdateClick();
  void SetFolder(const QString& folder);
  void ApplySettings(const browser::TSettingsApply& apply, const settings::TUserSettings& edited);
  void RedrawCurrentProfile();
  void timDataTimer();
  void btnCopyClick();
  void btnMoveClick();
  void btnDeleteClick();
  void CopyToClipboard();
  void SaveChartAs();
  void PrintChart();
  void RepairClick();
  void OptimizeClick();
  void ListOfActionsClick();
  void CreatePlaybackClick();
  void btnExchangeClick();
  // "Check for update" of the settings dialog.
  void btnNewVersionClick();
  void ShowHelp(int content);
  // Draws the chart's profiles again, lined up on the event.
  void AlignOn(settings::TAlignOn alignOn);
  void ImportClick();
  // The analysis window over the listed (or selected) profiles.
  void btnAnalyzeClick();
  // The export commands for any chart: the main chart and the analysis plot share them.
  void CopyChartToClipboard(chart::TNiceChart& chart);
  void SaveChartToFile(chart::TNiceChart& chart, const QString& proposedName);
  void PrintChartOf(chart::TNiceChart& chart);

  void SetCommandDialogs(TCommandDialogs dialogs) { m_dialogs = std::move(dialogs); }
  // How long a file operation runs before its progress dialog appears, in milliseconds.
  void SetProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
  // Set when profile files were edited, moved or deleted, so that the analysis gathers its
  // data again.
  bool ProfilesChanged = false;

  // For tests and the start-up code.
  browser::TProfileListModel& Model() { return *m_model; }
  browser::TProfileChart& Composer() { return *m_composer; }
  ChartWidget& Chart() { return *NC; }
  QTreeView& List() { return *lwProfiler; }
  QTimer& DataTimer() { return timData; }
  QTimer& BlinkTimer() { return timBlink; }
  // Created at the first Analyze; null before.
  TfrmAnalyze* AnalysisWindow() const { return m_analyze; }
  const browser::TGapNoticeBlink& Blink() const { return m_blink; }
  QString CurrentFolder() const { return m_folder; }
  int DrawCount() const { return m_drawCount; }
  settings::TUserSettings UserSettings() const;

  QLabel* lblProfilSti = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblDatafejl = nullptr;
  QLabel* lblRating = nullptr;
  QLabel* txbComment = nullptr;
  QLabel* lblMusPos = nullptr;
  QLabel* lblRT = nullptr;
  QLabel* lblBT = nullptr;
  QLabel* lblROR = nullptr;
  QPushButton* btnAvROR = nullptr;
  QPushButton* btnAddProfile = nullptr;
  QPushButton* btnSettings = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnMove = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnCopyClpb = nullptr;
  QPushButton* btnSaveChart = nullptr;
  QPushButton* btnPrint = nullptr;
  QMenu* popProfiler = nullptr;
  QAction* mnuCopyFile = nullptr;
  QAction* mnuMove = nullptr;
  QAction* mnuDelete = nullptr;
  QAction* mnuCopyToClpbrd = nullptr;
  QAction* mnuSaveToFile = nullptr;
  QAction* mnuPrint = nullptr;
  QPushButton* btnPlayback = nullptr;
  QPushButton* btnEventList = nullptr;
  QAction* mnuRepair = nullptr;
  QAction* mnuRepairTools = nullptr;
  QAction* mnuOptimize = nullptr;
  QAction* mnuOptimizeTools = nullptr;
  QAction* mnuListofevents = nullptr;
  QPushButton* btnExchange = nullptr;
  QAction* mnuExchange = nullptr;
  QAction* mnuExchangeTools = nullptr;
  // Help && Info, in menu order.
  std::vector<QAction*> m_helpItems;
  QAction* mnuKeepZoom = nullptr;
  QAction* mnuResetZoom = nullptr;
  QMenu* mnuAlignOn = nullptr;
  QAction* mnuImport = nullptr;
  QAction* mnuImportTools = nullptr;
  QPushButton* btnAnalyze = nullptr;
  QAction* mnuAnalyze = nullptr;

 signals:
  // After every drawing of the selection, with the number of profiles drawn.
  void SelectionDrawn(int profiles);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void BuildMenus();
  QPushButton* AddButton(const QString& caption, bool enabled);
  void ShowMessage(const browser::TChartMessage& message);
  void ShowSummary();
  void PlaceLine();
  void ChartMouseMove(QPoint pos);
  // The readout for the last mouse position over the chart, or hidden when the mouse is
  // elsewhere; run again whenever the chart is laid out, so it never shows old values.
  void RefreshReadout();
  void ShowListItems(bool list);
  void FillList();
  // The caption with the number of rows, and the line that says the folder holds none.
  void ShowListState();
  void ShowSortIndicator();
  void SelectLastFile();
  void UpdateNotice();
  std::vector<int> SelectedRows() const;
  // Runs a file operation under a progress dialog that appears when it takes a while, with
  // the replace question, and shows what went wrong afterwards.
  browser::TFileOperationReport RunFileOperation(
      const QString& label, browser::TReplacePolicy replace,
      const std::function<browser::TFileOperationReport(const browser::TFileOperationHooks&)>&
          operation);
  // The progress dialog part of RunFileOperation, for operations with a report of their own.
  void RunWithProgress(const QString& label, browser::TReplacePolicy replace,
                       const std::function<void(const browser::TFileOperationHooks&)>& operation);
  browser::TReplaceAnswer AskReplace(const QString& target);
  void Message(const browser::TChartMessage& message);
  // The folder a copy or move goes to, starting at the one used last; empty when there is
  // nothing to act on (after saying so) or the user cancels.
  QString AskTargetFolder(const settings::TStringValue& last, const QString& caption,
                          const std::vector<int>& selected, const QString& current);
  void ShowEmptyProfile();
  void DrawRowAsCurrent(int row);
  // The edit command's button, menu item and keyboard key, enabled while rows are selected.
  void WireEditCommands();
  // The list row of a rewritten file, read again.
  void RefreshRow(const QString& path);

  // Conversions: enabling by the chart, the one-profile rule, showing a new file.
  void WireConversionCommands();
  void WireEditRepair();
  void UpdateConversionCommands();
  bool RequireOneProfile(const QString& caption);
  void ShowConvertedFile(const QString& target, const QString& folderToShow);

  // The chart's zoom and the alignment of compared roasts.
  void WireChartView();
  void ResetZoomForNewSelection();
  void RedrawChartProfiles();
  // Import: the menu items, and the folder the recordings go to.
  void WireImportCommands();
  QString ImportTargetFolder();
  // Analysis: the button and menu entry, and what the window is told at each opening.
  void WireAnalysisCommands();
  // Draws the profile as the clicked row would and gives the profile drawn first.
  QString LoadInMainWindow(const QString& path);

  settings::TSettingsStore& m_store;
  TfrmIndstil* m_indstil = nullptr;
  TfrmEdit* m_edit = nullptr;
  TfrmRepair* m_repair = nullptr;
  TfrmReduceFiles* m_reduce = nullptr;
  TfrmEvents* m_events = nullptr;
  TfrmAnalyze* m_analyze = nullptr;
  TfrmExchange* m_exchange = nullptr;
  TfrmFirewallInfo* m_help = nullptr;
  TUpdateCheckRunner* m_updateCheck = nullptr;
  QTimer m_updatePromptTimer;
  void ShowUpdatePromptWhenFree(const update::TVersionCheck& check);
  browser::TMainWindowSettings m_saved;
  QString m_folder;
  int m_drawCount = 0;
  bool m_firstShown = false;
  std::optional<QPoint> m_readoutMouse;  // the mouse over the chart, for the readout

  std::unique_ptr<browser::TProfileListEditModel> m_model;
  std::unique_ptr<browser::TProfileChart> m_composer;
  browser::TGapNoticeBlink m_blink;
  TCommandDialogs m_dialogs;
  int m_progressDelay = 500;

  QTimer timData;
  QTimer timBlink;

  QSplitter* splVert = nullptr;
  QSplitter* splHorz = nullptr;
  TCaptionBar* txbTitel = nullptr;
  TCaptionBar* txbCom = nullptr;
  TCaptionBar* txbRating = nullptr;
  TPathBar* rkPath = nullptr;
  QTreeView* lwProfiler = nullptr;
  QLabel* lblNoProfiles = nullptr;
  ChartWidget* NC = nullptr;
  TReadoutLine* shpLine = nullptr;
  QPushButton* btnEdit = nullptr;
  QAction* mnuEdit = nullptr;
  QPushButton* btnTools = nullptr;
  QMenu* popTools = nullptr;
  std::vector<QAction*> m_listItems;
  std::vector<QAction*> m_chartItems;
};

}  // namespace kavrilo::ui
