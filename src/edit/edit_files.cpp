/*
 * Applies edits to profile files and collects one TEditFileResult per file. SaveSingleEdit works
 * on a document the caller has already loaded and saves to its path only when ApplySingle reports
 * a change. EditProfileFiles loads each path, applies ApplyMulti and saves the file when something
 * changed. AnyWritten and EditProblems summarise the results: the first tells whether any file was
 * rewritten, and the second lists each failure's reason.
 */
#include "edit/edit_files.h"

#include <algorithm>

#include "profile/profile_file.h"

namespace kavrilo::edit {

using profile::TqsJSONobject;

TEditFileResult FailedEdit(const QString& path, const QString& reason) {
  TEditFileResult result;
  result.path = path;
  result.outcome = TEditOutcome::Failed;
  result.reason = reason;
  return result;
}

TEditFileResult SaveSingleEdit(TqsJSONobject& document, const QString& path,
                               const TEditFields& edited, const TEditOptions& options) {
  TEditFileResult result;
  result.path = path;
  result.changes = ApplySingle(document, edited, options);
  // The rating is read after the edit, so it reflects the new value even when the save fails.
  result.rating = profile::ReadRating(document);
  // Nothing changed: the outcome stays Unchanged and no file is written.
  if (!result.changes.Any()) return result;
  if (const auto reason = profile::SaveProfile(document, path)) {
    TEditFileResult failed = FailedEdit(path, *reason);
    // The document in memory is already changed, so the failed result still reports which fields
    // changed.
    failed.changes = result.changes;
    return failed;
  }
  result.outcome = TEditOutcome::Written;
  return result;
}

std::vector<TEditFileResult> EditProfileFiles(const QStringList& paths, const TMultiEdit& edit) {
  std::vector<TEditFileResult> results;
  results.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& path : paths) {
    profile::TLoadedProfile loaded = profile::LoadProfile(path);
    if (!loaded.Ok()) {
      // A load failure uses the loader's message as its reason; its changes stay all false.
      results.push_back(FailedEdit(path, loaded.message));
      continue;
    }
    TEditFileResult result;
    result.path = path;
    result.changes = ApplyMulti(*loaded.document, edit);
    result.rating = profile::ReadRating(*loaded.document);
    if (result.changes.Any()) {
      if (const auto reason = profile::SaveProfile(*loaded.document, path)) {
        // This failure result carries no changes or rating.
        results.push_back(FailedEdit(path, *reason));
        continue;
      }
      result.outcome = TEditOutcome::Written;
    }
    results.push_back(std::move(result));
  }
  return results;
}

bool AnyWritten(const std::vector<TEditFileResult>& results) {
  return std::any_of(results.begin(), results.end(),
                     [](const TEditFileResult& r) { return r.outcome == TEditOutcome::Written; });
}

std::optional<profile::TUserMessage> EditProblems(const std::vector<TEditFileResult>& results) {
  QStringList lines;
  for (const TEditFileResult& r : results)
    if (r.outcome == TEditOutcome::Failed) lines << r.reason;
  if (lines.isEmpty()) return std::nullopt;
  profile::TUserMessage message;
  message.caption = QStringLiteral("Edit roast profile");
  // One header line, then one line per failure reason.
  message.text = QStringLiteral("These profiles could not be changed:\n") + lines.join(u'\n');
  message.icon = profile::TUserMessage::Icon::Error;
  return message;
}

}  // namespace kavrilo::edit
