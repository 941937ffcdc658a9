/*
 * Prints the information gathered from one profile file, either as one JSON text or as flattened
 * "name: value" lines. --fahrenheit and --oz change the units used when gathering; the text is
 * built in memory and written in one call.
 */
#include <QTextStream>

#include "cli/cli_commands.h"
#include "cli/profile_info.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace kavrilo::cli {

namespace {

const QString kUsage =
    QStringLiteral("usage: kavrilo-cli info [--json] [--fahrenheit] [--oz] FILE");

// Recurses into nested objects, joining names with dots: an object "a" holding "b" prints as "a.b:
// value". Strings print without JSON quotes, and every other value prints as its JSON text.
void PrintLines(QTextStream& out, const json::TqsJSONobject& object, const QString& prefix) {
  for (int i = 0; i < object.GetCount(); ++i) {
    const QString name = prefix + QString::fromStdU16String(object.NameAt(i));
    const json::TqsJSONbase* value = object.FieldAt(i);
    if (value->KindCode() == json::jsObject) {
      PrintLines(out, *static_cast<const json::TqsJSONobject*>(value), name + u'.');
    } else if (value->KindCode() == json::jsString) {
      out << name << ": "
          << QString::fromStdU16String(static_cast<const json::TqsJSONstring*>(value)->Text())
          << "\n";
    } else {
      out << name << ": " << QString::fromStdString(json::GenerateJsonText(value)) << "\n";
    }
  }
}

}  // namespace

// Prints the load error, using the not-a-profile text with the file name where that applies. The
// caller treats a null result as failure and returns 1.
std::unique_ptr<profile::TqsJSONobject> LoadProfileOrSay(const QString& file) {
  profile::TLoadedProfile loaded = profile::LoadProfile(file);
  if (!loaded.Ok())
    PrintError(loaded.NotAProfile()
                   ? QStringLiteral("%1: %2").arg(file, QLatin1String(profile::kNotAProfileText))
                   : loaded.message);
  return std::move(loaded.document);
}

int RunInfo(const QStringList& args) {
  if (HelpAsked(args, "info", kUsage)) return 0;
  bool asJson = false;
  settings::TUserSettings settings;
  QString file;
  // Only the first argument not starting with "--" becomes the file; a second one is a usage
  // error.
  for (const QString& a : args) {
    if (a == QLatin1String("--json")) {
      asJson = true;
    } else if (a == QLatin1String("--fahrenheit")) {
      settings.tempUnit = profile::TTemperatureUnit::Fahrenheit;
    } else if (a == QLatin1String("--oz")) {
      settings.weightUnit = profile::TWeightUnit::Ounce;
    } else if (file.isEmpty() && !a.startsWith(QLatin1String("--"))) {
      file = a;
    } else {
      PrintError(kUsage);
      return 2;
    }
  }
  if (file.isEmpty()) {
    PrintError(kUsage);
    return 2;
  }
  const std::unique_ptr<profile::TqsJSONobject> document = LoadProfileOrSay(file);
  if (!document) return 1;
  const auto info = GatherProfileInfo(*document, settings);
  QString text;
  QTextStream out(&text);
  if (asJson) {
    out << QString::fromStdString(json::GenerateJsonText(info.get())) << "\n";
  } else {
    PrintLines(out, *info, QString());
  }
  out.flush();
  return WriteOutput(text) ? 0 : 1;
}

}  // namespace kavrilo::cli
