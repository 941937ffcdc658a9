/*
 * Runs one file exchange with a server without a window. The server settings and speed are read
 * from the user settings store, then command-line options override them field by field. The upload
 * and download folders must both be given and exist, and a server must be configured. While
 * RunExchange runs, a hook writes one line per file result, and the final status is written at the
 * end. Exit code 2 means a usage error; 1 means a missing folder, no server, an output write
 * failure, a failed run or a cancelled run.
 */
#include <QDir>

#include "browser/main_window_state.h"
#include "cli/cli_commands.h"
#include "exchange/exchange_run.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::cli {

namespace {
const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli exchange --upload-from DIR --download-to DIR [--all] [--speed 1..10] "
    "[--host H] [--port P] [--user U] [--folder F] [--passive] [--tls try|required]");

// Returns nullopt for text that is not a number or lies outside [low, high]. For example,
// NumberIn("0", 1, 10) is empty.
std::optional<int> NumberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}
}  // namespace

int RunExchange(const QStringList& args) {
  if (HelpAsked(args, "exchange", kUsage)) return 0;
  settings::TSettingsStore store(settings::TSettingsStore::UserStorePath());
  exchange::TExchangeServer server = exchange::ReadExchangeServer(store);
  exchange::TExchangeRequest request;
  request.dataFolder = browser::ProgramDataFolder();
  // A stored speed outside 1..10 is clamped, so a stored 0 becomes 1. --speed can still override
  // it.
  request.speed = std::clamp(store.ReadInteger(settings::value::ExchangeSpeed), 1, 10);
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    std::optional<int> number;
    if (a == QLatin1String("--upload-from") && hasValue) {
      request.uploadFolder = args[++i];
    } else if (a == QLatin1String("--download-to") && hasValue) {
      request.downloadFolder = args[++i];
    } else if (a == QLatin1String("--all")) {
      request.all = true;
    } else if (a == QLatin1String("--speed") && hasValue && (number = NumberIn(args[++i], 1, 10))) {
      request.speed = *number;
    } else if (a == QLatin1String("--host") && hasValue) {
      server.host = args[++i];
    } else if (a == QLatin1String("--port") && hasValue &&
               (number = NumberIn(args[++i], 1, 65535))) {
      server.port = *number;
    } else if (a == QLatin1String("--user") && hasValue) {
      server.user = args[++i];
    } else if (a == QLatin1String("--folder") && hasValue) {
      server.folder = args[++i];
    } else if (a == QLatin1String("--passive")) {
      server.passive = true;
    } else if (a == QLatin1String("--tls") && hasValue && args[i + 1] != QLatin1String("none") &&
               exchange::ParseTls(args[i + 1])) {
      server.tls = *exchange::ParseTls(args[++i]);
    } else {
      PrintError(kUsage);
      return 2;
    }
  }
  if (request.uploadFolder.isEmpty() || request.downloadFolder.isEmpty()) {
    PrintError(kUsage);
    return 2;
  }
  // A missing folder ends the command with 1; this function prints no message of its own for it.
  if (!FolderToReadExists(request.uploadFolder) || !FolderToReadExists(request.downloadFolder))
    return 1;
  if (!server.Configured()) {
    PrintError(
        QStringLiteral("no exchange server: give --host or set Host in section Exchange of %1")
            .arg(store.FileName()));
    return 1;
  }
  bool written = true;
  exchange::TExchangeHooks hooks;
  // WriteOutput is called first, so later lines are still written after a failed write, while
  // written stays false once it turns false.
  hooks.fileResult = [&](const exchange::TExchangeFileResult& r) {
    written = WriteOutput(r.Line() + u'\n') && written;
  };
  const exchange::TExchangeResult result = exchange::RunExchange(server, request, store, hooks);
  QString status = result.statusText;
  // Carriage returns in the status become line breaks, so multi-line status text prints one line
  // per part.
  status.replace(u'\r', u'\n');
  written = WriteOutput(status + u'\n') && written;
  return written && !result.Failed() && !result.cancelled ? 0 : 1;
}

}  // namespace kavrilo::cli
