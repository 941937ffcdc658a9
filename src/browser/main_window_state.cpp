/*
 * Turns the values in a settings store into a TMainWindowSettings and back, picks the folder the
 * list shows first, runs the one-time "-SA1" rename pass, limits how many selected rows are drawn,
 * and clamps the window size. Each function is free-standing: the only state they touch is the
 * store they are given, plus the fixed folders they compute themselves. ReadMainWindowSettings
 * gives every value a default or a bound. WriteMainWindowSettings writes the values back and ends
 * with a flush.
 */
#include "browser/main_window_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "browser/profile_row.h"
#include "conversions/mark_rate1_files.h"

#ifndef KAVRILO_SOURCE_SAMPLES
// An empty value turns the source-tree fallback off, because BundledSamplesFolder checks isEmpty
// before it looks at the folder.
#define KAVRILO_SOURCE_SAMPLES ""
#endif
#ifndef KAVRILO_SAMPLES_FROM_PROGRAM
// Relative to the program's folder: a program in /usr/bin gives /usr/bin/../share/kavrilo/samples,
// which cleanPath shortens to /usr/share/kavrilo/samples.
#define KAVRILO_SAMPLES_FROM_PROGRAM "../share/kavrilo/samples"
#endif

namespace kavrilo::browser {

namespace {
namespace value = settings::value;
const QString kStart = QString::fromLatin1(settings::section::kStart);
// Fails the build if the settings and the profile rows disagree on the number of list columns,
// since columnWidths is indexed by both.
static_assert(kListColumns == kProfileColumnCount);
}  // namespace

// The folder is only named here, not created.
QString ProgramDataFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("Kavrilo"));
}

QString BundledSamplesFolder() {
  return BundledSamplesFolder(QCoreApplication::applicationDirPath());
}

QString BundledSamplesFolder(const QString& programFolder) {
  const QString installed =
      QDir(programFolder).filePath(QStringLiteral(KAVRILO_SAMPLES_FROM_PROGRAM));
  // The installed folder comes first, then the source tree, then the system's data folders. An
  // empty result means none of them exists.
  if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  const QString source = QStringLiteral(KAVRILO_SOURCE_SAMPLES);
  if (!source.isEmpty() && QFileInfo(source).isDir()) return source;
  // A program copied elsewhere still finds the samples in the system's share folders.
  return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                QStringLiteral("kavrilo/samples"), QStandardPaths::LocateDirectory);
}

TMainWindowSettings ReadMainWindowSettings(const settings::TSettingsStore& store) {
  TMainWindowSettings s;
  s.top = store.ReadInteger(value::Top);
  s.left = store.ReadInteger(value::Left);
  s.width = store.ReadInteger(value::Width);
  s.height = store.ReadInteger(value::Height);
  // Never narrower than the minimum panel: a stored 200 becomes 313.
  s.profilWidth = std::max(kMinPanelWidth, store.ReadInteger(value::ProfilWidth));
  s.profilHeight = store.ReadInteger(value::ProfilHeight);
  for (int c = 0; c < kListColumns; ++c)
    s.columnWidths[static_cast<std::size_t>(c)] = store.ReadInteger(
        kStart, settings::ProfileListColumnName(c), settings::ProfileListColumnDesignWidth(c));
  // Hidden columns always read as width 0, whatever is stored. Because WriteMainWindowSettings
  // skips zero widths, their stored widths stay as they were.
  for (int c : kHiddenColumns) s.columnWidths[static_cast<std::size_t>(c)] = 0;
  const int sortColumn = store.ReadInteger(value::SortColumn);
  // A stored sort column outside 0..kListColumns-1 keeps the default from the struct.
  if (sortColumn >= 0 && sortColumn < kListColumns) s.sortColumn = sortColumn;
  s.sortDescending = store.ReadBool(value::SortDescending);
  s.startFolder = store.ReadString(value::StartFolder, DefaultStartFolder());
  s.lastFile = store.ReadString(value::LastFile, QString());
  s.choseTiOrBT = store.ReadBool(value::ChoseTiOrBT);
  s.colorGradeRating = store.ReadBool(value::ColorGradeRating);
  s.harTjekketSA1Ext = store.ReadBool(value::HarTjekketSA1Ext);
  const int state = store.ReadInteger(value::WindowState);
  // 1 and 2 match the enum values that WriteMainWindowSettings stores through static_cast, so the
  // state round-trips. Any other number reads as Normal.
  s.windowState = state == 1 ? TWindowState::Minimised
                             : (state == 2 ? TWindowState::Maximised : TWindowState::Normal);
  s.sidsteUpdateVer = store.ReadString(value::SidsteUpdateVer, QString());
  s.reduceFolder = store.ReadString(value::ReduceFolder, QString());
  s.playbackFolder = store.ReadString(value::PlaybackFolder, QString());
  s.destFolder = store.ReadString(value::DestFolder, QString());
  return s;
}

void WriteMainWindowSettings(settings::TSettingsStore& store, const TMainWindowSettings& s) {
  store.WriteInteger(value::WindowState, static_cast<int>(s.windowState));
  // When the window is minimised or maximised, the last normal geometry in the store is kept
  // rather than overwritten.
  if (s.windowState == TWindowState::Normal) {
    store.WriteInteger(value::Top, s.top);
    store.WriteInteger(value::Left, s.left);
    store.WriteInteger(value::Width, s.width);
    store.WriteInteger(value::Height, s.height);
  }
  store.WriteInteger(value::ProfilWidth, s.profilWidth);
  store.WriteInteger(value::ProfilHeight, s.profilHeight);
  for (int c = 0; c < kListColumns; ++c)
    if (s.columnWidths[static_cast<std::size_t>(c)] > 0)
      store.WriteInteger(kStart, settings::ProfileListColumnName(c),
                         s.columnWidths[static_cast<std::size_t>(c)]);
  store.WriteInteger(value::SortColumn, s.sortColumn);
  store.WriteBool(value::SortDescending, s.sortDescending);
  // This runs whatever the window state is, so top is stored even when left, width and height were
  // skipped above.
  store.WriteInteger(value::Top, s.top);
  store.WriteString(value::StartFolder, s.startFolder);
  store.WriteString(value::LastFile, s.lastFile);
  store.WriteBool(value::ChoseTiOrBT, s.choseTiOrBT);
  // With no analysis choice, the stored AnalyzeX and AnalyzeY are left untouched.
  if (s.analyzeX) store.WriteInteger(value::AnalyzeX, *s.analyzeX);
  if (s.analyzeY) store.WriteInteger(value::AnalyzeY, *s.analyzeY);
  store.WriteBool(value::ColorGradeRating, s.colorGradeRating);
  store.WriteString(value::ReduceFolder, s.reduceFolder);
  store.WriteString(value::PlaybackFolder, s.playbackFolder);
  // HarTjekketSA1Ext, SidsteUpdateVer and DestFolder are read by ReadMainWindowSettings but not
  // written here.
  store.Flush();
}

QString FolderToShow(const QString& startFolder, const QString& previousFolder) {
  // Empty paths are skipped before the isDir test.
  if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir()) return startFolder;
  if (!previousFolder.isEmpty() && QFileInfo(previousFolder).isDir()) return previousFolder;
  const QString samples = BundledSamplesFolder();
  // When no samples folder is found either, the start folder is returned as given, even if it is
  // empty or missing.
  return samples.isEmpty() ? startFolder : samples;
}

QStringList RunOneTimeRate1Check(settings::TSettingsStore& store, const QString& startFolder) {
  QStringList renamed;
  const QStringList folders = {startFolder, store.ReadString(value::DestFolder, QString()),
                               store.ReadString(value::ReduceFolder, QString()),
                               ProgramDataFolder()};
  for (const QString& folder : folders) renamed << conversions::MarkRate1Files(folder);
  // The flag is set even when nothing was renamed, and it is flushed straight away.
  store.WriteBool(value::HarTjekketSA1Ext, true);
  store.Flush();
  return renamed;
}

TSelectionDraw RowsToDraw(const std::vector<int>& selectedRowsInListOrder) {
  TSelectionDraw draw;
  // Five selected rows {7, 2, 9, 4, 1} give rows {7, 2, 9} and the notice. Three or fewer are kept
  // whole, without the notice.
  const std::size_t n = std::min<std::size_t>(selectedRowsInListOrder.size(), kMaxDrawnRows);
  draw.rows.assign(selectedRowsInListOrder.begin(),
                   selectedRowsInListOrder.begin() + static_cast<std::ptrdiff_t>(n));
  draw.showMaximumNotice = selectedRowsInListOrder.size() > kMaxDrawnRows;
  return draw;
}

QString MaximumNoticeText() {
  return QStringLiteral(
             "The maximum of %1 profiles was loaded from the Profile List. If you want to add more "
             "profiles, you must use the \"Add profile...\" button.")
      .arg(kMaxDrawnRows);
}

// Each side is raised to its minimum on its own: 800×700 becomes 940×700.
QSize ClampWindowSize(QSize size) {
  return QSize(std::max(size.width(), kMinWindowWidth), std::max(size.height(), kMinWindowHeight));
}

}  // namespace kavrilo::browser
