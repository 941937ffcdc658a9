// What the Optimize dialog's choices mean: the marker and destination of the new files, the
// files to convert and in which order, whether the list is read again, and the checks before
// any file is touched. Widget-free.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "profile/user_message.h"

namespace kavrilo::conversions {

enum class TOptimizeTarget { Replace, NewInCurrentFolder, NewInFolder };

struct TOptimizeChoice {
  int rate = 2;
  bool onlySelected = true;
  TOptimizeTarget target = TOptimizeTarget::NewInFolder;
  QString folder;  // for NewInFolder
};

// None when the batch may run, else the message that keeps the dialog open.
std::optional<profile::TUserMessage> CheckOptimizeChoice(const TOptimizeChoice& choice,
                                                         int selectedCount);
// Replace: no marker; else "-SA1" for 1 sample per second and "-KVR" for 2.
int OptimizeMarker(const TOptimizeChoice& choice);
QString OptimizeDestFolder(const TOptimizeChoice& choice);
// The selected entries from the last to the first, or every entry from the first.
QStringList OptimizeFiles(const TOptimizeChoice& choice, const QStringList& listNames,
                          const std::vector<int>& selectedRows);
// New files landed in the folder the list shows.
bool OptimizeReloadsList(const TOptimizeChoice& choice, const QString& currentFolder);

}  // namespace kavrilo::conversions
