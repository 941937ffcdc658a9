// The main window's edit command: the Edit button, the list's menu item and Alt+Enter open
// the edit dialog for the selected profiles; what is written comes from the edit library,
// and afterwards the list rows, the comment, the rating and the chart show the files again.
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "browser/profile_row.h"
#include "edit/edit_files.h"
#include "profile/profile_file.h"
#include "ui/chart_widget.h"
#include "ui/edit_dialog.h"
#include "ui/main_window.h"

namespace kavrilo::ui {

void TfrmKavrilo::WireEditCommands() {
  connect(btnEdit, &QPushButton::clicked, this, &TfrmKavrilo::btnEditClick);
  // The menu item follows the button's state, so both obey the single rule in enable.
  connect(mnuEdit, &QAction::triggered, this, [this] {
    if (btnEdit->isEnabled()) btnEditClick();
  });
  auto enable = [this] {
    const bool any = m_edit && lwProfiler->selectionModel()->hasSelection();
    btnEdit->setEnabled(any);
    mnuEdit->setEnabled(any);
  };
  connect(lwProfiler->selectionModel(), &QItemSelectionModel::selectionChanged, this, enable);
  // A model reset or removal can drop the selection without selectionChanged, so enabling is
  // recomputed on both.
  connect(m_model.get(), &QAbstractItemModel::modelReset, this, enable);
  connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, enable);
}

void TfrmKavrilo::SetEditDialog(TfrmEdit* dialog) {
  m_edit = dialog;
  WireEditRepair();
  // The dialog can arrive after a selection already exists. The wiring only reacts to later
  // changes, so the state is set here once.
  const bool any = lwProfiler->selectionModel()->hasSelection();
  btnEdit->setEnabled(any);
  mnuEdit->setEnabled(any);
}

// Finds the row by file name alone. It quietly does nothing when the row is gone or the file
// cannot be read, and otherwise rebuilds the row with the current settings.
void TfrmKavrilo::RefreshRow(const QString& path) {
  const QString fileName = QFileInfo(path).fileName();
  const int row = m_model->List().FindRow(fileName, false);
  if (row < 0) return;
  profile::TLoadedProfile loaded = profile::LoadProfile(path);
  if (!loaded.Ok()) return;
  m_model->ReplaceProfileRow(row,
                             browser::MakeProfileRow(*loaded.document, fileName,
                                                     browser::TRowOptions::From(UserSettings())));
}

void TfrmKavrilo::btnEditClick() {
  if (!m_edit) return;
  // A selection made a moment ago is drawn first, so the dialog shows that profile.
  if (timData.isActive()) timDataTimer();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    Message(browser::NoProfileSelectedMessage());
    return;
  }
  const edit::TEditOptions options = edit::TEditOptions::From(UserSettings());
  auto pathOf = [this](int row) {
    return QDir(m_folder).filePath(m_model->List().Row(row).Text(browser::colFileName));
  };

  if (rows.size() == 1) {
    const QString path = pathOf(rows.front());
    profile::TLoadedProfile loaded = profile::LoadProfile(path);
    if (!loaded.Ok()) {
      Message(*edit::EditProblems({edit::FailedEdit(path, loaded.message)}));
      return;
    }
    // The dialog gets the summary and gap notice only for the profile that is drawn, since they
    // describe the chart.
    const bool current = path == lblProfilSti->text();
    TfrmEdit::TSingleView view;
    view.title = NC->Chart().Title();
    if (current) {
      view.summaryLines = m_composer->Summary().lines;
      view.noticeVisible = m_composer->Summary().notice.visible;
      view.noticeText = m_composer->Summary().notice.text;
    }
    m_edit->PrepareSingle(edit::FillSingle(*loaded.document, options), view, options);
    // Anything other than acceptance leaves the file untouched.
    if (m_edit->exec() != QDialog::Accepted) return;
    const edit::TEditFileResult result =
        edit::SaveSingleEdit(*loaded.document, path, m_edit->Fields(), options);
    // Remembered only when the save changed the roast master.
    if (result.changes.roastMaster) m_edit->RememberRoastMaster();
    if (const auto problems = edit::EditProblems({result})) Message(*problems);
    // On any outcome but Written, nothing is refreshed.
    if (result.outcome != edit::TEditOutcome::Written) return;
    ProfilesChanged = true;
    RefreshRow(path);
    if (current) RedrawCurrentProfile();
    return;
  }

  // For several files the dialog learns only their count. The edit is applied to each path, and
  // problems from all results are shown in one message.
  m_edit->PrepareMulti(static_cast<int>(rows.size()), options);
  if (m_edit->exec() != QDialog::Accepted) return;
  QStringList paths;
  for (int row : rows) paths << pathOf(row);
  const std::vector<edit::TEditFileResult> results =
      edit::EditProfileFiles(paths, m_edit->MultiEdit());
  if (const auto problems = edit::EditProblems(results)) Message(*problems);
  for (const edit::TEditFileResult& r : results) {
    if (r.outcome != edit::TEditOutcome::Written) continue;
    ProfilesChanged = true;
    RefreshRow(r.path);
    // The chart stays; the rating beside it follows its file.
    if (r.path == lblProfilSti->text()) lblRating->setText(QString::number(r.rating));
  }
}

}  // namespace kavrilo::ui
