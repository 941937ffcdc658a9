/*
 * Moves the analysis window's kept settings between the store and a TAnalysisWindowSettings.
 * Reading fills every field, keeping a details width only when one above 0 is stored and turning
 * an out-of-range figure into its default. Writing leaves out the geometry unless the window is in
 * the normal state, leaves out non-positive widths, and never writes the two figures. Whatever a
 * write leaves out keeps the value the store already had.
 */
#include "analysis/analysis_window_state.h"

namespace kavrilo::analysis {

namespace {

namespace value = settings::value;

// Example: a stored -1, or any value from kAnalysisFigures upward, gives the fallback; 0 is kept.
int FigureOr(int stored, int fallback) {
  return stored >= 0 && stored < settings::kAnalysisFigures ? stored : fallback;
}

}  // namespace

TAnalysisWindowSettings ReadAnalysisWindowSettings(const settings::TSettingsStore& store) {
  TAnalysisWindowSettings s;
  s.top = store.ReadInteger(value::AnaTop);
  s.left = store.ReadInteger(value::AnaLeft);
  s.width = store.ReadInteger(value::AnaWidth);
  s.height = store.ReadInteger(value::AnaHeight);
  s.windowState = store.ReadInteger(value::AnaWindowState);
  s.dataWidth = store.ReadInteger(value::AnaDataWidth);
  // The details widths and the table columns have names made per index, so they are read under the
  // section of AnaTop.
  const QString section = QString::fromLatin1(value::AnaTop.section);
  for (int c = 0; c < kDetailsColumns; ++c) {
    // A default of 0 means nothing is stored. A width of 0 or less leaves the entry empty, and the
    // window keeps its own width.
    const int width = store.ReadInteger(section, settings::DetailsColumnName(c), 0);
    if (width > 0) s.detailsWidths[static_cast<std::size_t>(c)] = width;
  }
  for (int f = 0; f < settings::kAnalysisFigures; ++f)
    s.columns[static_cast<std::size_t>(f)] =
        store.ReadBool(section, settings::TableColumnName(f), settings::TableColumnDefault(f));
  s.roastMaster = store.ReadBool(value::TKolRoastMaster);
  s.brewingMethod = store.ReadBool(value::TKolBrewingMethod);
  s.beanWidth = store.ReadInteger(value::TKol0);
  s.roastMasterWidth = store.ReadInteger(value::TKol2);
  s.showXY = store.ReadBool(value::ShowXY);
  s.showDetails = store.ReadBool(value::AnaShowDetails);
  s.tableView = store.ReadBool(value::AnaTabel);
  // The store can hold any integer, so each figure is checked against the figure range.
  s.figureX = FigureOr(store.ReadInteger(value::AnalyzeX), value::AnalyzeX.defaultValue);
  s.figureY = FigureOr(store.ReadInteger(value::AnalyzeY), value::AnalyzeY.defaultValue);
  return s;
}

void WriteAnalysisWindowSettings(settings::TSettingsStore& store,
                                 const TAnalysisWindowSettings& s) {
  // A minimised or maximised window leaves the last normal geometry stored, so that geometry is
  // the one read back next time.
  if (s.windowState == 0) {
    store.WriteInteger(value::AnaTop, s.top);
    store.WriteInteger(value::AnaLeft, s.left);
    store.WriteInteger(value::AnaWidth, s.width);
    store.WriteInteger(value::AnaHeight, s.height);
  }
  store.WriteInteger(value::AnaWindowState, s.windowState);
  store.WriteInteger(value::AnaDataWidth, s.dataWidth);
  const QString section = QString::fromLatin1(value::AnaTop.section);
  for (int c = 0; c < kDetailsColumns; ++c) {
    const auto& width = s.detailsWidths[static_cast<std::size_t>(c)];
    // An empty or non-positive width leaves the stored width as it was.
    if (width && *width > 0) store.WriteInteger(section, settings::DetailsColumnName(c), *width);
  }
  for (int f = 0; f < settings::kAnalysisFigures; ++f)
    store.WriteBool(section, settings::TableColumnName(f), s.columns[static_cast<std::size_t>(f)]);
  store.WriteBool(value::TKolRoastMaster, s.roastMaster);
  store.WriteBool(value::TKolBrewingMethod, s.brewingMethod);
  store.WriteInteger(value::TKol0, s.beanWidth);
  // Unlike the bean width, a roast master width of 0 or less is not written, so the last positive
  // width stays stored.
  if (s.roastMasterWidth > 0) store.WriteInteger(value::TKol2, s.roastMasterWidth);
  store.WriteBool(value::ShowXY, s.showXY);
  store.WriteBool(value::AnaShowDetails, s.showDetails);
  store.WriteBool(value::AnaTabel, s.tableView);
}

}  // namespace kavrilo::analysis
