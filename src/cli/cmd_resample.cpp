/*
 * Parses the resample command's arguments and runs conversions::ResampleProfile on each named file
 * in turn, printing one line per file. A file already at the asked rate is skipped and counts as
 * success. A failing file is reported and the remaining files still run, and the exit status
 * becomes 1. --rate is required, and --replace and --out-dir exclude each other.
 */
#include <QDir>
#include <QLocale>
#include <QTextStream>

#include "cli/cli_commands.h"
#include "conversions/resample.h"
#include "profile/profile_routines.h"

namespace kavrilo::cli {

namespace {
const QString kUsage =
    QStringLiteral("usage: kavrilo-cli resample --rate 1|2 [--replace | --out-dir DIR] FILE...");
}

int RunResample(const QStringList& args) {
  if (HelpAsked(args, "resample", kUsage)) return 0;
  int rate = 0;
  bool replace = false;
  QString outDir;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--rate") && i + 1 < args.size()) {
      const QString value = args[++i];
      // Any text other than "1" or "2" gives -1, and the check below rejects it as usage, just as
      // it rejects the 0 left when --rate is missing.
      rate = value == QLatin1String("1") ? 1 : value == QLatin1String("2") ? 2 : -1;
    } else if (a == QLatin1String("--replace")) {
      replace = true;
    } else if (a == QLatin1String("--out-dir") && i + 1 < args.size()) {
      outDir = args[++i];
    } else if (!a.startsWith(QLatin1String("--"))) {
      files << a;
    } else {
      PrintError(kUsage);
      return 2;
    }
  }
  // This also rejects a call with no file names, and one with both --replace and --out-dir.
  if (rate <= 0 || files.isEmpty() || (replace && !outDir.isEmpty())) {
    PrintError(kUsage);
    return 2;
  }
  if (!OutDirExists(outDir)) return 1;
  // Replacing in place passes mkNone; a new file passes mkOneSample for rate 1 and mkReduced for
  // rate 2.
  const int marker =
      replace ? profile::mkNone : (rate == 1 ? profile::mkOneSample : profile::mkReduced);
  QTextStream out(stdout);
  int status = 0;
  for (const QString& file : files) {
    const conversions::TResampleResult r = conversions::ResampleProfile(file, rate, marker, outDir);
    switch (r.outcome) {
      case conversions::TResampleResult::Outcome::Written:
        out << "written " << r.target << "\n";
        break;
      case conversions::TResampleResult::Outcome::SameRate:
        out << "skipped " << file << ": already at " << r.oldRate << " samples per second\n";
        break;
      default:
        // Flushing stdout first keeps the earlier "written" and "skipped" lines ahead of this
        // error when both streams share one terminal.
        out.flush();
        PrintError(r.message);
        status = 1;
    }
  }
  out.flush();
  return status;
}

}  // namespace kavrilo::cli
