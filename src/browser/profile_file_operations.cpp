/*
 * Carries out the main window's copy, move and trash commands and works out what follows from
 * them. FileCommandTargets picks the paths and their list rows. CopyFiles and MoveFiles share the
 * CopyOrMove loop and differ only in the per-file step (CopyOne or MoveOne), while TrashFiles has
 * its own loop of the same shape; each returns one TFileResult per path, in order. The hooks
 * report progress, where a false answer cancels, and decide whether to replace a file. Afterwards,
 * Problems builds the warning, and RowsToRemove and CurrentFileAfter look at the disk so that the
 * list and path label match what really happened.
 */
#include "browser/profile_file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "browser/profile_list.h"

namespace kavrilo::browser {

namespace {

QString FileName(const QString& path) {
  return QFileInfo(path).fileName();
}

QString TargetIn(const QString& folder, const QString& source) {
  return QDir(folder).filePath(FileName(source));
}

// canonicalFilePath is empty for a file that does not exist, so a missing target never counts as
// the source; links and other spellings of the same folder resolve to one path.
bool SameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

const QString kMissing = QStringLiteral("The file does not exist.");

// Writes a copy through a temporary file beside the target, so that an existing target is
// replaced only by a complete copy. Returns the reason of a failure, empty on success.
QString CopyOne(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return QStringLiteral("It could not be read: %1").arg(in.errorString());
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return QStringLiteral("It could not be written to %1: %2")
        .arg(QFileInfo(target).path(), out.errorString());
  while (!in.atEnd()) {
    // Copies in chunks of 1 << 16 = 65536 bytes rather than reading the whole profile at once.
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      // Discarding the save file leaves an existing target exactly as it was.
      out.cancelWriting();
      return QStringLiteral("It could not be read: %1").arg(in.errorString());
    }
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return QStringLiteral("It could not be written to %1: %2")
          .arg(QFileInfo(target).path(), out.errorString());
    }
  }
  // Only the commit puts the written copy in the target's place; until then an existing target is
  // untouched.
  if (!out.commit())
    return QStringLiteral("It could not be written to %1: %2")
        .arg(QFileInfo(target).path(), out.errorString());
  // The copy is the same profile: keep who may read it.
  QFile::setPermissions(target, QFile::permissions(source));
  return {};
}

QString MoveOne(const QString& source, const QString& target) {
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing; an existing target
  // here has already been agreed to be replaced by the loop.
  std::filesystem::rename(FsPath(source), FsPath(target), ec);
  if (!ec) return {};
  // Only a cross-device error falls back to copy and remove; every other error is reported with
  // the system's message.
  if (ec != std::errc::cross_device_link)
    return QStringLiteral("It could not be moved to %1: %2")
        .arg(QFileInfo(target).path(), QString::fromLocal8Bit(ec.message().c_str()));
  // Another file system: the original goes only once the copy is complete.
  const QString copyFailure = CopyOne(source, target);
  if (!copyFailure.isEmpty()) return copyFailure;
  QFile original(source);
  // If the remove fails, both files exist; the result is Failed, and because the source is still
  // there RowsToRemove keeps its row.
  if (!original.remove())
    return QStringLiteral("It was copied to %1, but the original could not be removed: %2")
        .arg(QFileInfo(target).path(), original.errorString());
  return {};
}

using TOneFile = std::function<QString(const QString& source, const QString& target)>;

// The loop that copy and move share: progress, same-file and replace decisions, one result
// per file.
TFileOperationReport CopyOrMove(TFileCommand command, const QStringList& sources,
                                const QString& folder, const TFileOperationHooks& hooks,
                                const TOneFile& one) {
  TFileOperationReport report;
  report.command = command;
  // A local copy, so a YesToAll answer switches to Always for the rest of this call only and never
  // changes the caller's hooks.
  TReplacePolicy replace = hooks.replace;
  const int total = static_cast<int>(sources.size());
  for (int i = 0; i < total; ++i) {
    TFileResult result;
    result.source = sources[i];
    result.target = TargetIn(folder, sources[i]);
    // progress(i, total) is asked before file i. Once it says no, this and every later file is
    // pushed with the default NotStarted outcome, which Problems counts as not done.
    if (report.cancelled || (hooks.progress && !hooks.progress(i, total))) {
      report.cancelled = true;
      report.results.push_back(result);
      continue;
    }
    // A missing source is checked first, so it fails even when a file of that name sits in the
    // folder.
    if (!QFileInfo::exists(result.source)) {
      result.outcome = TFileOutcome::Failed;
      result.reason = kMissing;
    } else if (SameFile(result.source, result.target)) {
      result.outcome = TFileOutcome::SameFile;
    } else {
      bool go = true;
      if (QFileInfo::exists(result.target)) {
        // No is the answer under Never, and also under Ask when no askReplace hook is set.
        TReplaceAnswer answer = TReplaceAnswer::No;
        if (replace == TReplacePolicy::Always)
          answer = TReplaceAnswer::Yes;
        else if (replace == TReplacePolicy::Ask && hooks.askReplace)
          answer = hooks.askReplace(result.target);
        if (answer == TReplaceAnswer::YesToAll) replace = TReplacePolicy::Always;
        // Cancel leaves this file NotStarted and sets cancelled, so every later iteration skips
        // its file.
        if (answer == TReplaceAnswer::Cancel) {
          report.cancelled = true;
          report.results.push_back(result);
          continue;
        }
        go = answer == TReplaceAnswer::Yes || answer == TReplaceAnswer::YesToAll;
        if (!go) {
          // Under Never a taken name is a failure with a reason; under Ask, answering No gives
          // Kept, which Problems does not report. For example, Ask without a hook gives Kept.
          if (replace == TReplacePolicy::Never) {
            result.outcome = TFileOutcome::Failed;
            result.reason = QStringLiteral("A file of that name is in %1 already.")
                                .arg(QFileInfo(result.target).path());
          } else {
            result.outcome = TFileOutcome::Kept;
          }
        }
      }
      if (go) {
        // The per-file step returns an empty reason on success, so the outcome follows from the
        // reason alone.
        result.reason = one(result.source, result.target);
        result.outcome = result.reason.isEmpty() ? TFileOutcome::Done : TFileOutcome::Failed;
      }
    }
    report.results.push_back(result);
  }
  // The closing progress(total, total) is sent only when the run was not cancelled.
  if (hooks.progress && !report.cancelled) hooks.progress(total, total);
  return report;
}

QString Verb(TFileCommand command) {
  switch (command) {
    case TFileCommand::Copy:
      return QStringLiteral("copied");
    case TFileCommand::Move:
      return QStringLiteral("moved");
    default:
      return QStringLiteral("deleted");
  }
}

QString Title(TFileCommand command) {
  switch (command) {
    case TFileCommand::Copy:
      return QStringLiteral("Copy profiles");
    case TFileCommand::Move:
      return QStringLiteral("Move profiles");
    default:
      return QStringLiteral("Delete profiles");
  }
}

}  // namespace

TFileCommandTargets FileCommandTargets(const TProfileList& list, const QString& folder,
                                       std::vector<int> selectedRows, const QString& currentFile) {
  TFileCommandTargets targets;
  // Sorted and deduplicated, so the paths follow list order and a row selected twice is acted on
  // once; rows outside the list are dropped below.
  std::sort(selectedRows.begin(), selectedRows.end());
  selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
  for (int row : selectedRows) {
    if (row < 0 || row >= list.RowCount()) continue;
    targets.paths.append(QDir(folder).filePath(list.Row(row).Text(colFileName)));
    targets.rows.push_back(row);
  }
  // True only when at least one selected row was valid; otherwise the current profile, if any, is
  // the single target.
  targets.fromSelection = !targets.paths.isEmpty();
  if (!targets.fromSelection && !currentFile.isEmpty()) {
    targets.paths.append(currentFile);
    int row = -1;
    const QFileInfo current(currentFile);
    // The current file gets a row only when it lives in the list's own folder; a profile shown
    // from elsewhere keeps -1.
    if (QFileInfo(current.path()) == QFileInfo(folder))
      row = list.FindRow(current.fileName(), false);
    targets.rows.push_back(row);
  }
  return targets;
}

TFileOperationReport CopyFiles(const QStringList& sources, const QString& folder,
                               const TFileOperationHooks& hooks) {
  return CopyOrMove(TFileCommand::Copy, sources, folder, hooks, CopyOne);
}

TFileOperationReport MoveFiles(const QStringList& sources, const QString& folder,
                               const TFileOperationHooks& hooks) {
  return CopyOrMove(TFileCommand::Move, sources, folder, hooks, MoveOne);
}

TFileOperationReport TrashFiles(const QStringList& paths, const TFileOperationHooks& hooks) {
  TFileOperationReport report;
  report.command = TFileCommand::Delete;
  // Without its data folder, the trash of this Qt version puts files under the working
  // directory instead of failing.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const int total = static_cast<int>(paths.size());
  for (int i = 0; i < total; ++i) {
    TFileResult result;
    result.source = paths[i];
    // Same cancel scheme as CopyOrMove: files after a refused progress call stay NotStarted.
    if (report.cancelled || (hooks.progress && !hooks.progress(i, total))) {
      report.cancelled = true;
      report.results.push_back(result);
      continue;
    }
    QFile file(result.source);
    if (!file.exists()) {
      result.outcome = TFileOutcome::Failed;
      result.reason = kMissing;
    } else if (file.moveToTrash() && !QFileInfo::exists(result.source)) {
      result.outcome = TFileOutcome::Done;
      // After moveToTrash, QFile's file name is the file's new path in the trash.
      result.target = file.fileName();
    } else {
      result.outcome = TFileOutcome::Failed;
      result.reason =
          QStringLiteral("It could not be moved to the trash: %1").arg(file.errorString());
    }
    report.results.push_back(result);
  }
  if (hooks.progress && !report.cancelled) hooks.progress(total, total);
  return report;
}

bool TFileOperationReport::AnyDone() const {
  return std::any_of(results.begin(), results.end(),
                     [](const TFileResult& r) { return r.outcome == TFileOutcome::Done; });
}

std::optional<TChartMessage> TFileOperationReport::Problems() const {
  QStringList lines;
  int notStarted = 0;
  for (const TFileResult& r : results) {
    // Only Failed results get a line; SameFile and Kept are treated as fine.
    if (r.outcome == TFileOutcome::Failed)
      lines.append(FileName(r.source) + QStringLiteral(": ") + r.reason);
    if (r.outcome == TFileOutcome::NotStarted) ++notStarted;
  }
  if (lines.isEmpty() && notStarted == 0) return std::nullopt;
  QString text;
  // With 2 failures out of 5 copies, the first line reads "2 of 5 profile(s) could not be
  // copied:", followed by one "name: reason" line per failure.
  if (!lines.isEmpty())
    text = QStringLiteral("%1 of %2 profile(s) could not be %3:\n")
               .arg(lines.size())
               .arg(results.size())
               .arg(Verb(command)) +
           lines.join(QLatin1Char('\n'));
  if (notStarted > 0) {
    if (!text.isEmpty()) text += QStringLiteral("\n\n");
    text += QStringLiteral("The operation was cancelled; %1 profile(s) were not %2.")
                .arg(notStarted)
                .arg(Verb(command));
  }
  // Both failures and a cancel are shown with a warning icon.
  return TChartMessage{text, Title(command), TChartMessage::Icon::Warning};
}

std::vector<int> RowsToRemove(const TFileCommandTargets& targets) {
  std::vector<int> rows;
  // paths and rows are parallel, as FileCommandTargets builds them, so rows[i] is the row of
  // paths[i].
  for (qsizetype i = 0; i < targets.paths.size(); ++i) {
    const int row = targets.rows[static_cast<std::size_t>(i)];
    // Decided by the disk, not by the report: a row goes only when its file has left the folder,
    // so failed, kept or same-file entries stay, and files without a row (-1) are ignored.
    if (row >= 0 && !QFileInfo::exists(targets.paths[i])) rows.push_back(row);
  }
  // Descending order means removing one row never shifts the index of a row still to be removed.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QString CurrentFileAfter(const QString& currentFile, const TFileOperationReport& report) {
  for (const TFileResult& r : report.results) {
    if (r.outcome != TFileOutcome::Done || r.source != currentFile) continue;
    // Only a Move gives a new path, its target; with any other command, a Done result for the
    // current file clears the label.
    return report.command == TFileCommand::Move ? r.target : QString();
  }
  return currentFile;
}

int RowToSelectAfterDelete(int firstSelectedRow, int rowsLeft) {
  if (rowsLeft <= 0 || firstSelectedRow < 0) return -1;
  // With the first selected row at 7 and 5 rows left, row 4 (the last) is selected; with the first
  // at 2, row 2 is selected.
  return std::min(firstSelectedRow, rowsLeft - 1);
}

TChartMessage NoProfileSelectedMessage() {
  return {QStringLiteral("Please select a roasting profile first."),
          QStringLiteral("No roasting profile(s) selected."), TChartMessage::Icon::Warning};
}

int DeleteCount(int selectedRows, const QString& currentFile) {
  if (selectedRows > 0) return selectedRows;
  // The selection wins; without one, a delete acts on the shown profile, if there is one.
  return currentFile.isEmpty() ? 0 : 1;
}

TChartMessage DeleteQuestion(int count) {
  return {QStringLiteral("Are you sure you want to delete %1 selected profile(s)?").arg(count),
          QStringLiteral("Delete profiles"), TChartMessage::Icon::Information};
}

QString ReplaceQuestion(const QString& target) {
  // The folder is shown with native separators, so on Windows it reads with backslashes.
  return QStringLiteral("%1 already contains a profile named \"%2\".\n\nDo you want to replace it?")
      .arg(QDir::toNativeSeparators(QFileInfo(target).path()), QFileInfo(target).fileName());
}

}  // namespace kavrilo::browser
