// Copying, moving and deleting profile files for the main window's file commands: which
// files a command acts on, one result per file with the reason of a failure, and how the
// list, the path label and the selection follow from what really happened on disk.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "browser/profile_chart.h"
#include "profile/file_operations.h"

namespace kavrilo::browser {

class TProfileList;

// The files a command acts on: the selected rows' files in list order, or else the current
// profile (the one the path label names). Rows are list positions, -1 for a file that has no
// row (a current profile from another folder).
struct TFileCommandTargets {
  QStringList paths;
  std::vector<int> rows;
  bool fromSelection = false;
  bool Empty() const { return paths.isEmpty(); }
};
TFileCommandTargets FileCommandTargets(const TProfileList& list, const QString& folder,
                                       std::vector<int> selectedRows, const QString& currentFile);

enum class TFileCommand { Copy, Move, Delete };

using profile::TFileOperationHooks;
using profile::TReplaceAnswer;
using profile::TReplacePolicy;

enum class TFileOutcome {
  Done,        // copied, moved, or in the trash
  SameFile,    // source and target are one file, so there was nothing to do
  Kept,        // the user chose to keep the file at the target
  Failed,      // see the reason
  NotStarted,  // the user cancelled before this file
};

struct TFileResult {
  QString source;
  QString target;  // for a delete, where the file went in the trash
  TFileOutcome outcome = TFileOutcome::NotStarted;
  QString reason;
};

struct TFileOperationReport {
  TFileCommand command = TFileCommand::Copy;
  std::vector<TFileResult> results;
  bool cancelled = false;

  bool AnyDone() const;
  // Which files failed and why, and how many were left by a cancel; none when all went well
  // or the user only chose to keep files.
  std::optional<TChartMessage> Problems() const;
};

// Copies each file into folder under its own name. A replaced file is replaced only once
// the complete copy is written, so a failed copy leaves it as it was.
TFileOperationReport CopyFiles(const QStringList& sources, const QString& folder,
                               const TFileOperationHooks& hooks);
// Moves each file into folder under its own name; across file systems it copies and removes
// the original only after the copy is complete.
TFileOperationReport MoveFiles(const QStringList& sources, const QString& folder,
                               const TFileOperationHooks& hooks);
// Moves each file to the desktop trash, from which the user can restore it.
TFileOperationReport TrashFiles(const QStringList& paths, const TFileOperationHooks& hooks);

// The rows to take out of the list after a move or delete: those whose file is no longer in
// the list's folder, descending so that they can be removed one by one. A failed or kept
// file keeps its row.
std::vector<int> RowsToRemove(const TFileCommandTargets& targets);

// The path label after a move or delete: where the current file went when it moved, empty
// when it went to the trash, else unchanged.
QString CurrentFileAfter(const QString& currentFile, const TFileOperationReport& report);

// After rows were deleted: the row to select, draw and scroll to, given the position of the
// first selected row before and the rows left; -1 when the list is empty.
int RowToSelectAfterDelete(int firstSelectedRow, int rowsLeft);

// The messages of the commands.
TChartMessage NoProfileSelectedMessage();
// Count of files a delete acts on: the selected rows, else 1 when a profile is shown.
int DeleteCount(int selectedRows, const QString& currentFile);
TChartMessage DeleteQuestion(int count);
QString ReplaceQuestion(const QString& target);

}  // namespace kavrilo::browser
