// The analysis plot's series, note, axes and anchor, the rectangle that keeps roasts, and
// the trend line, on hand-made records.
#include "analysis/analysis_scatter.h"

#include <gtest/gtest.h>

#include "chart/nice_chart.h"

namespace {

using kavrilo::analysis::BuildScatterChart;
using kavrilo::analysis::kMissingSeries;
using kavrilo::analysis::kValidSeries;
using kavrilo::analysis::OutsideRectangle;
using kavrilo::analysis::TAnalysisRecord;
using kavrilo::analysis::TScatterChoice;
using kavrilo::chart::TNiceChart;
using kavrilo::settings::TUserSettings;

constexpr int kDevelopmentTime = 3;
constexpr int kFcStartTemp = 8;
constexpr int kRating = 16;
constexpr int kScStartTemp = 24;
constexpr int kAmbient = 0;

TAnalysisRecord Record(const QString& path, int rating, int developmentTime, double fcTemp,
                       double scTemp = 0) {
  TAnalysisRecord r;
  r.path = path;
  r.rating = rating;
  r.developmentTime = developmentTime;
  r.fcStartTemp = fcTemp;
  r.scStartTemp = scTemp;
  r.sampleRate = 2;
  return r;
}

TEST(AnalysisScatter, TimesInMinutesRatingZeroPlottedAndLackingRoastsCounted) {
  std::vector<TAnalysisRecord> records = {
      Record("/a", 0, 120, 190.0),  // rating 0 is a rating
      Record("/b", 7, 180, 195.0),
      Record("/c", 4, 0, 200.0),  // no development time: no X
      Record("/d", 5, 150, 0.0),
  };
  records[1].missingSamples = 2 * 60;  // a minute lost, beyond the 10 s tolerated
  TNiceChart chart;
  TScatterChoice choice;
  choice.figureX = kDevelopmentTime;
  choice.figureY = kRating;
  choice.currentPath = "/b";
  const auto result = BuildScatterChart(chart, records, choice, TUserSettings());

  EXPECT_TRUE(chart.AxisXMinutes());
  EXPECT_EQ(chart.AxisXScale(), 60.0f);
  EXPECT_FALSE(chart.AxisYMinutes());
  EXPECT_EQ(chart.Title(), "Rating/Development time");
  EXPECT_EQ(chart.AxisXTitle(), "Development time");
  ASSERT_EQ(chart.SeriesCount(), 3);
  EXPECT_EQ(chart.Series(kValidSeries).Title(), "Valid profiles");
  EXPECT_EQ(chart.Series(kValidSeries).Count(), 2);  // /a at rating 0, /d
  EXPECT_EQ(chart.Series(kValidSeries).PointText(0), "/a");
  EXPECT_EQ(chart.Series(kValidSeries).Points()[0].Y, 0.0);
  EXPECT_EQ(chart.Series(kMissingSeries).Title(), "Profiles missing samples");
  ASSERT_EQ(chart.Series(kMissingSeries).Count(), 1);
  EXPECT_EQ(chart.Series(kMissingSeries).Points()[0].tag, 7);
  // The roast of the main window is highlighted even among the incomplete ones.
  EXPECT_EQ(result.highlightedSeries, kMissingSeries);
  EXPECT_EQ(result.highlightedIndex, 0);
  EXPECT_EQ(chart.Series(kMissingSeries).SelectedIndex(), 0);
  EXPECT_TRUE(chart.ShowLegend());
  EXPECT_FALSE(chart.ShowMarkers());
  EXPECT_EQ(chart.Note(), "1 profiles didn't have a Development time");
  // The anchor: a twentieth of the range below the data, never below 0.
  const auto& anchor = chart.Series(2).Points();
  ASSERT_EQ(anchor.size(), 1u);
  EXPECT_DOUBLE_EQ(anchor[0].X, 120.0 - 60.0 / 20);
  EXPECT_DOUBLE_EQ(anchor[0].Y, 0.0);
}

TEST(AnalysisScatter, NoteNamesBothAxesAndLegendOnlyWithIncompleteRoasts) {
  std::vector<TAnalysisRecord> records;
  for (int i = 0; i < 5; ++i) records.push_back(Record("/n", 3, 100 + i, 190.0, 0));
  records.push_back(Record("/x", 3, 0, 190.0, 210.0));
  records.push_back(Record("/ok", 3, 100, 190.0, 210.0));
  TNiceChart chart;
  TScatterChoice choice;
  choice.figureX = kDevelopmentTime;
  choice.figureY = kScStartTemp;
  BuildScatterChart(chart, records, choice, TUserSettings());
  EXPECT_EQ(chart.Note(),
            "1 profiles didn't have a Development time   5 profiles didn't have a Second crack "
            "start temp.");
  EXPECT_FALSE(chart.ShowLegend());

  choice.figureX = kAmbient;  // 0 is a room temperature, not a lack
  BuildScatterChart(chart, records, choice, TUserSettings());
  EXPECT_EQ(chart.Note(), "   5 profiles didn't have a Second crack start temp.");
  EXPECT_EQ(chart.Series(kValidSeries).Count(), 2);

  // Nothing to plot: no anchor either, so the axes do not run round 0.
  BuildScatterChart(chart, std::span(records).first(5), choice, TUserSettings());
  EXPECT_EQ(chart.Series(kValidSeries).Count(), 0);
  ASSERT_EQ(chart.SeriesCount(), 3);
  EXPECT_EQ(chart.Series(2).Count(), 0);
}

TEST(AnalysisScatter, TemperaturesInTheUsersUnit) {
  const std::vector<TAnalysisRecord> records = {Record("/a", 3, 100, 200.0),
                                                Record("/b", 3, 200, 100.0)};
  TUserSettings fahrenheit;
  fahrenheit.tempUnit = kavrilo::profile::TTemperatureUnit::Fahrenheit;
  TNiceChart chart;
  TScatterChoice choice;
  choice.figureX = kFcStartTemp;
  choice.figureY = kDevelopmentTime;
  BuildScatterChart(chart, records, choice, fahrenheit);
  EXPECT_DOUBLE_EQ(chart.Series(kValidSeries).Points()[0].X, 392.0);
  EXPECT_DOUBLE_EQ(chart.Series(kValidSeries).Points()[1].X, 212.0);
  EXPECT_TRUE(chart.AxisYMinutes());
  // The anchor in the plotted unit: 212 - 180 / 20.
  EXPECT_DOUBLE_EQ(chart.Series(2).Points()[0].X, 203.0);
  EXPECT_DOUBLE_EQ(chart.Series(2).Points()[0].Y, 95.0);

  // The rectangle compares in the plotted unit, bounds included.
  const auto outside = OutsideRectangle(records, kFcStartTemp, kDevelopmentTime, {212.0, 300.0},
                                        {50.0, 200.0}, fahrenheit);
  EXPECT_EQ(outside, std::vector<int>({0}));
}

TEST(AnalysisScatter, TrendLineThroughThePointsInTheAxesUnits) {
  // Development time 2, 3 and 4 minutes against ratings 4, 6 and 8: two per minute.
  const std::vector<TAnalysisRecord> records = {
      Record("/a", 4, 120, 190.0), Record("/b", 6, 180, 190.0), Record("/c", 8, 240, 190.0)};
  TNiceChart chart;
  TScatterChoice choice;
  choice.figureX = kDevelopmentTime;
  choice.figureY = kRating;
  choice.trendLine = true;
  const auto result = BuildScatterChart(chart, records, choice, TUserSettings(), QLocale::c());
  EXPECT_TRUE(result.trendDrawn);
  EXPECT_EQ(chart.Note(), "Trend: slope 2, r² 1.00");
  ASSERT_EQ(chart.SeriesCount(), 4);
  const auto& line = chart.Series(2).Points();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_DOUBLE_EQ(line[0].X, 120.0);
  EXPECT_DOUBLE_EQ(line[0].Y, 4.0);
  EXPECT_DOUBLE_EQ(line[1].X, 240.0);
  EXPECT_DOUBLE_EQ(line[1].Y, 8.0);

  // One point has no line: nothing is drawn and the note says nothing of it.
  const auto single =
      BuildScatterChart(chart, std::span(records).first(1), choice, TUserSettings(), QLocale::c());
  EXPECT_FALSE(single.trendDrawn);
  EXPECT_EQ(chart.SeriesCount(), 3);
  EXPECT_EQ(chart.Note(), "");
}

}  // namespace
