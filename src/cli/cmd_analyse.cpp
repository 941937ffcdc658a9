/*
 * Implements the analyse command. It lists a folder's profiles in the main list's order, extracts
 * analysis records from them, and prints one row per record with every figure. The output is
 * either a tab-separated table ending in an Average row, or CSV with an extra Path column. The
 * unit options change a default TUserSettings, which both the listing and the formatting use.
 * Problems from listing and extraction are written to standard error after the output and make the
 * exit status 1.
 */
#include <QDir>
#include <QStringList>

#include "analysis/analysis_figures.h"
#include "analysis/analysis_gather.h"
#include "browser/profile_list.h"
#include "cli/cli_commands.h"

namespace kavrilo::cli {

namespace {

constexpr char kUsage[] =
    "usage: kavrilo-cli analyse [--unit C|F] [--weight-unit g|oz] [--csv] FOLDER";

const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// A tab or line break inside a name would shift the columns of the table.
QString TableCell(QString text) {
  // Tab, newline, carriage return and the other control characters become spaces, so "a\tb" prints
  // as "a b".
  for (QChar& c : text)
    if (c.unicode() < 0x20) c = u' ';
  return text;
}

// Quoted when the text holds a separator, a quote or a line break, quotes doubled.
QString CsvCell(const QString& text) {
  // A cell holding say "hi" becomes "say ""hi""" with outer quotes; cells without these characters
  // pass through unchanged.
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r'))
    return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QStringList NameCells(const analysis::TAnalysisRecord& record) {
  return {record.beanObjectName, record.date.toString(kDateFormat), record.roastMaster,
          record.brewingMethod};
}

QStringList HeaderCells() {
  QStringList cells = {QStringLiteral("Bean"), QStringLiteral("Date"),
                       QStringLiteral("Roast master"), QStringLiteral("Brewing method")};
  for (int f = 0; f < analysis::kFigureCount; ++f) cells.append(analysis::FigureTitle(f));
  return cells;
}

QString Table(const std::vector<analysis::TAnalysisRecord>& records,
              const settings::TUserSettings& settings) {
  const QLocale c = QLocale::c();
  QStringList lines = {HeaderCells().join(u'\t')};
  for (const analysis::TAnalysisRecord& record : records) {
    QStringList cells = NameCells(record);
    for (int f = 0; f < analysis::kFigureCount; ++f)
      cells.append(analysis::FigureText(f, record, settings, c));
    // Cleaning runs after the figures are appended, so it covers figure texts as well as names.
    for (QString& cell : cells) cell = TableCell(cell);
    lines.append(cells.join(u'\t'));
  }
  // The label plus three blanks fill the Bean, Date, Roast master and Brewing method columns, so
  // each average lines up under its figure.
  QStringList average = {QStringLiteral("Average"), {}, {}, {}};
  for (int f = 0; f < analysis::kFigureCount; ++f)
    average.append(analysis::AverageText(f, records, settings, c));
  lines.append(average.join(u'\t'));
  // Every line, the last included, ends in a newline.
  return lines.join(u'\n') + u'\n';
}

QString Csv(const std::vector<analysis::TAnalysisRecord>& records,
            const settings::TUserSettings& settings) {
  QStringList header = HeaderCells();
  header.append(QStringLiteral("Path"));
  QStringList lines;
  lines.append(header.join(u','));
  for (const analysis::TAnalysisRecord& record : records) {
    QStringList cells = NameCells(record);
    for (int f = 0; f < analysis::kFigureCount; ++f)
      cells.append(analysis::FigureNumberText(f, record, settings));
    cells.append(record.path);
    for (QString& cell : cells) cell = CsvCell(cell);
    lines.append(cells.join(u','));
  }
  // Lines end in CR LF, the last included.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

int RunAnalyse(const QStringList& args) {
  if (HelpAsked(args, "analyse", QString::fromLatin1(kUsage))) return 0;
  settings::TUserSettings settings;
  bool csv = false;
  QString folder;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--csv")) {
      csv = true;
    } else if (a == QLatin1String("--unit") && hasValue) {
      // The temperature unit is upper-cased, so "f" is accepted; the weight unit must be exactly g
      // or oz.
      const QString unit = args.at(++i).toUpper();
      if (unit != QLatin1String("C") && unit != QLatin1String("F")) {
        PrintError(QStringLiteral("--unit is C or F"));
        return 2;
      }
      settings.tempUnit = unit == QLatin1String("F") ? profile::TTemperatureUnit::Fahrenheit
                                                     : profile::TTemperatureUnit::Celsius;
    } else if (a == QLatin1String("--weight-unit") && hasValue) {
      const QString unit = args.at(++i);
      if (unit != QLatin1String("g") && unit != QLatin1String("oz")) {
        PrintError(QStringLiteral("--weight-unit is g or oz"));
        return 2;
      }
      settings.weightUnit =
          unit == QLatin1String("oz") ? profile::TWeightUnit::Ounce : profile::TWeightUnit::Gram;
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

  // The profiles the main list shows, in its order.
  browser::TProfileList list;
  list.Fill(folder, settings);
  list.SortBy(browser::colFileName, false);
  const QDir dir(folder);
  QStringList paths;
  for (const browser::TProfileRow& row : list.Rows())
    paths.append(dir.filePath(row.Text(browser::colFileName)));
  const analysis::TExtraction extraction = analysis::ExtractProfiles(paths);

  const bool written =
      WriteOutput(csv ? Csv(extraction.records, settings) : Table(extraction.records, settings));
  // Problems are reported even when the write failed, and the status is 0 only when the write
  // succeeded and there were no problems.
  QStringList problems = list.Problems() + extraction.problems;
  for (const QString& problem : problems) PrintError(problem);
  return written && problems.isEmpty() ? 0 : 1;
}

}  // namespace kavrilo::cli
