// The 33 key figures as one table (title, column caption, display class), each figure's
// value and text for one record, the averages over a set of records, and the analysis
// window's title. The window, the table and the command-line tool all show figures through
// here, so they agree to the character.
#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <span>

#include "analysis/analysis_record.h"
#include "settings/user_settings.h"

namespace kavrilo::analysis {

// How a figure is shown.
enum class TFigureClass { Temperature, Percent, Time, Plain, Ror, Weight, Rating };

struct TFigureInfo {
  const char* title;    // the X and Y lists, the details rows, the column check list
  const char* caption;  // the table's column caption; trailing blanks belong to it
  TFigureClass figureClass;
};

// In this order everywhere: the axis lists, the columns, the details and the stored choices.
inline constexpr int kFigureCount = 33;
extern const std::array<TFigureInfo, kFigureCount> kFigures;

QString FigureTitle(int figure);

// The figure's value as stored: °C, °C per minute, seconds, grams. 0 for a figure out of
// range.
double FigureValue(int figure, const TAnalysisRecord& record);

// The figure's text in its class; 0 is "-" in every class but the rating.
QString FigureText(int figure, const TAnalysisRecord& record,
                   const settings::TUserSettings& settings, const QLocale& locale = QLocale());

// The figure as a bare number for a spreadsheet: in the user's units, times in whole
// seconds, weights as FigureText shows them, "." as decimal separator; empty where the
// figure is 0, but for the rating.
QString FigureNumberText(int figure, const TAnalysisRecord& record,
                         const settings::TUserSettings& settings);

// The figure's average over records, leaving out the records where it is 0 (not recorded);
// "-" when no value is left or they add up to 0. Times are whole seconds ("0:00" when the
// average rounds to nothing), the rest "0.#" in the user's units.
QString AverageText(int figure, std::span<const TAnalysisRecord> records,
                    const settings::TUserSettings& settings, const QLocale& locale = QLocale());

// The analysis window's title. fullCount records were analysed out of listedCount rows of
// the main list, in folder; displayedCount are shown, and filteredCount passed the filters
// before any removal.
QString AnalysisCaption(int fullCount, int listedCount, const QString& folder, int displayedCount,
                        int filteredCount);

}  // namespace kavrilo::analysis
