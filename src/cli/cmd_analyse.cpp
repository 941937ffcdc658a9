#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_figures.h"
#include "analysis/analysis_gather.h"
#include "analysis/analysis_set.h"
#include "browser/profile_list.h"
#include "cli/cli_commands.h"

namespace kavrilo::cli {

namespace {

constexpr char kUsage[] =
    "usage: kavrilo-cli analyse [--unit C|F] [--weight-unit g|oz] [--ignore-data-secs N] "
    "[--bean NAME] [--weight TEXT] [--roast-master NAME] [--brewing-method NAME] "
    "[--min-rating N] [--csv] FOLDER [FILE...]";

using analysis::TFilterKind;

// A tab or line break inside a name would shift the columns of the table.
QString TableCell(QString text) {
  for (QChar& c : text)
    if (c.unicode() < 0x20) c = u' ';
  return text;
}

QString Table(const std::vector<analysis::TAnalysisRecord>& records,
              const settings::TUserSettings& settings) {
  const QLocale c = QLocale::c();
  QStringList header = analysis::CsvHeader();
  header.removeLast();  // the path is the export's, the table has none
  QStringList lines = {header.join(u'\t')};
  for (const analysis::TAnalysisRecord& record : records) {
    QStringList cells = analysis::CsvRow(record, settings).mid(0, analysis::kTableFixedColumns);
    for (int f = 0; f < analysis::kFigureCount; ++f)
      cells.append(analysis::FigureText(f, record, settings, c));
    for (QString& cell : cells) cell = TableCell(cell);
    lines.append(cells.join(u'\t'));
  }
  QStringList average = {QStringLiteral("Average"), {}, {}, {}};
  for (int f = 0; f < analysis::kFigureCount; ++f)
    average.append(analysis::AverageText(f, records, settings, c));
  lines.append(average.join(u'\t'));
  return lines.join(u'\n') + u'\n';
}

struct TOptions {
  settings::TUserSettings settings;
  bool csv = false;
  QString folder;
  QStringList files;
  std::vector<std::pair<TFilterKind, QString>> filters;
};

// Nonzero (the exit status) when the arguments are not understood; the problem is printed.
int ParseOptions(const QStringList& args, TOptions& o) {
  auto fail = [](const QString& message) {
    PrintError(message);
    return 2;
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const bool hasValue = i + 1 < args.size();
    auto filter = [&](TFilterKind kind) { o.filters.emplace_back(kind, args.at(++i)); };
    if (a == QLatin1String("--csv")) {
      o.csv = true;
    } else if (a == QLatin1String("--unit") && hasValue) {
      const QString unit = args.at(++i).toUpper();
      if (unit != QLatin1String("C") && unit != QLatin1String("F"))
        return fail(QStringLiteral("--unit is C or F"));
      o.settings.tempUnit = unit == QLatin1String("F") ? profile::TTemperatureUnit::Fahrenheit
                                                       : profile::TTemperatureUnit::Celsius;
    } else if (a == QLatin1String("--weight-unit") && hasValue) {
      const QString unit = args.at(++i);
      if (unit != QLatin1String("g") && unit != QLatin1String("oz"))
        return fail(QStringLiteral("--weight-unit is g or oz"));
      o.settings.weightUnit =
          unit == QLatin1String("oz") ? profile::TWeightUnit::Ounce : profile::TWeightUnit::Gram;
    } else if (a == QLatin1String("--ignore-data-secs") && hasValue) {
      bool ok = false;
      o.settings.ignoreDataSecs = args.at(++i).toInt(&ok);
      if (!ok || o.settings.ignoreDataSecs < 0)
        return fail(QStringLiteral("--ignore-data-secs needs a whole number of seconds"));
    } else if (a == QLatin1String("--min-rating") && hasValue) {
      bool ok = false;
      const int rating = args.at(i + 1).toInt(&ok);
      if (!ok || rating < 0) return fail(QStringLiteral("--min-rating needs a whole number"));
      filter(TFilterKind::Rating);
    } else if (a == QLatin1String("--bean") && hasValue) {
      filter(TFilterKind::Bean);
    } else if (a == QLatin1String("--weight") && hasValue) {
      filter(TFilterKind::Weight);
    } else if (a == QLatin1String("--roast-master") && hasValue) {
      filter(TFilterKind::RoastMaster);
    } else if (a == QLatin1String("--brewing-method") && hasValue) {
      filter(TFilterKind::BrewingMethod);
    } else if (a.startsWith(QLatin1String("--"))) {
      return fail(QString::fromLatin1(kUsage));
    } else if (o.folder.isEmpty()) {
      o.folder = a;
    } else {
      o.files.append(a);
    }
  }
  if (o.folder.isEmpty()) return fail(QString::fromLatin1(kUsage));
  return 0;
}

// The weight as the list shows it ("250g"); a bare number is taken in the chosen unit.
QString WeightFilterArgument(const QString& text, const settings::TUserSettings& settings) {
  bool number = false;
  QLocale::c().toDouble(text, &number);
  return number ? text + settings.WeightUnitText() : text;
}

}  // namespace

int RunAnalyse(const QStringList& args) {
  TOptions o;
  if (const int status = ParseOptions(args, o)) return status;
  if (!FolderToReadExists(o.folder)) return 1;

  // The profiles the main list shows, in its order; named files are a selection of them.
  browser::TProfileList list;
  list.Fill(o.folder, o.settings);
  list.SortBy(browser::colFileName, false);
  const QDir dir(o.folder);
  QStringList problems;
  std::vector<bool> chosen(list.Rows().size(), o.files.isEmpty());
  for (const QString& file : o.files) {
    const QFileInfo info(dir, file);
    if (QDir(info.absolutePath()) != QDir(dir.absolutePath())) {
      PrintError(QStringLiteral("%1 is not a file of %2").arg(file, o.folder));
      return 2;
    }
    const auto row = std::find_if(list.Rows().cbegin(), list.Rows().cend(), [&](const auto& r) {
      return r.Text(browser::colFileName) == info.fileName();
    });
    if (row != list.Rows().cend()) {
      chosen[static_cast<std::size_t>(row - list.Rows().cbegin())] = true;
      continue;
    }
    // An unreadable file was named by the fill; anything else is not a profile to analyse.
    const QString path = dir.filePath(info.fileName());
    const auto said = std::find_if(list.Problems().cbegin(), list.Problems().cend(),
                                   [&](const QString& p) { return p.contains(path); });
    if (said != list.Problems().cend())
      problems.append(*said);
    else if (!QFileInfo::exists(path))
      problems.append(QStringLiteral("\"%1\" does not exist.").arg(path));
    else
      problems.append(QStringLiteral("\"%1\" is not a roast profile.").arg(path));
  }
  if (o.files.isEmpty()) problems = list.Problems();
  QStringList paths;
  for (std::size_t r = 0; r < chosen.size(); ++r)
    if (chosen[r]) paths.append(dir.filePath(list.Rows()[r].Text(browser::colFileName)));
  const analysis::TExtraction extraction = analysis::ExtractProfiles(paths);
  problems += extraction.problems;

  analysis::TAnalysisSet set;
  set.SetRecords(extraction.records, o.settings, QLocale::c());
  for (const auto& [kind, text] : o.filters)
    set.SetFilterText(kind,
                      kind == TFilterKind::Weight ? WeightFilterArgument(text, o.settings) : text);
  set.ApplyFilters();

  bool written = false;
  if (o.csv) {
    const QByteArray csv = analysis::AnalysisCsv(set.Displayed(), o.settings);
    written = WriteOutput(std::string_view(csv.constData(), static_cast<std::size_t>(csv.size())));
  } else {
    written = WriteOutput(Table(set.Displayed(), o.settings));
  }
  for (const QString& problem : problems) PrintError(problem);
  return written && problems.isEmpty() ? 0 : 1;
}

}  // namespace kavrilo::cli
