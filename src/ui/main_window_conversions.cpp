// The main window's conversion commands: repair of the shown profile, Optimize over the list,
// the list of actions and the playback profile. The conversions library decides and writes;
// this opens the windows, runs batches under a progress dialog and shows the new files.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeView>

#include "conversions/conversion_files.h"
#include "conversions/optimize.h"
#include "conversions/repair.h"
#include "conversions/resample.h"
#include "profile/profile_file.h"
#include "settings/settings_values.h"
#include "ui/edit_dialog.h"
#include "ui/events_window.h"
#include "ui/main_window.h"
#include "ui/reduce_files_dialog.h"
#include "ui/repair_dialog.h"
#include "ui/settings_dialog.h"

namespace kavrilo::ui {

namespace {

// Repair asks for this many missing samples at least.
constexpr int kRepairMinimumSamples = 5;

}  // namespace

// Stores the three windows, then wires their commands and sets their enabled state. WireEditRepair
// runs here and also from SetEditDialog, so the edit dialog's repair hook is installed by
// whichever of the two calls comes last.
void TfrmKavrilo::SetConversionWindows(TfrmRepair* repair, TfrmReduceFiles* reduce,
                                       TfrmEvents* events) {
  m_repair = repair;
  m_reduce = reduce;
  m_events = events;
  WireConversionCommands();
  WireEditRepair();
  UpdateConversionCommands();
}

// Does nothing until both the edit dialog and the repair window exist.
void TfrmKavrilo::WireEditRepair() {
  // The edit dialog's data-gap notice repairs the profile it tells of, the one shown.
  if (m_edit && m_repair) m_edit->SetRepairHandler([this] { RepairClick(); });
}

void TfrmKavrilo::WireConversionCommands() {
  connect(mnuRepair, &QAction::triggered, this, &TfrmKavrilo::RepairClick);
  connect(mnuRepairTools, &QAction::triggered, this, &TfrmKavrilo::RepairClick);
  connect(mnuOptimize, &QAction::triggered, this, &TfrmKavrilo::OptimizeClick);
  connect(mnuOptimizeTools, &QAction::triggered, this, &TfrmKavrilo::OptimizeClick);
  connect(mnuListofevents, &QAction::triggered, this, &TfrmKavrilo::ListOfActionsClick);
  connect(btnEventList, &QPushButton::clicked, this, &TfrmKavrilo::ListOfActionsClick);
  connect(btnPlayback, &QPushButton::clicked, this, &TfrmKavrilo::CreatePlaybackClick);
  // Enabling depends on the chart, so it is judged again after every drawing of the selection.
  connect(this, &TfrmKavrilo::SelectionDrawn, this, [this] { UpdateConversionCommands(); });
  // The events window reports each file it writes, together with the folder to show it in.
  m_events->created = [this](const QString& target, const QString& destFolder) {
    ShowConvertedFile(target, destFolder);
  };
}

// Repair from the Tools menu needs exactly one charted profile with at least kRepairMinimumSamples
// missing samples: 4 missing leaves it disabled, and 5 enables it. Optimize works on the list, not
// the chart, so it depends only on the reduce window.
void TfrmKavrilo::UpdateConversionCommands() {
  const browser::TProfileChartState& state = m_composer->State();
  const bool one = state.chartProfileCount == 1;
  mnuRepairTools->setEnabled(m_repair && one && state.missingSamples >= kRepairMinimumSamples);
  mnuOptimize->setEnabled(m_reduce != nullptr);
  mnuOptimizeTools->setEnabled(m_reduce != nullptr);
  mnuListofevents->setEnabled(m_events && state.chartProfileCount > 0);
  btnEventList->setEnabled(m_events && state.chartProfileCount > 0);
  btnPlayback->setEnabled(m_events && one);
}

// True only for exactly one charted profile with a known file. Otherwise it warns under the given
// caption and returns false: with 0 profiles it asks for a selection, and with 2 or more it asks
// for one only.
bool TfrmKavrilo::RequireOneProfile(const QString& caption) {
  const int count = m_composer->State().chartProfileCount;
  if (count == 1 && !m_composer->State().currentFile.isEmpty()) return true;
  Message({count == 0 ? QStringLiteral("Please select a roasting profile first.")
                      : QStringLiteral("Several profiles selected. You must select one "
                                       "profile only."),
           caption, profile::TUserMessage::Icon::Warning});
  return false;
}

void TfrmKavrilo::ShowConvertedFile(const QString& target, const QString& folderToShow) {
  // Canonical paths let differently spelled names of the same folder compare equal. If the folder
  // is the same, the list is still refilled so the new file gets a row.
  if (!folderToShow.isEmpty() &&
      QDir(folderToShow).canonicalPath() != QDir(m_folder).canonicalPath())
    SetFolder(folderToShow);
  else
    FillList();
  // The row is -1 when the file lies outside the shown folder, or when its name is not in the
  // list.
  const int row =
      QDir(QFileInfo(target).absolutePath()).canonicalPath() == QDir(m_folder).canonicalPath()
          ? m_model->List().FindRow(QFileInfo(target).fileName(), false)
          : -1;
  if (row >= 0) {
    const QModelIndex index = m_model->index(row, 0);
    // Makes the new file the only selected and current row, so the drawing shows it alone.
    lwProfiler->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lwProfiler->setCurrentIndex(index);
    lwProfiler->scrollTo(index);
    timDataTimer();  // drawn now, not a moment later
    return;
  }
  // A file outside the shown folder is drawn alone all the same.
  if (const auto problem = m_composer->Load(target, false, false)) ShowMessage(*problem);
  lblProfilSti->setText(m_composer->State().currentFile);
  ShowSummary();
  PlaceLine();
  UpdateConversionCommands();
}

void TfrmKavrilo::RepairClick() {
  if (!m_repair || !RequireOneProfile(QStringLiteral("Repair profile"))) return;
  const QString path = m_composer->State().currentFile;
  // Reads the file from disk, so the proposal rests on the file itself and not on what the chart
  // shows.
  const profile::TLoadedProfile source = profile::LoadProfile(path);
  if (!source.Ok()) {
    Message({source.message, QStringLiteral("Repair profile"), profile::TUserMessage::Icon::Error});
    return;
  }
  const conversions::TRepairKind proposed = conversions::ChooseRepairKind(*source.document);
  // Reads the settings again on each call, so text rebuilt after the settings dialog shows the new
  // temperature unit and ignored seconds.
  auto explanation = [&] {
    const settings::TUserSettings s = UserSettings();
    return conversions::RepairExplanation(proposed, *source.document, s.TemperatureUnitText(),
                                          s.ignoreDataSecs);
  };
  // The handler captures locals by reference, which are valid only while Ask runs. That is why it
  // is cleared right after Ask returns.
  m_repair->SetSettingsHandler([&] {
    if (m_indstil) m_indstil->SetFocusRequest(true);
    btnSettingsClick();
    m_repair->lblExplanation->setText(explanation());
  });
  const std::optional<conversions::TRepairKind> kind = m_repair->Ask(proposed, explanation());
  m_repair->SetSettingsHandler({});
  // An empty result means the user cancelled.
  if (!kind) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const conversions::TRepairFileResult result = conversions::RepairProfile(path, kind, QString());
  QApplication::restoreOverrideCursor();
  switch (result.outcome) {
    case conversions::TRepairFileResult::Outcome::Written:
      // An empty folder makes ShowConvertedFile stay in the shown folder and refill the list.
      ShowConvertedFile(result.target, QString());
      break;
    case conversions::TRepairFileResult::Outcome::NothingToRepair:
      Message({QStringLiteral("No samples are missing in this profile."),
               QStringLiteral("Repair profile"), profile::TUserMessage::Icon::Information});
      break;
    case conversions::TRepairFileResult::Outcome::Failed:
      Message(
          {result.message, QStringLiteral("Repair profile"), profile::TUserMessage::Icon::Error});
      break;
  }
}

void TfrmKavrilo::OptimizeClick() {
  if (!m_reduce) return;
  const browser::TProfileList& list = m_model->List();
  if (list.RowCount() == 0) {
    Message({QStringLiteral("There are no roasting profiles in the selected folder."),
             QStringLiteral("Empty folder"), profile::TUserMessage::Icon::Warning});
    return;
  }
  // The first run takes the stored folder, falling back to the shown one. Later runs keep whatever
  // the window holds.
  if (m_reduce->Folder().isEmpty())
    m_reduce->SetFolder(m_store.ReadString(settings::value::ReduceFolder, m_folder));
  const std::vector<int> selected = SelectedRows();
  const std::optional<conversions::TOptimizeChoice> choice =
      m_reduce->Ask(static_cast<int>(selected.size()));
  if (!choice) return;
  // The folder is remembered only once the user has confirmed.
  m_store.WriteString(settings::value::ReduceFolder, m_reduce->Folder());
  QStringList names;
  // Every listed name, in list order. OptimizeFiles picks the files to convert from these and the
  // selected row indices.
  for (int row = 0; row < list.RowCount(); ++row) names << list.Row(row).Text(browser::colFileName);
  const QStringList files = conversions::OptimizeFiles(*choice, names, selected);

  // The maximum starts at the file count, but the hook resets it to whatever total the batch
  // reports. With a 500 ms minimum duration, short batches never show the dialog.
  QProgressDialog progress(QStringLiteral("Optimizing profiles..."), QStringLiteral("Cancel"), 0,
                           static_cast<int>(files.size()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  profile::TFileOperationHooks hooks;
  hooks.progress = [&](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    // Returns false once Cancel is pressed.
    return !progress.wasCanceled();
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const conversions::TResampleBatch batch = conversions::ResampleListedProfiles(
      choice->rate, conversions::OptimizeMarker(*choice), m_folder, files,
      conversions::OptimizeDestFolder(*choice), hooks);
  QApplication::restoreOverrideCursor();
  // Closes the dialog before any reload or message.
  progress.reset();
  if (conversions::OptimizeReloadsList(*choice, m_folder)) FillList();
  // Shown only when NotConvertedMessage returns a message for the batch.
  if (const auto problems = conversions::NotConvertedMessage(batch)) Message(*problems);
}

void TfrmKavrilo::ListOfActionsClick() {
  if (!m_events || !RequireOneProfile(QStringLiteral("List of events"))) return;
  const browser::TProfileChartState& state = m_composer->State();
  // Both events commands pass the same data and differ only in mode. The caption is empty when no
  // document is held.
  m_events->Open(
      TEventsMode::List,
      {state.currentFile, state.document ? m_composer->Caption(*state.document) : QString(),
       m_folder, UserSettings()});
}

void TfrmKavrilo::CreatePlaybackClick() {
  if (!m_events || !RequireOneProfile(QStringLiteral("Create playback profile"))) return;
  const browser::TProfileChartState& state = m_composer->State();
  m_events->Open(
      TEventsMode::Create,
      {state.currentFile, state.document ? m_composer->Caption(*state.document) : QString(),
       m_folder, UserSettings()});
}

}  // namespace kavrilo::ui
