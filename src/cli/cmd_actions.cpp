/*
 * Implements the actions command. It parses an optional unit, an optional ignore-settings-of
 * number and one file, loads the profile, and writes the profile's action rows as tab-separated
 * text to standard output. Any bad, extra or value-less argument ends in the usage message and
 * status 2. A profile that cannot be loaded gives its message and status 1.
 */
#include <QLocale>
#include <QTextStream>

#include "cli/cli_commands.h"
#include "conversions/action_rows.h"
#include "conversions/conversion_files.h"
#include "profile/profile_file.h"
#include "settings/user_settings.h"

namespace kavrilo::cli {

namespace {
const QString kUsage =
    QStringLiteral("usage: kavrilo-cli actions [--unit C|F] [--ignore-settings-of N] FILE");
}

int RunActions(const QStringList& args) {
  if (HelpAsked(args, "actions", kUsage)) return 0;
  conversions::TActionRowOptions options;
  // The C locale keeps number formatting the same whatever the user's locale.
  options.locale = QLocale::c();
  QString file;
  bool usage = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // A trailing --unit with no value fails this check, and, since it starts with "--", also the
    // file branch, so it sets usage.
    if (a == QLatin1String("--unit") && i + 1 < args.size()) {
      const QString unit = args[++i];
      if (unit == QLatin1String("C"))
        options.unit = profile::TTemperatureUnit::Celsius;
      else if (unit == QLatin1String("F"))
        options.unit = profile::TTemperatureUnit::Fahrenheit;
      else
        usage = true;
    } else if (a == QLatin1String("--ignore-settings-of") && i + 1 < args.size()) {
      bool ok = false;
      options.ignoreSettingsOf = args[++i].toInt(&ok);
      // Accepted values run from 0 to kIgnoreSettingsOfMax inclusive; text that is not a number
      // also sets usage.
      usage |= !ok || options.ignoreSettingsOf < 0 ||
               options.ignoreSettingsOf > settings::TUserSettings::kIgnoreSettingsOfMax;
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
  const profile::TLoadedProfile source = profile::LoadProfile(file);
  if (!source.Ok()) {
    PrintError(source.message);
    return 1;
  }
  QTextStream out(stdout);
  // The QTextStream flushes when it is destroyed at the return.
  out << conversions::ActionRowsToTsv(conversions::BuildActionRows(*source.document, options));
  return 0;
}

}  // namespace kavrilo::cli
