// The analysis plot: records and the chosen X and Y figures become the dot series of a
// TNiceChart, with the note about roasts that lack a figure and the anchor that starts the
// axes a little below the data. The window only hands over the chart and shows it.
#pragma once

#include <QLocale>
#include <QString>
#include <span>
#include <vector>

#include "analysis/analysis_record.h"
#include "chart/interval.h"
#include "chart/nice_chart.h"
#include "settings/user_settings.h"

namespace kavrilo::analysis {

// The series of the plot, by index.
inline constexpr int kValidSeries = 0;
inline constexpr int kMissingSeries = 1;

bool IsTimeFigure(int figure);
bool IsTemperatureFigure(int figure);
bool IsRorFigure(int figure);

// The figure as plotted: temperatures and rates of rise in the user's unit, the rest as
// stored (times in seconds, the axis divides them into minutes).
double PlotValue(int figure, const TAnalysisRecord& record,
                 const settings::TUserSettings& settings);

struct TScatterChoice {
  int figureX = 6;
  int figureY = 2;
  // The main window's profile: its dot is the highlighted one.
  QString currentPath;
  bool trendLine = false;
};

struct TScatterResult {
  // Where the main window's profile was drawn; -1 when it is not in the plot.
  int highlightedSeries = -1;
  int highlightedIndex = -1;
  int withoutX = 0;
  int withoutY = 0;
  bool trendDrawn = false;
};

// Clears the chart and draws the records in order: "Valid profiles", "Profiles missing
// samples" (by IsComplete with the settings' tolerance) and the anchor; with the trend line
// chosen, the least-squares line through the plotted points (slope and r² in the axes'
// units, minutes for times, written into the note), when there is one.
TScatterResult BuildScatterChart(chart::TNiceChart& chart, std::span<const TAnalysisRecord> records,
                                 const TScatterChoice& choice,
                                 const settings::TUserSettings& settings,
                                 const QLocale& locale = QLocale());

// Indexes (ascending) of the records that lie outside the rectangle of plotted values, bounds
// included; what a drag on the plot removes.
std::vector<int> OutsideRectangle(std::span<const TAnalysisRecord> records, int figureX,
                                  int figureY, const chart::Interval& x, const chart::Interval& y,
                                  const settings::TUserSettings& settings);

}  // namespace kavrilo::analysis
