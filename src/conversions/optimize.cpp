/*
 * Turns the Optimize dialog's choice into what the batch needs: a check that may stop it, the
 * marker and destination folder for the new files, the files in processing order, and whether the
 * list must be read again.
 */
#include "conversions/optimize.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "profile/profile_routines.h"

namespace kavrilo::conversions {

std::optional<profile::TUserMessage> CheckOptimizeChoice(const TOptimizeChoice& choice,
                                                         int selectedCount) {
  // Only NewInFolder needs a folder; the other targets ignore choice.folder, so an empty folder is
  // refused only for it.
  if (choice.target == TOptimizeTarget::NewInFolder &&
      (choice.folder.isEmpty() || !QFileInfo(choice.folder).isDir()))
    return profile::TUserMessage{
        QStringLiteral("The specified destination folder %1 doesn't exist.").arg(choice.folder),
        QStringLiteral("Error"), profile::TUserMessage::Icon::Error};
  if (choice.onlySelected && selectedCount <= 0)
    return profile::TUserMessage{QStringLiteral("No roasting profile(s) selected."),
                                 QStringLiteral("Info"), profile::TUserMessage::Icon::Warning};
  return std::nullopt;
}

int OptimizeMarker(const TOptimizeChoice& choice) {
  if (choice.target == TOptimizeTarget::Replace) return profile::mkNone;
  return choice.rate == 1 ? profile::mkOneSample : profile::mkReduced;
}

QString OptimizeDestFolder(const TOptimizeChoice& choice) {
  return choice.target == TOptimizeTarget::NewInFolder ? choice.folder : QString();
}

QStringList OptimizeFiles(const TOptimizeChoice& choice, const QStringList& listNames,
                          const std::vector<int>& selectedRows) {
  if (!choice.onlySelected) return listNames;
  std::vector<int> rows = selectedRows;
  // Rows are taken from the highest down. Rows outside the list are dropped, while a row given
  // twice yields its name twice.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  QStringList names;
  for (int row : rows)
    if (row >= 0 && row < listNames.size()) names << listNames[row];
  return names;
}

bool OptimizeReloadsList(const TOptimizeChoice& choice, const QString& currentFolder) {
  switch (choice.target) {
    case TOptimizeTarget::Replace:
      return false;
    case TOptimizeTarget::NewInCurrentFolder:
      return true;
    case TOptimizeTarget::NewInFolder:
      // canonicalPath is empty for a folder that does not exist, so such a destination is never
      // reported as the current folder unless that one is missing too.
      return QDir(choice.folder).canonicalPath() == QDir(currentFolder).canonicalPath();
  }
  // Reached only for a target value outside the enumeration.
  return false;
}

}  // namespace kavrilo::conversions
