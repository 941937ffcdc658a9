/*
 * Creates a playback profile from a profile file. The actions either come from the profile itself
 * or are read from a tab-separated file given with --actions. An optional preheat from 0 to 500 °C
 * and an output folder are passed on to CreatePlaybackProfile, and the written target is printed.
 * Exit code 2 means bad arguments; 1 means a missing output folder, unreadable input or a failed
 * creation.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include "cli/cli_commands.h"
#include "conversions/conversion_files.h"
#include "conversions/playback.h"
#include "profile/profile_file.h"

namespace kavrilo::cli {

namespace {
const QString kUsage = QStringLiteral(
    "usage: kavrilo-cli playback [--out-dir DIR] [--actions ROWS.tsv] [--preheat N] FILE");
// A list of actions is a few hundred lines at most.
constexpr qint64 kMaxRowsFile = 1 << 20;
}  // namespace

int RunPlayback(const QStringList& args) {
  if (HelpAsked(args, "playback", kUsage)) return 0;
  QString outDir, rowsFile, file;
  std::optional<int> preheat;
  bool usage = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--out-dir") && i + 1 < args.size()) {
      outDir = args[++i];
    } else if (a == QLatin1String("--actions") && i + 1 < args.size()) {
      rowsFile = args[++i];
    } else if (a == QLatin1String("--preheat") && i + 1 < args.size()) {
      bool ok = false;
      // A bad preheat only sets the usage flag and parsing continues, so any argument error ends
      // in a single usage message.
      preheat = args[++i].toInt(&ok);
      usage |= !ok || *preheat < 0 || *preheat > 500;
    } else if (file.isEmpty() && !a.startsWith(QLatin1String("--"))) {
      file = a;
    } else {
      usage = true;
    }
  }
  if (usage || file.isEmpty()) {
    PrintError(kUsage);
    return 2;
  }
  if (!OutDirExists(outDir)) return 1;
  std::vector<conversions::TActionRow> rows;
  // Without an actions file the profile is loaded here to build the rows. With one, the profile is
  // passed on only by its path.
  if (rowsFile.isEmpty()) {
    const profile::TLoadedProfile source = profile::LoadProfile(file);
    if (!source.Ok()) {
      PrintError(source.message);
      return 1;
    }
    conversions::TActionRowOptions options;
    options.locale = QLocale::c();
    rows = conversions::BuildActionRows(*source.document, options);
  } else {
    QFile f(rowsFile);
    // Files larger than 1 << 20 = 1048576 bytes are refused, and the read is capped at the same
    // size.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRowsFile) {
      PrintError(QStringLiteral("cannot read the actions \"%1\"").arg(rowsFile));
      return 1;
    }
    const conversions::TParsedRows parsed =
        conversions::ActionRowsFromTsv(QString::fromUtf8(f.read(kMaxRowsFile)));
    if (!parsed.problem.isEmpty()) {
      PrintError(QStringLiteral("%1: %2").arg(rowsFile, parsed.problem));
      return 1;
    }
    rows = parsed.rows;
  }
  // The preheat is given in °C, the unit the file holds.
  const conversions::TPlaybackResult r = conversions::CreatePlaybackProfile(
      file, rows, preheat, profile::TTemperatureUnit::Celsius, outDir);
  if (!r.Ok()) {
    PrintError(r.problem);
    return 1;
  }
  // Success is printed straight to stdout, so exit code 0 does not depend on whether that write
  // succeeded.
  QTextStream(stdout) << "written " << r.target << "\n";
  return 0;
}

}  // namespace kavrilo::cli
