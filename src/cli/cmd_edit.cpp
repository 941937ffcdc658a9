// kavrilo-cli edit: the edit dialog without a window. Fields that are not named stay as they
// are; the roast master, brewing method and rating go to any number of files, the other
// fields only to one.
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "cli/cli_commands.h"
#include "edit/edit_files.h"
#include "edit/edit_input.h"
#include "profile/profile_file.h"

namespace kavrilo::cli {

namespace {

// Kept as a plain char array, so each use converts it with fromLatin1.
constexpr const char* kUsage =
    "usage: kavrilo-cli edit [--roast-master NAME] [--brewing-method NAME] [--rating N] "
    "[single-profile options] FILE...";

// Only these options may be applied to several files at once.
const QStringList kMultiOptions = {QStringLiteral("--roast-master"),
                                   QStringLiteral("--brewing-method"), QStringLiteral("--rating")};
// Naming any one of these options switches the command to single-file mode.
const QStringList kSingleOptions = {QStringLiteral("--name"),
                                    QStringLiteral("--roast-number"),
                                    QStringLiteral("--weight-green"),
                                    QStringLiteral("--weight-roasted"),
                                    QStringLiteral("--agtron"),
                                    QStringLiteral("--humidity"),
                                    QStringLiteral("--ambient"),
                                    QStringLiteral("--comment"),
                                    QStringLiteral("--start-time"),
                                    QStringLiteral("--roast-time"),
                                    QStringLiteral("--yellowing"),
                                    QStringLiteral("--first-crack-start"),
                                    QStringLiteral("--first-crack-end"),
                                    QStringLiteral("--second-crack-start"),
                                    QStringLiteral("--second-crack-end")};
// Index k of this list fills eventSeconds[k], and the loop reads kEditEventCount entries, so its
// order follows the event slots of the edit fields.
const QStringList kEventOptions = {
    QStringLiteral("--yellowing"), QStringLiteral("--first-crack-start"),
    QStringLiteral("--first-crack-end"), QStringLiteral("--second-crack-start"),
    QStringLiteral("--second-crack-end")};

// Thrown by the value parsers and by Run, and caught in RunEdit, which turns it into exit code 2.
struct TUsageError {
  QString text;
};

// "m:ss", minutes any number of digits.
int Seconds(const QString& option, const QString& text) {
  // Seconds must be two digits from 00 to 59 and minutes one to six digits. For example "12:05"
  // gives 12*60+5 = 725, while "1:5" and "3:60" are rejected.
  static const QRegularExpression form(QStringLiteral("^(\\d{1,6}):([0-5]\\d)$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) throw TUsageError{option + QStringLiteral(" takes m:ss, not ") + text};
  return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

QTime Clock(const QString& option, const QString& text) {
  // The "H:mm" format takes a one- or two-digit hour with two-digit minutes: "7:30" is accepted,
  // "7:3" is not.
  const QTime time = QTime::fromString(text, QStringLiteral("H:mm"));
  if (!time.isValid()) throw TUsageError{option + QStringLiteral(" takes hh:mm, not ") + text};
  return time;
}

QString Whole(const QString& option, const QString& text) {
  // Empty text is rejected before the digit check. Accepted text is re-rendered through
  // toLongLong, so leading zeros drop out, e.g. "0250" becomes "250".
  if (text.isEmpty() || !edit::AcceptsText(edit::TNumberField::Digits, text, QLocale::c()))
    throw TUsageError{option + QStringLiteral(" takes a whole number, not ") + text};
  return QString::number(text.toLongLong());
}

QString Decimal(const QString& option, const QString& text, bool negative) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || (!negative && value < 0))
    throw TUsageError{option + QStringLiteral(" takes a number, not ") + text};
  return edit::DecimalText(value, QLocale::c());
}

// A failure prints only its reason, to stderr. Any other outcome prints the path with "written" or
// "unchanged" to stdout.
void Report(const edit::TEditFileResult& r) {
  if (r.outcome == edit::TEditOutcome::Failed) {
    PrintError(r.reason);
    return;
  }
  QTextStream(stdout) << r.path
                      << (r.outcome == edit::TEditOutcome::Written ? ": written\n"
                                                                   : ": unchanged\n");
}

int Run(const QStringList& args) {
  // Because a map is used, a repeated option keeps its last value, and later loops visit options
  // in key order.
  std::map<QString, QString> named;
  QStringList files;
  // The defaults are Celsius, gram and the C locale. Only the temperature unit can be changed,
  // through --unit.
  edit::TEditOptions options{profile::TTemperatureUnit::Celsius, profile::TWeightUnit::Gram,
                             QLocale::c()};
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Any argument not starting with "--" is a file, wherever it appears. A value after an option
    // is consumed by ++i even if it starts with "--".
    if (!arg.startsWith(QStringLiteral("--"))) {
      files << arg;
      continue;
    }
    // Every option, --unit included, needs a following value. For example, a trailing "--rating"
    // is a usage error.
    if (i + 1 >= args.size()) throw TUsageError{arg + QStringLiteral(" needs a value")};
    const QString value = args[++i];
    // --unit is handled before the allow-list check and is never stored in named.
    if (arg == QStringLiteral("--unit")) {
      if (value.compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0)
        options.tempUnit = profile::TTemperatureUnit::Fahrenheit;
      else if (value.compare(QStringLiteral("C"), Qt::CaseInsensitive) != 0)
        throw TUsageError{QStringLiteral("--unit takes C or F")};
      continue;
    }
    if (!kMultiOptions.contains(arg) && !kSingleOptions.contains(arg))
      throw TUsageError{QStringLiteral("unknown option ") + arg};
    named[arg] = value;
  }
  if (files.isEmpty()) throw TUsageError{QStringLiteral("no file given")};
  // Multi-file options alone, such as --roast-master, keep the multi-file path. Any single-profile
  // option forces exactly one file.
  const bool single = std::any_of(named.begin(), named.end(), [](const auto& entry) {
    return kSingleOptions.contains(entry.first);
  });
  if (single && files.size() != 1)
    throw TUsageError{QStringLiteral("single-profile options take exactly one file")};

  // -1 marks "no rating given". Any parsed value must lie from 0 to 10.
  int rating = -1;
  if (named.count(QStringLiteral("--rating"))) {
    bool ok = false;
    rating = named[QStringLiteral("--rating")].toInt(&ok);
    if (!ok || rating < 0 || rating > 10)
      throw TUsageError{QStringLiteral("--rating takes 0 to 10")};
  }
  const QString brewing = named.count(QStringLiteral("--brewing-method"))
                              ? named[QStringLiteral("--brewing-method")]
                              : QString();
  // The error lists the brewing methods from the second entry on.
  if (!brewing.isEmpty() && !edit::BrewingMethods().contains(brewing))
    throw TUsageError{QStringLiteral("--brewing-method takes one of: ") +
                      edit::BrewingMethods().mid(1).join(QStringLiteral(", "))};

  if (!single) {
    // A missing --roast-master yields empty text here, and std::max turns the absent-rating marker
    // -1 into 0.
    const edit::TMultiEdit multi{named[QStringLiteral("--roast-master")], brewing,
                                 std::max(rating, 0)};
    bool failed = false;
    // Every file is edited and reported even after a failure. The exit code is 1 if any file
    // failed.
    for (const edit::TEditFileResult& r : edit::EditProfileFiles(files, multi)) {
      Report(r);
      failed = failed || r.outcome == edit::TEditOutcome::Failed;
    }
    return failed ? 1 : 0;
  }

  // Every value is checked before the file is read.
  std::map<QString, QString> texts;
  // Holds the roast time and event times in seconds. start stays invalid when --start-time is not
  // given.
  std::map<QString, int> seconds;
  QTime start;
  for (const auto& [option, value] : named) {
    // Agtron and ambient values may be negative, while humidity may not. Agtron is clamped after
    // parsing. The remaining options fall into texts verbatim: --rating and --brewing-method are
    // applied below from rating and brewing, not from texts.
    if (option == QStringLiteral("--roast-number") || option == QStringLiteral("--weight-green") ||
        option == QStringLiteral("--weight-roasted"))
      texts[option] = Whole(option, value);
    else if (option == QStringLiteral("--agtron"))
      texts[option] = edit::ClampAgtron(Decimal(option, value, true), QLocale::c());
    else if (option == QStringLiteral("--humidity"))
      texts[option] = Decimal(option, value, false);
    else if (option == QStringLiteral("--ambient"))
      texts[option] = Decimal(option, value, true);
    else if (option == QStringLiteral("--start-time"))
      start = Clock(option, value);
    else if (option == QStringLiteral("--roast-time") || kEventOptions.contains(option))
      seconds[option] = Seconds(option, value);
    else
      texts[option] = value;
  }

  const QString& path = files.front();
  // The file is loaded only after every value has parsed, so a bad value stops the command without
  // reading it.
  profile::TLoadedProfile loaded = profile::LoadProfile(path);
  if (!loaded.Ok()) {
    PrintError(loaded.message);
    return 1;
  }
  // The fields start from the file's current values, and only options that were named overwrite
  // them. This is how unnamed fields stay unchanged.
  edit::TEditFields f = edit::FillSingle(*loaded.document, options);
  auto set = [&texts](const char* option, QString& field) {
    if (auto it = texts.find(QString::fromLatin1(option)); it != texts.end()) field = it->second;
  };
  set("--name", f.name);
  set("--roast-number", f.roastNumber);
  set("--weight-green", f.weightGreen);
  set("--weight-roasted", f.weightRoasted);
  set("--agtron", f.agtron);
  set("--humidity", f.humidity);
  set("--ambient", f.ambient);
  set("--comment", f.comment);
  set("--roast-master", f.roastMaster);
  // An empty --brewing-method leaves the file's method as it is.
  if (!brewing.isEmpty()) f.brewingMethod = brewing;
  if (rating >= 0) f.rating = rating;
  if (start.isValid()) f.startTime = start;
  if (auto it = seconds.find(QStringLiteral("--roast-time")); it != seconds.end())
    f.roastTimeSeconds = it->second;
  for (int k = 0; k < edit::kEditEventCount; ++k)
    if (auto it = seconds.find(kEventOptions[k]); it != seconds.end())
      f.eventSeconds[static_cast<std::size_t>(k)] = it->second;
  // An unchanged result counts as success; only Failed gives exit code 1.
  const edit::TEditFileResult r = edit::SaveSingleEdit(*loaded.document, path, f, options);
  Report(r);
  return r.outcome == edit::TEditOutcome::Failed ? 1 : 0;
}

}  // namespace

// Help is checked first. Usage errors print their text followed by the usage line and return 2;
// other exit codes come from Run.
int RunEdit(const QStringList& args) {
  if (HelpAsked(args, "edit", QString::fromLatin1(kUsage))) return 0;
  try {
    return Run(args);
  } catch (const TUsageError& e) {
    PrintError(e.text + QStringLiteral("; ") + QString::fromLatin1(kUsage));
    return 2;
  }
}

}  // namespace kavrilo::cli
