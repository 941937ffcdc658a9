// kavrilo-cli check-update: the update check of the window, without the prompt.
#include <QCoreApplication>
#include <QDir>

#include "browser/main_window_state.h"
#include "cli/cli_commands.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"
#include "update/update_check.h"

namespace kavrilo::cli {

namespace {
// Printed for the help request and again after any rejected argument.
const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli check-update [--url URL] [--current VERSION] [--cacert FILE] "
    "[--download]");
}  // namespace

// Returns 0 for help, for no update, for a newer version without --download, and for a verified
// download. Returns 2 for a bad argument. Returns 1 for every other failure, including when the
// output cannot be written.
int RunCheckUpdate(const QStringList& args) {
  if (HelpAsked(args, "check-update", kUsage)) return 0;
  QString url, current, caFile;
  bool urlGiven = false, caGiven = false, download = false;
  // A flag that takes a value only matches when another argument follows it, so a trailing "--url"
  // falls to the else branch and is rejected as unexpected.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == u"--url" && hasValue) {
      url = args[++i];
      urlGiven = true;
    } else if (a == u"--current" && hasValue) {
      current = args[++i];
    } else if (a == u"--cacert" && hasValue) {
      caFile = args[++i];
      caGiven = true;
    } else if (a == u"--download") {
      download = true;
    } else {
      PrintError(QStringLiteral("check-update: unexpected argument \"%1\"").arg(a));
      PrintError(kUsage);
      return 2;
    }
  }
  // The settings store is opened only for values missing from the command line. An explicitly
  // empty --url still counts as given, so it is not replaced from the store and then fails the
  // empty check below.
  if (!urlGiven || !caGiven) {
    const settings::TSettingsStore store(settings::TSettingsStore::UserStorePath());
    if (!urlGiven) url = store.ReadString(settings::value::VersionUrl, QString()).trimmed();
    if (!caGiven) caFile = store.ReadString(settings::value::CaFile, QString()).trimmed();
  }
  if (url.isEmpty()) {
    PrintError(QStringLiteral("cannot check: no version page address (Update/VersionUrl)"));
    return 1;
  }
  // An empty or absent --current compares against the program's own version.
  if (current.isEmpty()) current = update::OwnVersion();

  // The same options, and so the same CA file, serve both the page read and the installer
  // download.
  const update::TCheckOptions options{caFile, nullptr};
  const update::TVersionCheck check = update::ReadVersionPage(url, options);
  if (!check.read) {
    PrintError(QStringLiteral("cannot check: %1").arg(check.error));
    return 1;
  }
  // A page that was read but names no version is treated as a failure, not as "no update".
  if (check.page.version.isEmpty()) {
    PrintError(QStringLiteral("cannot check: the page carries no version"));
    return 1;
  }
  if (!update::IsNewerVersion(current, check.page.version))
    return WriteOutput(QStringLiteral("no update\n")) ? 0 : 1;
  // The "newer" line is written before any download starts, so it stays on stdout even when the
  // download later fails.
  if (!WriteOutput(QStringLiteral("newer: %1\n").arg(check.page.version))) return 1;
  if (!download) return 0;

  const update::TInstallerDownload fetched =
      update::DownloadInstaller(check, browser::ProgramDataFolder(), options);
  switch (fetched.outcome) {
    case update::TInstallerDownload::Outcome::Verified:
      return WriteOutput(
                 QStringLiteral("verified %1\n").arg(QDir::toNativeSeparators(fetched.path)))
                 ? 0
                 : 1;
    // The rejection reason goes to stdout, and the exit code is 1 whether or not that write
    // succeeds.
    case update::TInstallerDownload::Outcome::Rejected:
      WriteOutput(QStringLiteral("rejected: %1\n").arg(fetched.reason));
      return 1;
    // Failed falls through to the shared error after the switch, and so does any outcome value not
    // handled above.
    case update::TInstallerDownload::Outcome::Failed:
      break;
  }
  PrintError(QStringLiteral("download failed: %1").arg(fetched.reason));
  return 1;
}

}  // namespace kavrilo::cli
