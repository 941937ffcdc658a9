// The analysis table as a CSV file for a spreadsheet: comma-separated (RFC 4180), with a
// byte-order mark and CRLF line ends so that a spreadsheet opens it as UTF-8 text in columns
// without asking. Figures are bare numbers in the user's units with "." as the decimal
// separator; a figure that is not there is an empty cell (the rating stays 0).
#pragma once

#include <QByteArray>
#include <QString>
#include <span>

#include "analysis/analysis_record.h"
#include "settings/user_settings.h"

namespace kavrilo::analysis {

// The header row: "Bean", "Date", "Roast master", "Brewing method", the 33 figure titles,
// "Path".
QStringList CsvHeader();

// One row of texts (not yet quoted): the name, the date as yyyy-MM-dd hh:mm, roast master,
// brewing method, the figures as numbers, the path.
QStringList CsvRow(const TAnalysisRecord& record, const settings::TUserSettings& settings);

// One cell as it goes into the file: quoted when it holds a comma, a quote or a line break.
// A name that a spreadsheet would take for a formula (=, +, -, @ first) is kept as text.
QByteArray CsvCell(const QString& text);

// The whole file: the byte-order mark, the header and one row per record, each ending in
// CRLF.
QByteArray AnalysisCsv(std::span<const TAnalysisRecord> records,
                       const settings::TUserSettings& settings);

// Writes AnalysisCsv to path through a temporary file, so a failure leaves an old file whole.
// The message naming the file and the reason; empty on success.
QString SaveAnalysisCsv(const QString& path, std::span<const TAnalysisRecord> records,
                        const settings::TUserSettings& settings);

}  // namespace kavrilo::analysis
