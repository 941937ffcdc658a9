// What the main window keeps between runs and how it starts: geometry, folders, the profile
// to select again, the one-time marking of old files, and the order in which everything is
// written back at close. Plain values, so start-up and close are tested without a window.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::browser {

inline constexpr int kMinPanelWidth = 313;
inline constexpr int kMinWindowWidth = 940;
inline constexpr int kMinWindowHeight = 600;
inline constexpr int kListColumns = settings::kProfileListColumns;
// Columns "KVF", "SR" and "Filename" always start hidden.
inline constexpr std::array<int, 3> kHiddenColumns = {4, 5, 6};
inline constexpr int kMaxDrawnRows = 3;

enum class TWindowState { Normal = 0, Minimised = 1, Maximised = 2 };

struct TMainWindowSettings {
  int top = 10, left = 10, width = 1050, height = 750;
  int profilWidth = kMinPanelWidth;
  int profilHeight = 225;
  std::array<int, kListColumns> columnWidths{};  // 0: a hidden column
  // The list's sort column and direction.
  int sortColumn = settings::value::SortColumn.defaultValue;
  bool sortDescending = settings::value::SortDescending.defaultValue;
  QString startFolder;
  QString lastFile;
  bool choseTiOrBT = false;
  bool colorGradeRating = false;
  bool harTjekketSA1Ext = false;
  TWindowState windowState = TWindowState::Normal;
  QString sidsteUpdateVer;
  QString reduceFolder;
  QString playbackFolder;
  QString destFolder;
  std::optional<int> analyzeX, analyzeY;  // written only when the analysis has a choice
};

// The Documents folder's "Aillio" sub-folder, where the recording software keeps roasts.
using settings::DefaultStartFolder;
// The program's data folder (reduced copies, the exchange log).
QString ProgramDataFolder();
// The sample profiles installed with the program: in the share folder of the prefix the
// program runs from, else the source tree's samples in a build that is not installed, else
// those in the system's share folders (XDG_DATA_DIRS).
QString BundledSamplesFolder();
// The same for a program that runs from programFolder.
QString BundledSamplesFolder(const QString& programFolder);

// A column without a stored width gets its design width.
TMainWindowSettings ReadMainWindowSettings(const settings::TSettingsStore& store);
// Writes in the order the window closes: state, the normal geometry, panels, columns, the
// top once more, folders and flags.
void WriteMainWindowSettings(settings::TSettingsStore& store, const TMainWindowSettings& s);

// The folder the list shows at start: the saved folder when it exists, else the previous
// folder of the path bar, else the bundled samples so a new user sees charts at once.
QString FolderToShow(const QString& startFolder, const QString& previousFolder);

// The one-time "-SA1" pass over the start, download, Optimize and data folders; returns
// the files it renamed. Sets HarTjekketSA1Ext.
QStringList RunOneTimeRate1Check(settings::TSettingsStore& store, const QString& startFolder);

// Which of the selected rows (in list order) a selection draws, and the notice that more
// were selected than are drawn.
struct TSelectionDraw {
  std::vector<int> rows;
  bool showMaximumNotice = false;
};
TSelectionDraw RowsToDraw(const std::vector<int>& selectedRowsInListOrder);
QString MaximumNoticeText();

// The window's minimum size on every resize.
QSize ClampWindowSize(QSize size);

}  // namespace kavrilo::browser
