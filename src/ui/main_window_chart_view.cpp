// The main window's view of its chart: zoom and pan with the mouse (kept across selections
// only when asked), and the event compared roasts are lined up on, from the chart's context
// menu. The zoom belongs to the chart on the screen, not to a profile.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>

#include "chart/chart_zoom.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"

namespace kavrilo::ui {

void TfrmKavrilo::WireChartView() {
  NC->SetZoomEnabled(true);
  popProfiler->addSeparator();
  mnuKeepZoom = popProfiler->addAction(QStringLiteral("Keep zoom"));
  mnuKeepZoom->setCheckable(true);
  mnuKeepZoom->setToolTip(QStringLiteral("Keep the zoom when another profile is selected"));
  mnuResetZoom = popProfiler->addAction(QStringLiteral("Show whole chart"));
  mnuResetZoom->setShortcut(QKeySequence(Qt::Key_Home));
  mnuResetZoom->setShortcutContext(Qt::WidgetShortcut);  // the list keeps Home for itself
  mnuResetZoom->setEnabled(false);
  connect(mnuResetZoom, &QAction::triggered, NC, &ChartWidget::ResetZoom);
  connect(NC, &ChartWidget::ZoomChanged, mnuResetZoom, &QAction::setEnabled);

  mnuAlignOn = popProfiler->addMenu(QStringLiteral("Align on"));
  auto* group = new QActionGroup(mnuAlignOn);
  const std::pair<const char*, settings::TAlignOn> choices[] = {
      {"Charge", settings::TAlignOn::Charge},
      {"Yellowing", settings::TAlignOn::Yellowing},
      {"First crack start", settings::TAlignOn::FirstCrack},
  };
  for (const auto& [text, alignOn] : choices) {
    QAction* a = mnuAlignOn->addAction(QString::fromLatin1(text));
    a->setCheckable(true);
    a->setData(static_cast<int>(alignOn));
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, alignOn = alignOn] { AlignOn(alignOn); });
  }
  // The menu shows the setting as it is when it opens.
  connect(mnuAlignOn, &QMenu::aboutToShow, this, [this] {
    const int current = static_cast<int>(UserSettings().alignOn);
    for (QAction* a : mnuAlignOn->actions()) a->setChecked(a->data().toInt() == current);
  });
  for (QAction* a : {mnuKeepZoom, mnuResetZoom, mnuAlignOn->menuAction()})
    m_chartItems.push_back(a);
  ShowListItems(true);
}

void TfrmKavrilo::ResetZoomForNewSelection() {
  if (!mnuKeepZoom || !mnuKeepZoom->isChecked()) NC->ResetZoom();
}

void TfrmKavrilo::AlignOn(settings::TAlignOn alignOn) {
  if (m_indstil) m_indstil->SetAlignOn(alignOn);
  settings::TUserSettings edited = UserSettings();
  edited.alignOn = alignOn;
  m_composer->SetSettings(edited);
  RedrawChartProfiles();
}

void TfrmKavrilo::RedrawChartProfiles() {
  // The same profiles again, the first one new, the others appended; the zoom stays.
  const QStringList files = m_composer->State().chartFiles;
  if (files.isEmpty()) return;
  chart::TNiceChart& chart = NC->Chart();
  chart.BeginUpdate();
  chart.Clear();
  for (int i = 0; i < files.size(); ++i) {
    if (const auto message = m_composer->Load(files[i], i > 0, true)) {
      chart.EndUpdate();
      ShowMessage(*message);
      chart.BeginUpdate();
    }
  }
  chart.EndUpdate();
  ShowSummary();
  PlaceLine();
}

}  // namespace kavrilo::ui
