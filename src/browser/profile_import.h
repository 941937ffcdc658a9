// Importing recordings from the roaster's recording software, which names each roast file by
// the roast's id, mostly without an extension: every file of the recorder's folder that holds
// a roast profile is copied, byte for byte, into a profile folder under a readable name,
// unless that folder has the roast already. Shared by the main window and kavrilo-cli.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "profile/file_operations.h"
#include "profile/user_message.h"

namespace kavrilo::browser {

// Longest name, in bytes of UTF-8, that an import gives a file ("yyyy-MM-dd hhmm NAME.json").
inline constexpr int kImportNameMaxBytes = 120;

// The file name of an imported roast: its local start, then title (made safe for file
// names: "/", "\", ":", "*", "?", """, "<", ">", "|" and control characters become "_"),
// " (copy)" when copy > 1, and ".json"; the title is cut (never inside a character) so the
// whole name stays within kImportNameMaxBytes.
QString ImportFileName(const QDateTime& start, const QString& title, int copy = 1);

enum class TImportOutcome {
  Imported,      // copied under a new name
  AlreadyThere,  // the folder holds this roast (same uid or guid, or the same bytes)
  NotAProfile,   // anything else: pictures, settings, broken or foreign JSON, pipes
  Failed,        // could not be read or written: see the reason
  NotStarted,    // the user cancelled before this file
};

struct TImportResult {
  QString source;  // the file in the recorder's folder
  QString target;  // Imported: the new file; AlreadyThere: the file that holds the roast
  TImportOutcome outcome = TImportOutcome::NotStarted;
  QString reason;  // Failed: why, naming the file
};

struct TImportReport {
  std::vector<TImportResult> results;  // one per file of the recorder's folder, by name
  QString folderProblem;               // a folder could not be read: nothing was done
  bool cancelled = false;

  int Count(TImportOutcome outcome) const;
  // "N imported, M already there, K not roast profiles".
  QString Summary() const;
  // The one message that ends an import: the summary, then what failed and what a cancel
  // left undone.
  profile::TUserMessage Message() const;
  // Nothing failed to be read or written.
  bool Ok() const;
};

// Imports every file of sourceFolder (in name order; folders inside it are passed over) into
// destFolder. hooks.progress is called before each file read, those of destFolder that are
// looked through first included; a false answer cancels the rest.
TImportReport ImportRecordings(const QString& sourceFolder, const QString& destFolder,
                               const profile::TFileOperationHooks& hooks = {});

}  // namespace kavrilo::browser
