#include "browser/main_window_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "conversions/mark_rate1_files.h"

#ifndef KAVRILO_SOURCE_SAMPLES
#define KAVRILO_SOURCE_SAMPLES ""
#endif

namespace kavrilo::browser {

namespace {
const QString kStart = QStringLiteral("Start");
}

QString DefaultStartFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("Aillio"));
}

QString ProgramDataFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("Kavrilo"));
}

QString BundledSamplesFolder() {
  const QString installed = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("../share/kavrilo/samples"));
  if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
  const QString source = QStringLiteral(KAVRILO_SOURCE_SAMPLES);
  if (!source.isEmpty() && QFileInfo(source).isDir()) return source;
  return {};
}

TMainWindowSettings ReadMainWindowSettings(const settings::TSettingsStore& store,
                                           const std::array<int, kListColumns>& designWidths) {
  TMainWindowSettings s;
  s.top = store.ReadInteger(kStart, QStringLiteral("Top"), 10);
  s.left = store.ReadInteger(kStart, QStringLiteral("Left"), 10);
  s.width = store.ReadInteger(kStart, QStringLiteral("Width"), 1050);
  s.height = store.ReadInteger(kStart, QStringLiteral("Height"), 750);
  s.profilWidth = std::max(
      kMinPanelWidth, store.ReadInteger(kStart, QStringLiteral("ProfilWidth"), kMinPanelWidth));
  s.profilHeight = store.ReadInteger(kStart, QStringLiteral("ProfilHeight"), 225);
  for (int c = 0; c < kListColumns; ++c)
    s.columnWidths[static_cast<std::size_t>(c)] = store.ReadInteger(
        kStart, QStringLiteral("PKol%1").arg(c), designWidths[static_cast<std::size_t>(c)]);
  for (int c : kHiddenColumns) s.columnWidths[static_cast<std::size_t>(c)] = 0;
  s.startFolder = store.ReadString(kStart, QStringLiteral("StartFolder"), DefaultStartFolder());
  s.lastFile = store.ReadString(kStart, QStringLiteral("LastFile"), QString());
  s.choseTiOrBT = store.ReadBool(kStart, QStringLiteral("ChoseTiOrBT"), false);
  s.colorGradeRating = store.ReadBool(kStart, QStringLiteral("ColorGradeRating"), false);
  s.harTjekketSA1Ext = store.ReadBool(kStart, QStringLiteral("HarTjekketSA1Ext"), false);
  const int state = store.ReadInteger(kStart, QStringLiteral("WindowState"), 0);
  s.windowState = state == 1 ? TWindowState::Minimised
                             : (state == 2 ? TWindowState::Maximised : TWindowState::Normal);
  s.sidsteUpdateVer = store.ReadString(kStart, QStringLiteral("SidsteUpdateVer"), QString());
  s.reduceFolder = store.ReadString(kStart, QStringLiteral("ReduceFolder"), QString());
  s.playbackFolder = store.ReadString(kStart, QStringLiteral("PlaybackFolder"), QString());
  s.destFolder = store.ReadString(kStart, QStringLiteral("DestFolder"), QString());
  return s;
}

void WriteMainWindowSettings(settings::TSettingsStore& store, const TMainWindowSettings& s) {
  store.WriteInteger(kStart, QStringLiteral("WindowState"), static_cast<int>(s.windowState));
  if (s.windowState == TWindowState::Normal) {
    store.WriteInteger(kStart, QStringLiteral("Top"), s.top);
    store.WriteInteger(kStart, QStringLiteral("Left"), s.left);
    store.WriteInteger(kStart, QStringLiteral("Width"), s.width);
    store.WriteInteger(kStart, QStringLiteral("Height"), s.height);
  }
  store.WriteInteger(kStart, QStringLiteral("ProfilWidth"), s.profilWidth);
  store.WriteInteger(kStart, QStringLiteral("ProfilHeight"), s.profilHeight);
  for (int c = 0; c < kListColumns; ++c)
    if (s.columnWidths[static_cast<std::size_t>(c)] > 0)
      store.WriteInteger(kStart, QStringLiteral("PKol%1").arg(c),
                         s.columnWidths[static_cast<std::size_t>(c)]);
  store.WriteInteger(kStart, QStringLiteral("Top"), s.top);
  store.WriteString(kStart, QStringLiteral("StartFolder"), s.startFolder);
  store.WriteString(kStart, QStringLiteral("LastFile"), s.lastFile);
  store.WriteBool(kStart, QStringLiteral("ChoseTiOrBT"), s.choseTiOrBT);
  if (s.analyzeX) store.WriteInteger(kStart, QStringLiteral("AnalyzeX"), *s.analyzeX);
  if (s.analyzeY) store.WriteInteger(kStart, QStringLiteral("AnalyzeY"), *s.analyzeY);
  store.WriteBool(kStart, QStringLiteral("ColorGradeRating"), s.colorGradeRating);
  store.WriteString(kStart, QStringLiteral("ReduceFolder"), s.reduceFolder);
  store.WriteString(kStart, QStringLiteral("PlaybackFolder"), s.playbackFolder);
  store.Flush();
}

QString FolderToShow(const QString& startFolder, const QString& previousFolder) {
  if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir()) return startFolder;
  if (!previousFolder.isEmpty() && QFileInfo(previousFolder).isDir()) return previousFolder;
  const QString samples = BundledSamplesFolder();
  return samples.isEmpty() ? startFolder : samples;
}

QStringList RunOneTimeRate1Check(settings::TSettingsStore& store, const QString& startFolder) {
  QStringList renamed;
  const QStringList folders = {
      startFolder, store.ReadString(kStart, QStringLiteral("DestFolder"), QString()),
      store.ReadString(kStart, QStringLiteral("ReduceFolder"), QString()), ProgramDataFolder()};
  for (const QString& folder : folders) renamed << conversions::MarkRate1Files(folder);
  store.WriteBool(kStart, QStringLiteral("HarTjekketSA1Ext"), true);
  store.Flush();
  return renamed;
}

TSelectionDraw RowsToDraw(const std::vector<int>& selectedRowsInListOrder) {
  TSelectionDraw draw;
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

QSize ClampWindowSize(QSize size) {
  return QSize(std::max(size.width(), kMinWindowWidth), std::max(size.height(), kMinWindowHeight));
}

}  // namespace kavrilo::browser
