#include "analysis/analysis_csv.h"

#include <QFile>

#include "analysis/analysis_figures.h"
#include "profile/file_access.h"

namespace kavrilo::analysis {

namespace {

// A spreadsheet reads a file without a byte-order mark in the system's code page, and would
// garble every name beyond ASCII.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Texts a spreadsheet evaluates when a cell begins with them. A roast name comes from a
// file that may have been shared by anyone: it must never run as a formula.
bool LooksLikeFormula(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar first = text.front();
  return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
         first == u'\r';
}

// The figures of a record's row (after the four names) are numbers: a negative figure is no
// formula and keeps its sign.
constexpr qsizetype kFiguresFrom = 4;

void AppendRow(QByteArray& out, const QStringList& cells, bool recordRow) {
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    const bool figure = recordRow && i >= kFiguresFrom && i < kFiguresFrom + kFigureCount;
    out += figure ? cells.at(i).toUtf8() : CsvCell(cells.at(i));
  }
  out += "\r\n";
}

}  // namespace

QStringList CsvHeader() {
  QStringList cells = {QStringLiteral("Bean"), QStringLiteral("Date"),
                       QStringLiteral("Roast master"), QStringLiteral("Brewing method")};
  for (int f = 0; f < kFigureCount; ++f) cells.append(FigureTitle(f));
  cells.append(QStringLiteral("Path"));
  return cells;
}

QStringList CsvRow(const TAnalysisRecord& record, const settings::TUserSettings& settings) {
  QStringList cells = {
      record.beanObjectName,
      record.date.isValid() ? record.date.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString(),
      record.roastMaster, record.brewingMethod};
  for (int f = 0; f < kFigureCount; ++f) cells.append(FigureNumberText(f, record, settings));
  cells.append(record.path);
  return cells;
}

QByteArray CsvCell(const QString& text) {
  QString cell = LooksLikeFormula(text) ? u'\'' + text : text;
  const bool quote =
      cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
  if (quote) {
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    cell = u'"' + cell + u'"';
  }
  return cell.toUtf8();
}

QByteArray AnalysisCsv(std::span<const TAnalysisRecord> records,
                       const settings::TUserSettings& settings) {
  QByteArray out(kByteOrderMark);
  AppendRow(out, CsvHeader(), false);
  for (const TAnalysisRecord& record : records) AppendRow(out, CsvRow(record, settings), true);
  return out;
}

QString SaveAnalysisCsv(const QString& path, std::span<const TAnalysisRecord> records,
                        const settings::TUserSettings& settings) {
  const QByteArray bytes = AnalysisCsv(records, settings);
  const files::TWriteResult written = files::WriteFileReplacing(
      QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
  if (written.Ok()) return {};
  return QString::fromLocal8Bit(written.message.data(),
                                static_cast<qsizetype>(written.message.size()));
}

}  // namespace kavrilo::analysis
