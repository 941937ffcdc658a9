// kavrilo-cli: the program's headless commands, for scripts, tests and a look at a profile
// without the window.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>

#include "cli/cli_commands.h"

namespace kavrilo::cli {

// Each message goes to standard error after the program name; Qt::endl also flushes the stream.
void PrintError(const QString& message) {
  QTextStream err(stderr);
  err << "kavrilo-cli: " << message << Qt::endl;
}

// For folders a command reads from: a missing folder is reported by name and the caller gets
// false.
bool FolderToReadExists(const QString& folder) {
  if (QDir(folder).exists()) return true;
  PrintError(QStringLiteral("%1: no such folder").arg(folder));
  return false;
}

// An empty outDir means none was given and passes; only a named folder that does not exist is
// reported.
bool OutDirExists(const QString& outDir) {
  if (outDir.isEmpty() || QDir(outDir).exists()) return true;
  PrintError(QStringLiteral("the folder \"%1\" does not exist").arg(outDir));
  return false;
}

// Writes the raw bytes to stdout with C stdio and flushes at once, so a closed pipe or a full disk
// shows up here and not unnoticed at exit. errno is cleared first so that a stale value is not
// reported, and EIO is named when the failure set none.
bool WriteOutput(std::string_view bytes) {
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return true;
  const int error = errno != 0 ? errno : EIO;
  PrintError(QStringLiteral("cannot write to standard output: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(error))));
  return false;
}

// Qt text is sent as UTF-8 whatever the locale's encoding.
bool WriteOutput(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return WriteOutput(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

namespace {

// The command table holds each command's name, usage line, summary and entry point; a true fifth
// member (chart only) asks for a GUI application. main matches argv[1] against the names,
// PrintHelp lists the commands in this order, and HelpAsked prints the summary of the one named.
const TCommand kCommands[] = {
    {"rewrite", "rewrite IN [OUT]",
     "read any JSON text and write it back compactly, to OUT or standard output", RunRewrite},
    {"info", "info [--json] [--fahrenheit] [--oz] FILE",
     "show a profile's fields and derived figures", RunInfo},
    {"list", "list [OPTIONS] FOLDER",
     "list a folder's profiles as the main window does; options --sort COLUMN, "
     "--descending, --ignore-data-secs N, --weight-unit g|oz",
     RunList},
    {"chart",
     "chart [--fahrenheit] [--oz] [--full-ror] [--drum] [--crack-ends] [--width W] [--height H] "
     "[--as-shown] [--x-range m:ss-m:ss] [--align charge|yellowing|first-crack] "
     "[--ror-smoothing SECONDS] [--layout-json] -o OUT FILE [FILE...]",
     "draw profiles as the main window does and save the picture (.emf .bmp .png .svg .pdf, "
     "else JPEG)",
     RunChart, true},
    {"resample", "resample --rate 1|2 [--replace | --out-dir DIR] FILE...",
     "change profiles to 1 or 2 samples per second, as new \"-SA1\"/\"-KVR\" files or in place",
     RunResample},
    {"repair", "repair [--evenly | --at-start] [--out-dir DIR] FILE",
     "put a profile's missing samples back (by default the way the program proposes) as a "
     "\"-KVO\" file",
     RunRepair},
    {"actions", "actions [--unit C|F] [--ignore-settings-of N] FILE",
     "list a profile's actions as the list of actions shows them, one tab-separated row each",
     RunActions},
    {"playback", "playback [--out-dir DIR] [--actions ROWS.tsv] [--preheat N] FILE",
     "make the \"-KVP\" playback profile from the profile's actions or from edited rows "
     "(preheat in °C)",
     RunPlayback},
    {"edit", "edit [OPTIONS] FILE...",
     "change profile fields as the edit dialog does; --roast-master NAME, --brewing-method NAME, "
     "--rating N for any number of files; for one file also --name, --roast-number, "
     "--weight-green G, --weight-roasted G, --agtron, --humidity, --ambient T [--unit C|F], "
     "--comment, --start-time hh:mm, --roast-time m:ss, --yellowing, --first-crack-start, "
     "--first-crack-end, --second-crack-start, --second-crack-end (m:ss)",
     RunEdit},
    {"analyse",
     "analyse [--unit C|F] [--weight-unit g|oz] [--ignore-data-secs N] [--bean NAME] "
     "[--weight TEXT] [--roast-master NAME] [--brewing-method NAME] [--min-rating N] [--csv] "
     "FOLDER [FILE...]",
     "the key figures of a folder's profiles (or of the named files in it) as the analysis "
     "table shows them after its filters, one tab-separated row each and their averages, or "
     "as the CSV export for a spreadsheet",
     RunAnalyse},
    {"check-update", "check-update [--url URL] [--current VERSION] [--cacert FILE] [--download]",
     "read the version page (Update/VersionUrl) and say whether a newer version exists; "
     "--download fetches the installer and keeps it only when its SHA-256 matches",
     RunCheckUpdate},
    {"exchange",
     "exchange --upload-from DIR --download-to DIR [--all] [--speed 1..10] [--host H] "
     "[--port P] [--user U] [--folder F] [--passive] [--tls try|required]",
     "exchange profiles with the FTP server of section Exchange as the exchange window does "
     "(password from the settings or KAVRILO_FTP_PASSWORD); prints what went up, came down "
     "or failed",
     RunExchange},
    {"ror", "ror [--smoothing SECONDS] FILE",
     "the rate-of-rise curve the chart and phase bar use, one tab-separated line per recorded "
     "sample: seconds and degrees Celsius per minute",
     RunRor},
    {"import", "import SOURCE DEST",
     "copy the roast recordings of the recorder's folder SOURCE (files of any name) into the "
     "profile folder DEST under readable names, skipping those DEST holds already",
     RunImport},
};

// main sends this to stdout when help is asked for, and to stderr when no command is given.
void PrintHelp(FILE* to) {
  QTextStream out(to);
  out << "Usage: kavrilo-cli COMMAND [OPTIONS] ARGS\n\nCommands:\n";
  for (const TCommand& c : kCommands)
    out << "  " << QString::fromLatin1(c.usage) << "\n      " << c.summary << "\n";
  out << "  --help\n      show this text; COMMAND --help shows the command's usage\n"
      << "  --version\n      show the program's version\n";
}

// Drawing needs a GUI application, whose start looks for a window system in the user's
// runtime folder. From cron, CI or a bare shell that folder is not named, and Qt says so on
// standard error although nothing here uses it; that one remark is left out.
QtMessageHandler g_qtMessages = nullptr;
// Installed only while the QGuiApplication is constructed; it drops the one runtime-folder message
// and passes every other message to the handler that was installed before.
void WithoutRuntimeFolderRemark(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
  // The match is on the start of the text only, so the rest of the message may vary.
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  g_qtMessages(type, context, text);
}

}  // namespace

// Each command calls this first. A -h or --help anywhere among its arguments prints the usage line
// and that command's summary from kCommands, and the caller then returns 0.
bool HelpAsked(const QStringList& args, const char* command, const QString& usage) {
  if (!args.contains(QLatin1String("--help")) && !args.contains(QLatin1String("-h"))) return false;
  QTextStream out(stdout);
  out << usage << "\n";
  for (const TCommand& c : kCommands)
    if (std::strcmp(c.name, command) == 0) out << "\n" << c.summary << "\n";
  return true;
}
}  // namespace kavrilo::cli

int main(int argc, char** argv) {
  using namespace kavrilo::cli;
  // The command is looked up in the raw argv before any application exists, because the kind of
  // application object depends on it.
  const TCommand* chosen = nullptr;
  if (argc > 1)
    for (const TCommand& c : kCommands)
      if (std::strcmp(argv[1], c.name) == 0) chosen = &c;
  // Commands that draw measure text with real fonts; no display is needed for that.
  std::unique_ptr<QCoreApplication> app;
  if (chosen && chosen->gui) {
    // A QT_QPA_PLATFORM the user has set is kept; otherwise the offscreen platform gives real
    // fonts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_qtMessages = qInstallMessageHandler(WithoutRuntimeFolderRemark);
    app = std::make_unique<QGuiApplication>(argc, argv);
    // The previous handler is restored right after construction, so later messages go straight to
    // it.
    qInstallMessageHandler(g_qtMessages);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  // The arguments are read back as QStrings from QCoreApplication; mid(1) drops the program's own
  // name.
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) {
    // With no command at all, help goes to standard error and the status is 2, as for a usage
    // error.
    PrintHelp(stderr);
    return 2;
  }
  const QString command = args.takeFirst();
  // The help words are checked before the table lookup; "help" is not a command in kCommands.
  if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
      command == QLatin1String("help")) {
    PrintHelp(stdout);
    return 0;
  }
  if (command == QLatin1String("--version")) {
    QTextStream(stdout) << "kavrilo-cli " << KAVRILO_VERSION << "\n";
    return 0;
  }
  // The status is the command's own result, or 1 when it throws.
  if (chosen) {
    // Whatever goes wrong inside a command ends it with a message, never with an abort.
    try {
      return chosen->run(args);
    } catch (const std::exception& e) {
      PrintError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      PrintError(QStringLiteral("unexpected failure"));
    }
    return 1;
  }
  // A name that is not in kCommands gets status 2, as for a usage error.
  PrintError(QStringLiteral("unknown command \"%1\"; see kavrilo-cli --help").arg(command));
  return 2;
}
