/*
 * Parses the repair command's arguments, hands the one named profile to conversions::RepairProfile
 * and reports its outcome. At most one of --evenly and --at-start may be given; with neither, kind
 * stays empty and RepairProfile picks the way itself. The exit status is 0 when a file is written
 * or nothing needs repair, 1 on failure and 2 on bad usage.
 */
#include <QDir>
#include <QTextStream>

#include "cli/cli_commands.h"
#include "conversions/repair.h"

namespace kavrilo::cli {

namespace {
const QString kUsage =
    QStringLiteral("usage: kavrilo-cli repair [--evenly | --at-start] [--out-dir DIR] FILE");
}

int RunRepair(const QStringList& args) {
  if (HelpAsked(args, "repair", kUsage)) return 0;
  std::optional<conversions::TRepairKind> kind;
  QString outDir;
  QString file;
  bool usage = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--evenly") || a == QLatin1String("--at-start")) {
      // Repeating a kind flag, even the same one, is a usage error, because kind already holds a
      // value by then.
      usage |= kind.has_value();
      kind = a == QLatin1String("--evenly") ? conversions::TRepairKind::Evenly
                                            : conversions::TRepairKind::AtStart;
    } else if (a == QLatin1String("--out-dir") && i + 1 < args.size()) {
      outDir = args[++i];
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
  // An empty outDir passes this check, so RepairProfile is called with no output folder named.
  if (!OutDirExists(outDir)) return 1;
  const conversions::TRepairFileResult r = conversions::RepairProfile(file, kind, outDir);
  QTextStream out(stdout);
  switch (r.outcome) {
    case conversions::TRepairFileResult::Outcome::Written:
      // The kind printed is the one the result reports, so it is named even when none was asked
      // for.
      out << "written " << r.target
          << "\nkind: " << (r.kind == conversions::TRepairKind::Evenly ? "evenly" : "at-start")
          << "\nadded: " << r.added << "\n";
      return 0;
    case conversions::TRepairFileResult::Outcome::NothingToRepair:
      out << "nothing to repair: " << file << "\n";
      return 0;
    // Failed leaves the switch and falls through to the error message and status 1.
    case conversions::TRepairFileResult::Outcome::Failed:
      break;
  }
  PrintError(r.message);
  return 1;
}

}  // namespace kavrilo::cli
