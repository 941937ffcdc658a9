#include "edit/edit_files.h"

#include <QFile>
#include <QFileInfo>

#include "profile/json.h"

namespace kavrilo::edit {

using profile::TqsJSONobject;

namespace {

std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Empty when the document is on disk at path.
QString SaveProfileDocument(const TqsJSONobject& document, const QString& path) {
  try {
    json::SaveJsonFile(&document, NativePath(path));
  } catch (const json::EJsonFileError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

TEditFileResult Failed(const QString& path, const QString& reason) {
  TEditFileResult result;
  result.path = path;
  result.outcome = TEditOutcome::Failed;
  result.reason = reason;
  return result;
}

}  // namespace

TLoadedProfile LoadProfileForEdit(const QString& path) {
  TLoadedProfile loaded;
  if (!QFileInfo::exists(path)) {
    loaded.problem = QStringLiteral("The file does not exist.");
    return loaded;
  }
  json::JsonPtr value;
  try {
    value = json::LoadJsonFile(NativePath(path));
  } catch (const std::exception& e) {
    loaded.problem = QString::fromStdString(e.what());
    return loaded;
  }
  if (!value || value->KindCode() != json::jsObject ||
      !profile::IsProfile(*static_cast<TqsJSONobject*>(value.get()))) {
    loaded.problem = QStringLiteral("The file is not a roast profile.");
    return loaded;
  }
  loaded.document.reset(static_cast<TqsJSONobject*>(value.release()));
  return loaded;
}

TEditFileResult SaveSingleEdit(TqsJSONobject& document, const QString& path,
                               const TEditFields& edited, const TEditOptions& options) {
  TEditFileResult result;
  result.path = path;
  result.changes = ApplySingle(document, edited, options);
  result.rating = profile::ReadRating(document);
  if (!result.changes.Any()) return result;
  if (QString reason = SaveProfileDocument(document, path); !reason.isEmpty()) {
    TEditFileResult failed = Failed(path, reason);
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
    TLoadedProfile loaded = LoadProfileForEdit(path);
    if (!loaded.document) {
      results.push_back(Failed(path, loaded.problem));
      continue;
    }
    TEditFileResult result;
    result.path = path;
    result.changes = ApplyMulti(*loaded.document, edit);
    result.rating = profile::ReadRating(*loaded.document);
    if (result.changes.Any()) {
      if (QString reason = SaveProfileDocument(*loaded.document, path); !reason.isEmpty()) {
        results.push_back(Failed(path, reason));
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
    if (r.outcome == TEditOutcome::Failed)
      lines << QStringLiteral("%1: %2").arg(QFileInfo(r.path).fileName(), r.reason);
  if (lines.isEmpty()) return std::nullopt;
  profile::TUserMessage message;
  message.caption = QStringLiteral("Edit roast profile");
  message.text = QStringLiteral("These profiles could not be changed:\n") + lines.join(u'\n');
  message.icon = profile::TUserMessage::Icon::Error;
  return message;
}

}  // namespace kavrilo::edit
