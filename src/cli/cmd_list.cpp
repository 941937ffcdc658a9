/*
 * Lists the profiles of a folder as tab-separated lines, the way the browser window shows them.
 * The options fill the settings, sort column and direction. A TProfileList is filled from the
 * folder, sorted, and printed as a caption line followed by one line per row: each column's
 * escaped text, then words for the two icons. Problems found while filling go to stderr after the
 * listing and make the exit code 1.
 */
#include <QDir>
#include <QTextStream>

#include "browser/profile_list.h"
#include "cli/cli_commands.h"

namespace kavrilo::cli {

namespace {

constexpr char kUsage[] =
    "usage: kavrilo-cli list [--sort COLUMN] [--descending] [--ignore-data-secs N] "
    "[--weight-unit g|oz] FOLDER";

// A column by number or by a word for its caption.
int ColumnOf(const QString& text) {
  static const char* const kNames[] = {"date", "name", "weight", "rating", "kvf", "sr", "filename"};
  bool ok = false;
  const int number = text.toInt(&ok);
  if (ok) return number >= 0 && number < browser::kProfileColumnCount ? number : -1;
  for (int i = 0; i < browser::kProfileColumnCount; ++i)
    if (text.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// None, and any value not handled here, prints as "-".
QString MainIconWord(browser::TMainIcon icon) {
  switch (icon) {
    case browser::TMainIcon::MissingSamples:
      return QStringLiteral("missing");
    case browser::TMainIcon::Repaired:
      return QStringLiteral("repaired");
    case browser::TMainIcon::Playback:
      return QStringLiteral("playback");
    case browser::TMainIcon::None:
      break;
  }
  return QStringLiteral("-");
}

// None prints as "-", like an absent main icon.
QString StateIconWord(browser::TStateIcon icon) {
  switch (icon) {
    case browser::TStateIcon::OneSample:
      return QStringLiteral("rate1");
    case browser::TStateIcon::TwoSamples:
      return QStringLiteral("rate2");
    case browser::TStateIcon::FourSamples:
      return QStringLiteral("rate4");
    case browser::TStateIcon::None:
      break;
  }
  return QStringLiteral("-");
}

// Tabs and line breaks inside a text would break the line into wrong columns.
QString Field(const QString& text) {
  // Backslashes are doubled so that the escapes stay unambiguous. Other control characters below
  // 0x20 become "\x" plus two lowercase hex digits, e.g. 0x1B becomes "\x1b".
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\':
        out += QLatin1String("\\\\");
        break;
      case u'\t':
        out += QLatin1String("\\t");
        break;
      case u'\n':
        out += QLatin1String("\\n");
        break;
      case u'\r':
        out += QLatin1String("\\r");
        break;
      default:
        if (c.unicode() < 0x20)
          out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  return out;
}

}  // namespace

int RunList(const QStringList& args) {
  if (HelpAsked(args, "list", QString::fromLatin1(kUsage))) return 0;
  settings::TUserSettings settings;
  int sortColumn = -1;
  bool descending = false;
  QString folder;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--sort") && hasValue) {
      sortColumn = ColumnOf(args.at(++i));
      // An unknown column is a usage error, exit 2.
      if (sortColumn < 0) {
        PrintError(QStringLiteral("unknown column \"%1\"; use 0 to 6 or date, name, weight, "
                                  "rating, kvf, sr, filename")
                       .arg(args.at(i)));
        return 2;
      }
    } else if (a == QLatin1String("--descending")) {
      descending = true;
    } else if (a == QLatin1String("--ignore-data-secs") && hasValue) {
      bool ok = false;
      // Zero is accepted. Negative values and non-numbers are usage errors.
      settings.ignoreDataSecs = args.at(++i).toInt(&ok);
      if (!ok || settings.ignoreDataSecs < 0) {
        PrintError(QStringLiteral("--ignore-data-secs needs a whole number of seconds"));
        return 2;
      }
    } else if (a == QLatin1String("--weight-unit") && hasValue) {
      const QString unit = args.at(++i);
      if (unit == QLatin1String("g")) {
        settings.weightUnit = profile::TWeightUnit::Gram;
      } else if (unit == QLatin1String("oz")) {
        settings.weightUnit = profile::TWeightUnit::Ounce;
      } else {
        PrintError(QStringLiteral("--weight-unit is g or oz"));
        return 2;
      }
    } else if (folder.isEmpty() && !a.startsWith(QLatin1String("--"))) {
      folder = a;
    } else {
      PrintError(QString::fromLatin1(kUsage));
      return 2;
    }
  }
  if (folder.isEmpty()) {
    PrintError(QString::fromLatin1(kUsage));
    return 2;
  }
  if (!FolderToReadExists(folder)) return 1;

  browser::TProfileList list;
  list.Fill(folder, settings);
  // The window opens in file-name order until the owner sorts by another column.
  list.SortBy(sortColumn >= 0 ? sortColumn : browser::colFileName, descending);

  QString text;
  QTextStream out(&text);
  out << list.Caption() << '\n';
  for (const browser::TProfileRow& row : list.Rows()) {
    // Every column, the last included, is followed by a tab, so the two icon words always come
    // after all columns.
    for (int c = 0; c < browser::kProfileColumnCount; ++c) out << Field(row.Text(c)) << '\t';
    out << MainIconWord(row.mainIcon) << '\t' << StateIconWord(row.stateIcon) << '\n';
  }
  out.flush();
  const bool written = WriteOutput(text);
  // Problems are printed only after the rows have been written.
  for (const QString& problem : list.Problems()) PrintError(problem);
  // Rows were listed, but not every file: a script must not take that for a full list.
  return written && list.Problems().isEmpty() ? 0 : 1;
}

}  // namespace kavrilo::cli
