// The main window's side of the analysis: the Analyze button and menu entry open the analysis
// window on the listed profiles, or on the selected ones when two or more are selected; the
// window loads roasts here and exports its plot through the main window's chart export.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "ui/analysis_window.h"
#include "ui/main_window.h"

namespace kavrilo::ui {

void TfrmKavrilo::WireAnalysisCommands() {
  connect(btnAnalyze, &QPushButton::clicked, this, &TfrmKavrilo::btnAnalyzeClick);
  connect(mnuAnalyze, &QAction::triggered, this, &TfrmKavrilo::btnAnalyzeClick);
}

QString TfrmKavrilo::LoadInMainWindow(const QString& path) {
  const QFileInfo file(path);
  const int row = QDir(file.absolutePath()).canonicalPath() == QDir(m_folder).canonicalPath()
                      ? m_model->List().FindRow(file.fileName(), false)
                      : -1;
  if (row >= 0) DrawRowAsCurrent(row);
  return m_composer->State().currentFile;
}

void TfrmKavrilo::btnAnalyzeClick() {
  const browser::TProfileList& list = m_model->List();
  if (list.Rows().empty()) {
    Message({QStringLiteral("There are no roasting profiles in the selected folder."),
             QStringLiteral("Empty folder"), browser::TChartMessage::Icon::Warning});
    return;
  }
  if (!m_analyze) {
    m_analyze = new TfrmAnalyze(m_store, this);
    m_analyze->setWindowModality(Qt::ApplicationModal);
    TAnalysisHooks hooks;
    hooks.loadInMainWindow = [this](const QString& path) { return LoadInMainWindow(path); };
    hooks.copyChart = [this](chart::TNiceChart& chart) { CopyChartToClipboard(chart); };
    hooks.saveChart = [this](chart::TNiceChart& chart) {
      SaveChartToFile(chart, QStringLiteral("Analysis"));
    };
    hooks.printChart = [this](chart::TNiceChart& chart) { PrintChartOf(chart); };
    if (m_dialogs.message) hooks.message = m_dialogs.message;
    m_analyze->SetHooks(std::move(hooks));
    m_analyze->SetColorGrade(m_saved.colorGradeRating);
    // The main window keeps the figures and the rating colours and writes them at its close.
    connect(m_analyze, &QDialog::finished, this, [this] {
      m_saved.analyzeX = m_analyze->FigureX();
      m_saved.analyzeY = m_analyze->FigureY();
      m_saved.colorGradeRating = m_analyze->ColorGrade();
    });
  }
  TAnalysisSource source;
  source.folder = m_folder;
  const std::vector<int> selected = SelectedRows();
  const bool onlySelected = selected.size() >= 2;
  if (onlySelected) {
    for (int row : selected) source.fileNames.append(list.Row(row).Text(browser::colFileName));
  } else {
    for (const browser::TProfileRow& row : list.Rows())
      source.fileNames.append(row.Text(browser::colFileName));
  }
  source.listedCount = static_cast<int>(list.Rows().size());
  source.selectedCount = static_cast<int>(selected.size());
  source.currentPath = m_composer->State().currentFile;
  source.hasRatedProfiles = list.HasRatedProfiles();
  source.profilesChanged = ProfilesChanged;
  source.settings = UserSettings();
  if (!m_analyze->Prepare(source)) return;
  ProfilesChanged = false;
  m_analyze->open();
}

}  // namespace kavrilo::ui
