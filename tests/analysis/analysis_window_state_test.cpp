// What the analysis window keeps between openings, through the INI file.
#include "analysis/analysis_window_state.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using kavrilo::analysis::ReadAnalysisWindowSettings;
using kavrilo::analysis::TAnalysisWindowSettings;
using kavrilo::analysis::WriteAnalysisWindowSettings;
using kavrilo::settings::TSettingsStore;

TEST(AnalysisWindowState, DefaultsWithoutAFile) {
  QTemporaryDir dir;
  TSettingsStore store(dir.filePath("Kavrilo.ini"));
  const TAnalysisWindowSettings s = ReadAnalysisWindowSettings(store);
  EXPECT_EQ(s.width, 1050);
  EXPECT_EQ(s.height, 700);
  EXPECT_EQ(s.dataWidth, 335);
  EXPECT_EQ(s.figureX, 6);
  EXPECT_EQ(s.figureY, 2);
  EXPECT_TRUE(s.showDetails);
  EXPECT_FALSE(s.tableView);
  EXPECT_FALSE(s.showXY);
  // Ambient, development %, development time, preheat, end temperature, roast time, the two
  // rate-of-rise averages before first crack and the turning point.
  std::vector<int> shown;
  for (int f = 0; f < 33; ++f)
    if (s.columns[static_cast<std::size_t>(f)]) shown.push_back(f);
  EXPECT_EQ(shown, std::vector<int>({0, 2, 3, 15, 17, 18, 19, 20, 28}));
}

TEST(AnalysisWindowState, WrittenValuesReadBackAndBadFiguresFallBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Kavrilo.ini");
  {
    TSettingsStore store(file);
    TAnalysisWindowSettings s;
    s.top = 40;
    s.width = 1200;
    s.columns = {};
    s.columns[29] = true;
    s.roastMasterWidth = 0;  // a hidden column keeps the width stored before
    s.tableView = true;
    s.showDetails = false;
    s.detailsWidths[0] = 170;
    WriteAnalysisWindowSettings(store, s);
    store.WriteInteger("Start", "AnalyzeX", 40);
    store.WriteInteger("Start", "AnalyzeY", 16);
    store.WriteInteger("Start", "TKol2", 130);
  }
  TSettingsStore store(file);
  const TAnalysisWindowSettings s = ReadAnalysisWindowSettings(store);
  EXPECT_EQ(s.top, 40);
  EXPECT_EQ(s.width, 1200);
  EXPECT_TRUE(s.columns[29]);
  EXPECT_FALSE(s.columns[0]);
  EXPECT_TRUE(s.tableView);
  EXPECT_FALSE(s.showDetails);
  EXPECT_EQ(s.detailsWidths[0], 170);
  EXPECT_FALSE(s.detailsWidths[1].has_value());
  EXPECT_EQ(s.roastMasterWidth, 130);
  EXPECT_EQ(s.figureX, 6);  // 40 is no figure
  EXPECT_EQ(s.figureY, 16);

  // A maximised window keeps the last normal geometry.
  {
    TSettingsStore again(file);
    TAnalysisWindowSettings maximised = s;
    maximised.windowState = 2;
    maximised.width = 1900;
    WriteAnalysisWindowSettings(again, maximised);
  }
  TSettingsStore last(file);
  EXPECT_EQ(ReadAnalysisWindowSettings(last).width, 1200);
  EXPECT_EQ(ReadAnalysisWindowSettings(last).windowState, 2);
}

}  // namespace
