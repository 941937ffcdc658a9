/*
 * Imports recordings from a source folder into a destination folder through ImportRecordings. For
 * each result it prints a line for imported, already present and non-profile files, sends failure
 * reasons to stderr, and appends the report summary. Exit code 2 means bad arguments, and 1 means
 * a missing folder, a folder problem, an output failure or a report that is not Ok.
 */
#include <QDir>

#include "browser/profile_import.h"
#include "cli/cli_commands.h"

namespace kavrilo::cli {

namespace {
const QString kUsage = QStringLiteral("usage: kavrilo-cli import SOURCE DEST");

QString NameOf(const QString& path) {
  return QFileInfo(path).fileName();
}
}  // namespace

int RunImport(const QStringList& args) {
  if (HelpAsked(args, "import", kUsage)) return 0;
  // Exactly two positional arguments are required, and neither may start with "--".
  if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
      args[1].startsWith(QLatin1String("--"))) {
    PrintError(kUsage);
    return 2;
  }
  if (!FolderToReadExists(args[0]) || !FolderToReadExists(args[1])) return 1;
  const browser::TImportReport report = browser::ImportRecordings(args[0], args[1]);
  // A folder problem ends the command before any result line is printed.
  if (!report.folderProblem.isEmpty()) {
    PrintError(report.folderProblem);
    return 1;
  }
  QString lines;
  for (const browser::TImportResult& r : report.results) {
    switch (r.outcome) {
      case browser::TImportOutcome::Imported:
        lines += QStringLiteral("imported %1 -> %2\n").arg(NameOf(r.source), NameOf(r.target));
        break;
      case browser::TImportOutcome::AlreadyThere:
        lines += QStringLiteral("already there %1 -> %2\n").arg(NameOf(r.source), NameOf(r.target));
        break;
      case browser::TImportOutcome::NotAProfile:
        lines += QStringLiteral("not a profile %1\n").arg(NameOf(r.source));
        break;
      case browser::TImportOutcome::Failed:
        PrintError(r.reason);
        break;
      // Results that never started print nothing.
      case browser::TImportOutcome::NotStarted:
        break;
    }
  }
  // The lines and the summary go out in one write. The exit code is 1 if the report is not Ok,
  // even when the write succeeded.
  if (!WriteOutput(lines + report.Summary() + u'\n')) return 1;
  return report.Ok() ? 0 : 1;
}

}  // namespace kavrilo::cli
