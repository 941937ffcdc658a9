/*
 * Loads any JSON text with profile::LoadJson and writes it back: to OUT through profile::SaveJson
 * when a second argument is given, else as generated text on standard output. The exit status is 2
 * for a wrong argument count and 1 when loading or writing fails.
 */
#include "cli/cli_commands.h"
#include "profile/profile_file.h"

namespace kavrilo::cli {

namespace {
const QString kUsage = QStringLiteral("usage: kavrilo-cli rewrite IN [OUT]");
}

int RunRewrite(const QStringList& args) {
  if (HelpAsked(args, "rewrite", kUsage)) return 0;
  if (args.isEmpty() || args.size() > 2) {
    PrintError(kUsage);
    return 2;
  }
  const profile::TLoadedJson loaded = profile::LoadJson(args[0]);
  if (!loaded.Ok()) {
    PrintError(loaded.message);
    return 1;
  }
  if (args.size() == 2) {
    // SaveJson returns a message only when the save fails.
    if (const auto problem = profile::SaveJson(*loaded.value, args[1])) {
      PrintError(*problem);
      return 1;
    }
    return 0;
  }
  return WriteOutput(json::GenerateJsonText(loaded.value.get())) ? 0 : 1;
}

}  // namespace kavrilo::cli
