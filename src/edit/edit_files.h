// The edit command on files: a profile is read, changed and written back in place only when
// something changed, through a temporary file so a failed write leaves the old file whole.
// Every file gets one result; a failure names the file and the reason, and the others of a
// multi-edit go on.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "edit/edit_fields.h"
#include "profile/user_message.h"

namespace kavrilo::edit {

enum class TEditOutcome { Unchanged, Written, Failed };

struct TEditFileResult {
  QString path;
  TEditOutcome outcome = TEditOutcome::Unchanged;
  QString reason;  // of a failure, naming the file
  TEditChanges changes;
  int rating = 0;  // as the file holds it afterwards
};

// Applies the single-profile fields to a document read from path (profile::LoadProfile) and
// saves it there when anything changed.
TEditFileResult SaveSingleEdit(profile::TqsJSONobject& document, const QString& path,
                               const TEditFields& edited, const TEditOptions& options);

// Reads, changes and saves each file in order.
std::vector<TEditFileResult> EditProfileFiles(const QStringList& paths, const TMultiEdit& edit);

// Whether any file was rewritten, so that the analysis gathers its data again.
bool AnyWritten(const std::vector<TEditFileResult>& results);

// A failed file's result: why it could not be read or written.
TEditFileResult FailedEdit(const QString& path, const QString& reason);

// One line per failed file with its reason; none when every file was handled.
std::optional<profile::TUserMessage> EditProblems(const std::vector<TEditFileResult>& results);

}  // namespace kavrilo::edit
