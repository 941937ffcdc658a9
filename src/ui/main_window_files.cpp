// The main window's file commands (copy, move, delete profiles) and chart export commands
// (clipboard, picture file, printer). The decisions live in the browser library; this is
// the wiring to dialogs, list and chart.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTreeView>
#include <algorithm>

#include "chart/chart_export.h"
#include "chart/chart_print.h"
#include "chart/chart_save.h"
#include "profile/profile_file.h"
#include "settings/settings_values.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/widgets/folder_picker.h"

namespace kavrilo::ui {

namespace {

// The file types offered for a picture, the first the default.
const QStringList kPictureFilters = {
    QStringLiteral("JPEG (*.jpg)"),
    QStringLiteral("Bitmap (*.bmp)"),
    QStringLiteral("EnhancedMetaFile (*.emf)"),
    QStringLiteral("PNG (*.png)"),
    QStringLiteral("SVG (*.svg)"),
    QStringLiteral("PDF (*.pdf)"),
};

}  // namespace

// Collects the row numbers of the list's selected rows in ascending order, whatever order the user
// picked them in. The vector is empty when nothing is selected. Callers rely on the order:
// btnDeleteClick takes selected.front() as the lowest selected row.
std::vector<int> TfrmKavrilo::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : lwProfiler->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Wraps RunWithProgress for operations that produce a report. The lambda captures report by
// reference and stores the operation's result, which is returned once the progress dialog has gone
// out of scope.
browser::TFileOperationReport TfrmKavrilo::RunFileOperation(
    const QString& label, browser::TReplacePolicy replace,
    const std::function<browser::TFileOperationReport(const browser::TFileOperationHooks&)>&
        operation) {
  browser::TFileOperationReport report;
  RunWithProgress(label, replace,
                  [&](const browser::TFileOperationHooks& hooks) { report = operation(hooks); });
  return report;
}

// Builds the hooks the browser operation calls back through: the replace policy, the replace
// question and the progress callback. All of them are bound to a progress dialog that lives only
// for this call. Every lambda captures progress by reference, so the operation must not keep the
// hooks beyond the call.
void TfrmKavrilo::RunWithProgress(
    const QString& label, browser::TReplacePolicy replace,
    const std::function<void(const browser::TFileOperationHooks&)>& operation) {
  // The range 0..0 shows a busy indicator until the first progress report sets a real maximum.
  // setMinimumDuration holds the dialog back for m_progressDelay milliseconds, so a short
  // operation shows nothing.
  QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(m_progressDelay);
  browser::TFileOperationHooks hooks;
  hooks.replace = replace;
  hooks.askReplace = [&](const QString& target) {
    // Once Cancel has been pressed, every further replace question answers Cancel without opening
    // a box.
    if (progress.wasCanceled()) return browser::TReplaceAnswer::Cancel;
    // The progress dialog is window-modal: standing over the question it would take its
    // clicks. It is put away, its timer to appear stopped, until the answer is in.
    const bool shown = progress.isVisible();
    progress.reset();
    const browser::TReplaceAnswer answer = AskReplace(target);
    // Only a dialog that was already visible is shown again; one still waiting out its delay stays
    // hidden.
    if (shown) progress.show();
    return answer;
  };
  // The maximum is set again on every report, because the operation gives the total with each
  // call. Returning false tells the operation that Cancel was pressed and it should stop.
  hooks.progress = [&](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    return !progress.wasCanceled();
  };
  operation(hooks);
}

// The m_dialogs.askReplace seam answers in place of the box when it is set. No is the default
// button, so pressing Enter never replaces a file. Any other result, such as Escape, becomes
// Cancel.
browser::TReplaceAnswer TfrmKavrilo::AskReplace(const QString& target) {
  if (m_dialogs.askReplace) return m_dialogs.askReplace(target);
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Replace profile"), browser::ReplaceQuestion(target),
      QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return browser::TReplaceAnswer::Yes;
    case QMessageBox::YesToAll:
      return browser::TReplaceAnswer::YesToAll;
    case QMessageBox::No:
      return browser::TReplaceAnswer::No;
    default:
      return browser::TReplaceAnswer::Cancel;
  }
}

// Returns the chosen folder, or an empty string when the user cancels or when there is nothing to
// act on (no selected row and no shown profile); callers stop on an empty result. The picker opens
// at the folder stored under last, or at its own default when that setting is unset.
QString TfrmKavrilo::AskTargetFolder(const settings::TStringValue& last, const QString& caption,
                                     const std::vector<int>& selected, const QString& current) {
  if (selected.empty() && current.isEmpty()) {
    Message(browser::NoProfileSelectedMessage());
    return {};
  }
  const QString start = m_store.ReadString(last, QString());
  return m_dialogs.chooseFolder ? m_dialogs.chooseFolder(caption, start)
                                : ChooseFolder(this, caption, start);
}

void TfrmKavrilo::btnCopyClick() {
  const std::vector<int> selected = SelectedRows();
  const QString current = lblProfilSti->text();
  const QString folder = AskTargetFolder(settings::value::LastCopyFolder,
                                         QStringLiteral("Copy profiles to"), selected, current);
  if (folder.isEmpty()) return;
  // FileCommandTargets takes the paths from the selection or from the shown profile; fromSelection
  // tells which, and it chooses the replace policy below.
  const browser::TFileCommandTargets targets =
      browser::FileCommandTargets(m_model->List(), m_folder, selected, current);
  // The shown profile alone replaces a file of its name without asking, as a plain copy
  // command does; a list of files asks.
  const browser::TFileOperationReport report = RunFileOperation(
      QStringLiteral("Copying profiles..."),
      targets.fromSelection ? browser::TReplacePolicy::Ask : browser::TReplacePolicy::Always,
      [&](const browser::TFileOperationHooks& hooks) {
        return browser::CopyFiles(targets.paths, folder, hooks);
      });
  // The target folder is stored even when the copy was cancelled or failed, so the next picker
  // opens there.
  m_store.WriteString(settings::value::LastCopyFolder, folder);
  // A message appears only when the report holds problems; a clean run stays silent.
  if (const auto problems = report.Problems()) Message(*problems);
}

void TfrmKavrilo::btnMoveClick() {
  const std::vector<int> selected = SelectedRows();
  const QString current = lblProfilSti->text();
  const QString folder = AskTargetFolder(settings::value::LastMoveFolder,
                                         QStringLiteral("Move profiles to"), selected, current);
  if (folder.isEmpty()) return;
  const browser::TFileCommandTargets targets =
      browser::FileCommandTargets(m_model->List(), m_folder, selected, current);
  // A move never silently takes the place of the shown profile's namesake; a list asks.
  const browser::TFileOperationReport report = RunFileOperation(
      QStringLiteral("Moving profiles..."),
      targets.fromSelection ? browser::TReplacePolicy::Ask : browser::TReplacePolicy::Never,
      [&](const browser::TFileOperationHooks& hooks) {
        return browser::MoveFiles(targets.paths, folder, hooks);
      });
  // The rows are removed and the label is reset whatever the outcome. The label takes the shown
  // file's path as CurrentFileAfter derives it from the report, and it keeps the path when the
  // file did not move.
  const std::vector<int> gone = browser::RowsToRemove(targets);
  m_model->RemoveProfileRows(gone);
  const QString after = browser::CurrentFileAfter(current, report);
  lblProfilSti->setText(after);
  lblProfilSti->setToolTip(after);
  m_store.WriteString(settings::value::LastMoveFolder, folder);
  // Either a moved file or a removed row is enough to raise ProfilesChanged.
  if (report.AnyDone() || !gone.empty()) ProfilesChanged = true;
  if (const auto problems = report.Problems()) Message(*problems);
}

void TfrmKavrilo::btnDeleteClick() {
  const std::vector<int> selected = SelectedRows();
  const QString current = lblProfilSti->text();
  // DeleteCount combines the number of selected rows with the shown profile. Zero means there is
  // nothing to delete, which gets the same message that copy and move give.
  const int count = browser::DeleteCount(static_cast<int>(selected.size()), current);
  if (count == 0) {
    Message(browser::NoProfileSelectedMessage());
    return;
  }
  const browser::TChartMessage question = browser::DeleteQuestion(count);
  // The confirm seam answers when it is set; otherwise a Yes/No box asks, and any answer but Yes
  // leaves the files alone.
  const bool yes = m_dialogs.confirm ? m_dialogs.confirm(question)
                                     : QMessageBox::question(this, question.caption, question.text,
                                                             QMessageBox::Yes | QMessageBox::No) ==
                                           QMessageBox::Yes;
  if (!yes) return;
  const browser::TFileCommandTargets targets =
      browser::FileCommandTargets(m_model->List(), m_folder, selected, current);
  // Files go to the trash. The Never policy applies here because no file takes another's place.
  const browser::TFileOperationReport report =
      RunFileOperation(QStringLiteral("Deleting profiles..."), browser::TReplacePolicy::Never,
                       [&](const browser::TFileOperationHooks& hooks) {
                         return browser::TrashFiles(targets.paths, hooks);
                       });
  const std::vector<int> gone = browser::RowsToRemove(targets);
  // For a selection, repainting is suspended while rows are removed and a new row is chosen, so
  // the list does not flicker through states in between. The row to select is derived from the
  // lowest selected row and the rows left; a negative result means the list is empty, and the
  // chart is cleared.
  if (targets.fromSelection) {
    if (!gone.empty()) {
      lwProfiler->setUpdatesEnabled(false);
      m_model->RemoveProfileRows(gone);
      const int row = browser::RowToSelectAfterDelete(selected.front(), m_model->rowCount());
      if (row >= 0)
        DrawRowAsCurrent(row);
      else
        ShowEmptyProfile();
      lwProfiler->setUpdatesEnabled(true);
    }
  } else {
    // For the shown profile alone, the chart is cleared only when the report says the file no
    // longer exists, that is, when CurrentFileAfter returns an empty string.
    m_model->RemoveProfileRows(gone);
    if (browser::CurrentFileAfter(current, report).isEmpty()) ShowEmptyProfile();
  }
  if (report.AnyDone() || !gone.empty()) ProfilesChanged = true;
  if (const auto problems = report.Problems()) Message(*problems);
}

// Makes this row the only selected row and the current one, scrolls it into view and gives the
// list focus.
void TfrmKavrilo::DrawRowAsCurrent(int row) {
  const QModelIndex index = m_model->index(row, 0);
  lwProfiler->selectionModel()->select(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lwProfiler->setCurrentIndex(index);
  lwProfiler->scrollTo(index);
  lwProfiler->setFocus();
  // Drawn now rather than by the selection timer, so the chart never shows a deleted file.
  timDataTimer();
}

// The data timer is stopped first, so a pending redraw cannot draw a deleted file after the chart
// has been emptied. The label, info line, summary and readout line are then reset to match.
void TfrmKavrilo::ShowEmptyProfile() {
  timData.stop();
  m_composer->ShowEmpty();
  lblProfilSti->clear();
  lblProfilSti->setToolTip(QString());
  lblInfo->hide();
  ShowSummary();
  PlaceLine();
}

// A null image means the chart could not be rendered; the clipboard is left untouched and an error
// is shown.
void TfrmKavrilo::CopyToClipboard() {
  const QImage picture = chart::RenderToImage(NC->Chart());
  if (picture.isNull()) {
    Message({QStringLiteral("The chart could not be drawn."), QStringLiteral("Copy to Clipboard"),
             browser::TChartMessage::Icon::Error});
    return;
  }
  QApplication::clipboard()->setImage(picture);
}

// The dialog opens at the stored picture folder, or at the default picture folder. The proposed
// name is the shown profile's name without its last extension: "/p/roast.light.json" gives
// "roast.light", and an empty label proposes nothing.
void TfrmKavrilo::SaveChartAs() {
  const QString folder =
      m_store.ReadString(settings::value::PicSaveFolder, settings::DefaultPictureFolder());
  const QString proposed = QFileInfo(lblProfilSti->text()).completeBaseName();
  QString fileName;
  if (m_dialogs.savePicture) {
    fileName = m_dialogs.savePicture(folder, proposed);
  } else {
    QFileDialog FSD(this, QStringLiteral("Save to file"), folder);
    FSD.setAcceptMode(QFileDialog::AcceptSave);
    FSD.setNameFilters(kPictureFilters);
    FSD.setDefaultSuffix(QStringLiteral("jpg"));
    if (!proposed.isEmpty()) FSD.selectFile(proposed);
    // A name typed without extension gets the one of the chosen type.
    connect(&FSD, &QFileDialog::filterSelected, &FSD, [&FSD](const QString& filter) {
      const qsizetype dot = filter.indexOf(QStringLiteral("*."));
      if (dot >= 0) FSD.setDefaultSuffix(filter.mid(dot + 2).chopped(1));
    });
    if (FSD.exec() == QDialog::Accepted && !FSD.selectedFiles().isEmpty())
      fileName = FSD.selectedFiles().front();
  }
  if (fileName.isEmpty()) return;
  // The target name is checked before anything is drawn; on a problem its message is shown and no
  // file is written.
  if (const auto problem = profile::PictureTargetProblem(fileName)) {
    Message({*problem, QStringLiteral("Save to file"), browser::TChartMessage::Icon::Error});
    return;
  }
  const chart::ChartFileResult result = chart::SaveChart(fileName, NC->Chart());
  if (!result.Ok()) {
    Message({result.error, QStringLiteral("Save to file"), browser::TChartMessage::Icon::Error});
    return;
  }
  // The folder is stored only after a successful save, with a trailing slash.
  m_store.WriteString(settings::value::PicSaveFolder,
                      QFileInfo(fileName).absolutePath() + QLatin1Char('/'));
}

void TfrmKavrilo::PrintChart() {
  // Landscape is set before the print dialog opens, so the dialog shows it and the user can still
  // change it. When the dialog is cancelled, nothing is printed.
  QPrinter printer(QPrinter::HighResolution);
  chart::SetLandscape(printer);
  bool confirmed = false;
  if (m_dialogs.print) {
    confirmed = m_dialogs.print(printer);
  } else {
    QPrintDialog dialog(&printer, this);
    confirmed = dialog.exec() == QDialog::Accepted;
  }
  if (!confirmed) return;
  const chart::ChartFileResult result = chart::PrintChartPage(printer, NC->Chart());
  if (!result.Ok())
    Message({result.error, QStringLiteral("Print"), browser::TChartMessage::Icon::Error});
}

}  // namespace kavrilo::ui
