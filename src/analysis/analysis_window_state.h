// What the analysis window keeps between openings: geometry, the panel and column widths,
// the table's columns and view, and the chosen figures. Plain values, so opening and closing
// are tested without a window.
#pragma once

#include <array>
#include <optional>

#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::analysis {

inline constexpr int kDetailsColumns = 4;  // Field, Main, Compare, Average

struct TAnalysisWindowSettings {
  int top = settings::value::AnaTop.defaultValue;
  int left = settings::value::AnaLeft.defaultValue;
  int width = settings::value::AnaWidth.defaultValue;
  int height = settings::value::AnaHeight.defaultValue;
  int windowState = settings::value::AnaWindowState.defaultValue;  // 0 normal, 1 min, 2 max
  int dataWidth = settings::value::AnaDataWidth.defaultValue;
  // A stored details column width, or none: the window keeps its own.
  std::array<std::optional<int>, kDetailsColumns> detailsWidths{};
  std::array<bool, settings::kAnalysisFigures> columns{};  // figures shown as table columns
  bool roastMaster = false;
  bool brewingMethod = false;
  int beanWidth = settings::value::TKol0.defaultValue;
  int roastMasterWidth = settings::value::TKol2.defaultValue;
  bool showXY = false;
  bool showDetails = true;
  bool tableView = false;
  int figureX = settings::value::AnalyzeX.defaultValue;
  int figureY = settings::value::AnalyzeY.defaultValue;
};

// A figure out of range reads as its default.
TAnalysisWindowSettings ReadAnalysisWindowSettings(const settings::TSettingsStore& store);
// Geometry only in the normal state, detail widths above 0, the roast master width only when
// above 0. The figures are the main window's to write.
void WriteAnalysisWindowSettings(settings::TSettingsStore& store,
                                 const TAnalysisWindowSettings& state);

}  // namespace kavrilo::analysis
