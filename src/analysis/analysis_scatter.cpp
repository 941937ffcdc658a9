/*
 * Turns analysis records into a scatter plot and picks out the records a dragged rectangle leaves
 * out. Each figure's class comes from the kFigures table, and PlotValue converts temperatures and
 * rates of rise to the user's unit. BuildScatterChart adds the series in a fixed order: valid
 * dots, dots missing samples, the optional trend line, and last the anchor. Records lacking either
 * figure are counted and skipped rather than plotted. OutsideRectangle tests the same plotted
 * values, so a rectangle drawn on the axes matches what the dots show.
 */
#include "analysis/analysis_scatter.h"

#include <QPointF>
#include <algorithm>
#include <optional>

#include "analysis/analysis_figures.h"
#include "analysis/analysis_trend.h"
#include "profile/profile_routines.h"

namespace kavrilo::analysis {

namespace {

// These match the numbering in TAnalysisRecord's field comments: ambient is 0 and rating is 16.
constexpr int kAmbientFigure = 0;
constexpr int kRatingFigure = 16;

// Ambient temperature and rating are real values at 0; every other figure is 0 only when the
// roast does not give it.
bool Lacks(int figure, double value) {
  // A negative value also counts as lacking for every other figure.
  return value <= 0 && figure != kAmbientFigure && figure != kRatingFigure;
}

// A twentieth of the range below the data, but never below 0.
double AnchorOf(const chart::Interval& range) {
  // A range of 300 to 400 gives 300 - 5 = 295. A range of 0.5 to 20.5 gives -0.5, which is raised
  // to 0.
  return std::max(0.0, range.min - (range.max - range.min) / 20);
}

}  // namespace

// The bounds check comes before indexing kFigures, so a figure outside the table belongs to no
// class.
bool IsTimeFigure(int figure) {
  return figure >= 0 && figure < kFigureCount &&
         kFigures[static_cast<std::size_t>(figure)].figureClass == TFigureClass::Time;
}

bool IsTemperatureFigure(int figure) {
  return figure >= 0 && figure < kFigureCount &&
         kFigures[static_cast<std::size_t>(figure)].figureClass == TFigureClass::Temperature;
}

bool IsRorFigure(int figure) {
  return figure >= 0 && figure < kFigureCount &&
         kFigures[static_cast<std::size_t>(figure)].figureClass == TFigureClass::Ror;
}

double PlotValue(int figure, const TAnalysisRecord& record,
                 const settings::TUserSettings& settings) {
  const double value = FigureValue(figure, record);
  // Stored temperatures are °C and are converted here; times stay in seconds, and the axis scale
  // turns them into minutes.
  if (IsTemperatureFigure(figure)) return profile::TemperatureToDisplay(value, settings.tempUnit);
  if (IsRorFigure(figure)) return profile::RorToDisplay(value, settings.tempUnit);
  return value;
}

TScatterResult BuildScatterChart(chart::TNiceChart& chart, std::span<const TAnalysisRecord> records,
                                 const TScatterChoice& choice,
                                 const settings::TUserSettings& settings, const QLocale& locale) {
  TScatterResult result;
  chart.BeginUpdate();
  chart.Clear();
  chart.SetNote(QString());
  // The order of AddSeries fixes the indexes: the valid series is 0 and the missing series is 1,
  // as kValidSeries and kMissingSeries expect.
  chart::TNiceSeries& valid = chart.AddSeries(chart::skDots, true);
  valid.SetTitle(QStringLiteral("Valid profiles"));
  chart::TNiceSeries& missing = chart.AddSeries(chart::skDots, true);
  missing.SetTitle(QStringLiteral("Profiles missing samples"));

  const QString titleX = FigureTitle(choice.figureX);
  const QString titleY = FigureTitle(choice.figureY);
  chart.SetTitle(titleY + u'/' + titleX);
  chart.SetAxisXTitle(titleX);
  chart.SetAxisYTitle(titleY);
  chart.SetAxisXMinutes(IsTimeFigure(choice.figureX));
  chart.SetAxisXScale(IsTimeFigure(choice.figureX) ? 60.0f : 1.0f);
  chart.SetAxisYMinutes(IsTimeFigure(choice.figureY));
  chart.SetAxisYScale(IsTimeFigure(choice.figureY) ? 60.0f : 1.0f);

  // These are the axes' scales as doubles, used to put the trend's points in minutes: 540 s
  // becomes 9.
  const double scaleX = IsTimeFigure(choice.figureX) ? 60.0 : 1.0;
  const double scaleY = IsTimeFigure(choice.figureY) ? 60.0 : 1.0;
  chart::Interval rangeX;
  chart::Interval rangeY;
  std::vector<QPointF> plotted;  // in the axes' units, for the trend
  for (const TAnalysisRecord& record : records) {
    // X is checked first, so a record lacking both figures counts only in withoutX.
    if (Lacks(choice.figureX, FigureValue(choice.figureX, record))) {
      ++result.withoutX;
      continue;
    }
    if (Lacks(choice.figureY, FigureValue(choice.figureY, record))) {
      ++result.withoutY;
      continue;
    }
    const double x = PlotValue(choice.figureX, record, settings);
    const double y = PlotValue(choice.figureY, record, settings);
    // The ranges stay in seconds, not minutes, because the trend and anchor points are added in
    // the same units as the dots.
    rangeX.Include(x);
    rangeY.Include(y);
    plotted.emplace_back(x / scaleX, y / scaleY);
    const bool complete = IsComplete(record, settings.ignoreDataSecs);
    chart::TNiceSeries& series = complete ? valid : missing;
    // An empty currentPath never highlights anything, even a record with an empty path. Count()
    // taken before AddXY is the index the new point gets.
    if (!choice.currentPath.isEmpty() && record.path == choice.currentPath) {
      result.highlightedSeries = complete ? kValidSeries : kMissingSeries;
      result.highlightedIndex = series.Count();
      series.SetSelectedIndex(series.Count());
    }
    series.AddXY(record.rating, record.path, QString(), y, x);
  }

  chart.SetShowMarkers(false);
  // The legend appears only when the second series has points to tell apart.
  chart.SetShowLegend(missing.Count() > 0);
  QString note;
  if (result.withoutX > 0)
    note = QStringLiteral("%1 profiles didn't have a %2").arg(result.withoutX).arg(titleX);
  if (result.withoutY > 0)
    note += QStringLiteral("   %1 profiles didn't have a %2").arg(result.withoutY).arg(titleY);
  if (choice.trendLine) {
    // When FitTrendLine gives no line, no trend series is added and trendDrawn stays false.
    if (const std::optional<TTrendLine> trend = FitTrendLine(plotted)) {
      chart::TNiceSeries& line = chart.AddSeries(chart::skLine, false);
      line.SetTitle(QStringLiteral("Trend line"));
      for (const double x : {rangeX.min, rangeX.max})
        line.AddXY(0, QString(), QString(), trend->At(x / scaleX) * scaleY, x);
      // A line of its own: beside the counts of lacking roasts it would not fit a narrow plot.
      note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + TrendNoteText(*trend, locale);
      result.trendDrawn = true;
    }
  }
  chart.SetNote(note);

  // A line series with one point draws nothing, yet the axes include it. Without a plotted
  // roast it holds no point: an anchor alone would give axes around 0 with negative times.
  chart::TNiceSeries& anchor = chart.AddSeries(chart::skLine, false);
  // Both ranges are filled together in the loop, so an empty X range means no roast was plotted.
  if (!rangeX.IsEmpty()) anchor.AddXY(0, QString(), QString(), AnchorOf(rangeY), AnchorOf(rangeX));
  // This closes the BeginUpdate above; all changes in between are one update of the chart.
  chart.EndUpdate();
  return result;
}

std::vector<int> OutsideRectangle(std::span<const TAnalysisRecord> records, int figureX,
                                  int figureY, const chart::Interval& x, const chart::Interval& y,
                                  const settings::TUserSettings& settings) {
  std::vector<int> outside;
  // Lacking figures are not skipped here: their 0 is tested like any other value. With the
  // displayed records, the indexes are those RemoveProfiles expects.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double valueX = PlotValue(figureX, records[i], settings);
    const double valueY = PlotValue(figureY, records[i], settings);
    const bool inside = valueX >= x.min && valueX <= x.max && valueY >= y.min && valueY <= y.max;
    if (!inside) outside.push_back(static_cast<int>(i));
  }
  return outside;
}

}  // namespace kavrilo::analysis
