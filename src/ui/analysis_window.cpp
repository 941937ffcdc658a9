/*
 * Runs the analysis window, a dialog that reads a folder's roast profiles into an analysis set and
 * filters them. It shows them either as a scatter chart of two key figures or as a table, with a
 * details panel that compares a main roast and a hovered roast with the average. Prepare uses
 * MustGather to decide whether to read the files again; after Gather fills m_set, the filter
 * lists, filters, chart and table are rebuilt. A filter or axis change redraws only the visible
 * view and sets m_hiddenViewDirty, so SetAnalysisView redraws the other view when it is shown.
 * Settings are read into m_saved at construction and written back from done(); the main window is
 * reached only through the m_hooks callbacks.
 */
#include "ui/analysis_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_figures.h"
#include "analysis/analysis_gather.h"
#include "analysis/analysis_scatter.h"
#include "analysis/analysis_table_model.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"
#include "ui/chart_widget.h"
#include "ui/user_message_box.h"
#include "ui/widgets/alpha_hint_window.h"

namespace kavrilo::ui {

namespace {

// Fixed width of the left panel; ApplySettings subtracts it from the stored window width when
// sizing the splitter.
constexpr int kLeftPanelWidth = 189;
// Floor for the window size; ApplySettings raises smaller stored sizes to it.
constexpr int kMinWidth = 940;
constexpr int kMinHeight = 600;
// Columns of the details tree lwData: column 0 holds the figure name, and these three hold the
// Main, Compare and Average values.
constexpr int kMainColumn = 1;
constexpr int kCompareColumn = 2;
constexpr int kAverageColumn = 3;
// Columns of the table model behind lwTabel. They are separate from the details tree numbers
// above, even where both use the value 2.
constexpr int kRoastMasterColumn = 2;
constexpr int kBrewingMethodColumn = 3;
// A file whose name contains this marker gets no Main details line in ShowMainProfile.
const QString kPlaybackMarker = QStringLiteral("-KVP");

// Hourglass while a long step runs, restored however the step ends.
class TWaitCursor {
 public:
  // Override cursors stack in Qt: each instance pushes one and its destructor pops it, even when
  // the step leaves through an exception.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The caller adds the button to a layout, which gives it a parent.
QPushButton* ToggleButton(const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setCheckable(true);
  return button;
}

// Item index equals figure number; FigureX, FigureY and the axis menus in BuildMenus rely on this.
QComboBox* FigureList() {
  auto* list = new QComboBox;
  for (int f = 0; f < analysis::kFigureCount; ++f) list->addItem(analysis::FigureTitle(f));
  list->setMaxVisibleItems(32);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(10);
  return list;
}

bool IsPlayback(const QString& path) {
  // Only the file name is checked, so a folder name holding the marker does not count.
  return QFileInfo(path).fileName().contains(kPlaybackMarker);
}

}  // namespace

// The order of steps matters. The model must exist before BuildLayout hands it to lwTabel,
// BuildMenus needs NC_A, lwTabel and spbTrendLine from the layout, and ApplySettings needs the
// widgets and the menus.
TfrmAnalyze::TfrmAnalyze(settings::TSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store) {
  setObjectName(QStringLiteral("TfrmAnalyze"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("ZivozudEzuz"));
  m_model = std::make_unique<analysis::TAnalysisTableModel>(m_set.Displayed());
  BuildLayout();
  BuildMenus();
  setMinimumSize(kMinWidth, kMinHeight);
  ApplySettings();
}

TfrmAnalyze::~TfrmAnalyze() {
  // The table view must let go of the model before the model goes.
  if (lwTabel) lwTabel->setModel(nullptr);
}

// ---- layout ----------------------------------------------------------------------------

QWidget* TfrmAnalyze::BuildLeftPanel() {
  panLeft = new QWidget;
  panLeft->setFixedWidth(kLeftPanelWidth);
  auto* box = new QVBoxLayout(panLeft);
  box->setContentsMargins(6, 6, 6, 6);
  box->setSpacing(4);

  // The two view buttons form an exclusive group, so exactly one of them stays checked; their
  // clicks call SetAnalysisView.
  spbChart = ToggleButton(QStringLiteral("Chart"));
  spbTabel = ToggleButton(QStringLiteral("Table"));
  auto* views = new QButtonGroup(this);
  views->setExclusive(true);
  views->addButton(spbChart);
  views->addButton(spbTabel);
  spbChart->setChecked(true);
  auto* viewRow = new QHBoxLayout;
  viewRow->addWidget(spbChart);
  viewRow->addWidget(spbTabel);
  box->addLayout(viewRow);

  auto* lblY = new QLabel(QStringLiteral("&Y-axis:"));
  cmbY = FigureList();
  lblY->setBuddy(cmbY);
  auto* lblX = new QLabel(QStringLiteral("&X-axis:"));
  cmbX = FigureList();
  lblX->setBuddy(cmbX);
  // Widgets in m_chartOnly and m_tableOnly are shown or hidden together by SetAnalysisView.
  for (QWidget* w : {static_cast<QWidget*>(lblY), static_cast<QWidget*>(cmbY),
                     static_cast<QWidget*>(lblX), static_cast<QWidget*>(cmbX)}) {
    box->addWidget(w);
    m_chartOnly.push_back(w);
  }

  grpFilters = new QGroupBox(QStringLiteral("Filters"));
  auto* filterBox = new QVBoxLayout(grpFilters);
  filterBox->setContentsMargins(6, 4, 6, 6);
  filterBox->setSpacing(2);
  // Each filter list starts with a single "All" entry at index 0; FillFilterLists replaces the
  // entries once profiles are gathered. The list pointer is passed by reference so the member is
  // set.
  auto addFilter = [&](const QString& caption, QComboBox*& list) {
    auto* label = new QLabel(caption);
    list = new QComboBox;
    list->addItem(QStringLiteral("All"));
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(8);
    label->setBuddy(list);
    filterBox->addWidget(label);
    filterBox->addWidget(list);
  };
  addFilter(QStringLiteral("&Bean:"), cmbBean);
  addFilter(QStringLiteral("&Weight:"), cmbWeight);
  addFilter(QStringLiteral("Roast &master:"), cmbRoastMaster);
  addFilter(QStringLiteral("Br&ewing method:"), cmbBrewingMethod);
  addFilter(QStringLiteral("&Rating minimum of:"), cmbRating);
  // The roasts of a period; at its lowest date an end reads "All" and is open.
  auto* dates = new QGridLayout;
  dates->setContentsMargins(0, 2, 0, 0);
  // The edit's minimum date shows the special "All" text. ApplyFilters treats a date equal to the
  // minimum as an open end.
  auto addDate = [&](const QString& caption, QDateEdit*& edit, int row) {
    auto* label = new QLabel(caption);
    edit = new QDateEdit;
    edit->setCalendarPopup(true);
    edit->setSpecialValueText(QString::fromLatin1(analysis::kAllEntry));
    // This floor only lasts until FillFilterLists moves the minimum to the day before the first
    // gathered roast.
    edit->setMinimumDate(QDate(2000, 1, 1));
    edit->setDate(edit->minimumDate());
    label->setBuddy(edit);
    dates->addWidget(label, row, 0);
    dates->addWidget(edit, row, 1);
  };
  addDate(QStringLiteral("&From:"), dtpFrom, 0);
  addDate(QStringLiteral("&To:"), dtpTo, 1);
  dates->setColumnStretch(1, 1);
  filterBox->addLayout(dates);
  box->addWidget(grpFilters);

  // In the table view the filters move up where the axis lists were, the column choices
  // below them.
  auto* lblColumns = new QLabel(QStringLiteral("C&olumns"));
  chkRoastMaster = new QCheckBox(QStringLiteral("R&oast master"));
  chkBrewingMethod = new QCheckBox(QStringLiteral("Brewi&ng method"));
  spbColumns = ToggleButton(QStringLiteral("Columns"));
  spbXY = ToggleButton(QStringLiteral("X- && Y-axis"));
  auto* modes = new QButtonGroup(this);
  modes->setExclusive(true);
  modes->addButton(spbColumns);
  modes->addButton(spbXY);
  spbColumns->setChecked(true);
  auto* modeRow = new QWidget;
  auto* modeBox = new QHBoxLayout(modeRow);
  modeBox->setContentsMargins(0, 0, 0, 0);
  modeBox->addWidget(spbColumns);
  modeBox->addWidget(spbXY);
  clbColumns = new QListWidget;
  // Row f of clbColumns is figure f; ApplySettings, SaveState and LayoutTableColumns all index it
  // that way.
  for (int f = 0; f < analysis::kFigureCount; ++f) {
    auto* item = new QListWidgetItem(analysis::FigureTitle(f), clbColumns);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  clbColumns->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  clbColumns->setTextElideMode(Qt::ElideRight);
  lblColumns->setBuddy(clbColumns);
  for (QWidget* w : {static_cast<QWidget*>(lblColumns), static_cast<QWidget*>(chkRoastMaster),
                     static_cast<QWidget*>(chkBrewingMethod), modeRow}) {
    box->addWidget(w);
    m_tableOnly.push_back(w);
  }
  // clbColumns is in neither visibility list; SetAnalysisView shows it on its own, and it takes
  // the panel's spare height in the table view.
  box->addWidget(clbColumns, 1);

  spbShowRating = ToggleButton(QStringLiteral("S&how rating"));
  spbTrendLine = ToggleButton(QStringLiteral("Trend &line"));
  for (QPushButton* b : {spbShowRating, spbTrendLine}) {
    box->addWidget(b);
    m_chartOnly.push_back(b);
  }

  // In the chart view this widget takes the spare height and pushes the buttons below it to the
  // bottom; it is hidden in the table view.
  auto* stretch = new QWidget;
  stretch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  box->addWidget(stretch, 1);
  m_chartOnly.push_back(stretch);

  auto* btnCopyToClpb = new QPushButton(QStringLiteral("&Copy to Clipboard"));
  auto* btnSaveToFile = new QPushButton(QStringLiteral("&Save to file..."));
  auto* btnPrint = new QPushButton(QStringLiteral("&Print..."));
  for (QPushButton* b : {btnCopyToClpb, btnSaveToFile, btnPrint}) {
    box->addWidget(b);
    m_chartOnly.push_back(b);
  }
  // Each chart hook may be unset, in which case the button does nothing.
  connect(btnCopyToClpb, &QPushButton::clicked, this, [this] {
    if (m_hooks.copyChart) m_hooks.copyChart(NC_A->Chart());
  });
  connect(btnSaveToFile, &QPushButton::clicked, this, [this] {
    if (m_hooks.saveChart) m_hooks.saveChart(NC_A->Chart());
  });
  connect(btnPrint, &QPushButton::clicked, this, [this] {
    if (m_hooks.printChart) m_hooks.printChart(NC_A->Chart());
  });
  btnExportCsv = new QPushButton(QStringLiteral("&Export CSV..."));
  box->addWidget(btnExportCsv);
  m_tableOnly.push_back(btnExportCsv);
  // Export is the only action in the panel's table view; the table's context menu offers it as
  // well.
  connect(btnExportCsv, &QPushButton::clicked, this, &TfrmAnalyze::btnExportCsvClick);
  return panLeft;
}

QWidget* TfrmAnalyze::BuildDetailsPanel() {
  panRight = new QWidget;
  auto* box = new QVBoxLayout(panRight);
  box->setContentsMargins(4, 4, 4, 4);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Roast details"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* hide = new QToolButton;
  hide->setText(QStringLiteral("x"));
  hide->setToolTip(QStringLiteral("Hide"));
  hide->setAutoRaise(true);
  header->addWidget(title, 1);
  header->addWidget(hide);
  box->addLayout(header);
  // The panel is visible when this button can be pressed, so the toggle in btnDatalistClick hides
  // it.
  connect(hide, &QToolButton::clicked, this, &TfrmAnalyze::btnDatalistClick);

  auto* lines = new QGridLayout;
  lblMain = new QLabel;
  lblCompare = new QLabel;
  for (QLabel* label : {lblMain, lblCompare}) {
    label->setWordWrap(true);
    // An ignored horizontal size policy lets a long roast line wrap instead of widening the
    // details panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  lines->addWidget(new QLabel(QStringLiteral("Main:")), 0, 0, Qt::AlignTop);
  lines->addWidget(lblMain, 0, 1);
  lines->addWidget(new QLabel(QStringLiteral("Compare:")), 1, 0, Qt::AlignTop);
  lines->addWidget(lblCompare, 1, 1);
  lines->setColumnStretch(1, 1);
  box->addLayout(lines);

  lwData = new QTreeWidget;
  lwData->setRootIsDecorated(false);
  lwData->setUniformRowHeights(true);
  lwData->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Main"),
                           QStringLiteral("Compare"), QStringLiteral("Average")});
  // The header cannot be clicked, so the rows always stay in figure order and row f matches figure
  // f.
  lwData->header()->setSectionsClickable(false);
  lwData->header()->setStretchLastSection(false);
  // The field names take what the three value columns leave, so the average never hides
  // behind a scroll bar in a narrow panel.
  lwData->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lwData->setColumnWidth(0, 150);
  // The value columns are right-aligned, matching the per-item alignment set in FillDetailsList.
  for (int c = kMainColumn; c <= kAverageColumn; ++c) {
    lwData->setColumnWidth(c, 60);
    lwData->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  box->addWidget(lwData, 1);
  return panRight;
}

void TfrmAnalyze::BuildLayout() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(BuildLeftPanel());

  auto* middle = new QWidget;
  auto* middleBox = new QVBoxLayout(middle);
  middleBox->setContentsMargins(0, 0, 0, 0);
  NC_A = new ChartWidget;
  NC_A->setContextMenuPolicy(Qt::CustomContextMenu);
  chart::TNiceChart& chart = NC_A->Chart();
  chart.SetShowLegend(true);
  chart.SetShowTitle(true);
  chart.SetShowXGrid(true);
  chart.SetShowYGrid(true);
  lwTabel = new QTableView;
  // The view does not own the model; the destructor detaches it before m_model is destroyed.
  lwTabel->setModel(m_model.get());
  lwTabel->setSelectionBehavior(QAbstractItemView::SelectRows);
  lwTabel->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lwTabel->setContextMenuPolicy(Qt::CustomContextMenu);
  lwTabel->verticalHeader()->hide();
  lwTabel->verticalHeader()->setDefaultSectionSize(lwTabel->fontMetrics().height() + 6);
  lwTabel->setWordWrap(false);
  lwTabel->horizontalHeader()->setSectionsClickable(true);
  lwTabel->horizontalHeader()->setHighlightSections(false);
  lwTabel->setColumnWidth(0, 100);
  // The locale's short date may be longer than the roaster's own (e.g. "20 Sep 2020").
  const QString longestDate =
      analysis::TableDateText(QDateTime(QDate(2020, 12, 28), QTime(23, 58)), QLocale());
  // The date column is 110 pixels wide, or the width of the sample date text plus 16 pixels when
  // that is larger.
  lwTabel->setColumnWidth(
      1, std::max(110, lwTabel->fontMetrics().horizontalAdvance(longestDate) + 16));
  lwTabel->setColumnWidth(kRoastMasterColumn, 100);
  middleBox->addWidget(NC_A, 1);
  middleBox->addWidget(lwTabel, 1);

  // The button is a child of NC_A and floats over the chart outside any layout;
  // PlaceDatalistButton keeps it positioned.
  btnDatalist = new QPushButton(QStringLiteral("Show de&tails"), NC_A);
  btnDatalist->adjustSize();
  connect(btnDatalist, &QPushButton::clicked, this, &TfrmAnalyze::btnDatalistClick);

  // Stretch factors 1 and 0 give any extra width to the chart side. Turning off collapsing keeps a
  // drag from shrinking either side to nothing.
  splMain = new QSplitter(Qt::Horizontal);
  splMain->addWidget(middle);
  splMain->addWidget(BuildDetailsPanel());
  splMain->setStretchFactor(0, 1);
  splMain->setStretchFactor(1, 0);
  splMain->setChildrenCollapsible(false);
  root->addWidget(splMain, 1);

  // The hint window is created hidden; NC_AMouseMove places and shows it, and HideHint hides it.
  m_hint = new TAlphaHintWindow(this);
  m_hint->hide();

  connect(spbChart, &QPushButton::clicked, this, [this] { SetAnalysisView(false); });
  connect(spbTabel, &QPushButton::clicked, this, [this] { SetAnalysisView(true); });
  connect(spbShowRating, &QPushButton::clicked, this, &TfrmAnalyze::spbShowRatingClick);
  for (QComboBox* axis : {cmbX, cmbY})
    connect(axis, &QComboBox::activated, this, [this] { RefreshAnalysis(); });
  for (QComboBox* filter : {cmbBean, cmbWeight, cmbRoastMaster, cmbBrewingMethod, cmbRating})
    connect(filter, &QComboBox::activated, this, [this] {
      // A filter change alters the roasts in both views, so the view not shown is marked stale
      // before the shown one is refreshed.
      m_hiddenViewDirty = true;
      RefreshAnalysis();
    });
  for (QDateEdit* date : {dtpFrom, dtpTo})
    connect(date, &QDateEdit::dateChanged, this, [this] {
      m_hiddenViewDirty = true;
      RefreshAnalysis();
    });
  // The menu's triggered signal only sets this button, so both routes end here: the menu tick
  // follows and the chart is redrawn once.
  connect(spbTrendLine, &QPushButton::toggled, this, [this](bool on) {
    mnuTrendLine->setChecked(on);
    RedrawAnalysisChart();
  });
  connect(lwTabel->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TfrmAnalyze::lwTabelColumnClick);
  // Each change of either check box lays out the table columns again.
  for (QCheckBox* check : {chkRoastMaster, chkBrewingMethod})
    connect(check, &QCheckBox::toggled, this, &TfrmAnalyze::LayoutTableColumns);
  // Switching the exclusive mode buttons toggles both of them, so a mode switch runs
  // LayoutTableColumns once for each button.
  for (QPushButton* mode : {spbColumns, spbXY})
    connect(mode, &QPushButton::toggled, this, &TfrmAnalyze::LayoutTableColumns);
  // Ticking a figure switches to Columns mode, so the tick shows up in the table at once.
  connect(clbColumns, &QListWidget::itemChanged, this, [this] {
    spbColumns->setChecked(true);
    LayoutTableColumns();
  });
  connect(clbColumns, &QListWidget::itemClicked, this, [this] { spbColumns->setChecked(true); });

  connect(NC_A, &ChartWidget::MouseDown, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { NC_AMouseDown(button); });
  connect(NC_A, &ChartWidget::MouseUp, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { NC_AMouseUp(button); });
  connect(NC_A, &ChartWidget::MouseMove, this,
          [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) { NC_AMouseMove(pos); });
  connect(NC_A, &ChartWidget::MouseLeave, this, [this] {
    // Leaving the chart forgets the hovered roast, so a right click afterwards does not change the
    // Main roast.
    m_hoveredPath.clear();
    HideHint();
  });
  connect(lwTabel, &QTableView::doubleClicked, this, &TfrmAnalyze::lwTabelDblClick);
  // The plot widens when the details panel hides: the button keeps to its right edge.
  connect(NC_A, &ChartWidget::ChartChanged, this, &TfrmAnalyze::PlaceDatalistButton);
}

void TfrmAnalyze::BuildMenus() {
  popChart = new QMenu(this);
  QAction* remove = popChart->addAction(QStringLiteral("Remove roast"));
  QAction* reinsert = popChart->addAction(QStringLiteral("Reinsert removed roasts"));
  popChart->addSeparator();
  QMenu* axisY = popChart->addMenu(QStringLiteral("Y-axis"));
  QMenu* axisX = popChart->addMenu(QStringLiteral("X-axis"));
  for (int f = 0; f < analysis::kFigureCount; ++f) {
    // f is captured by value, so each action sets its own figure and refreshes like a user choice
    // would.
    connect(axisY->addAction(analysis::FigureTitle(f)), &QAction::triggered, this, [this, f] {
      cmbY->setCurrentIndex(f);
      RefreshAnalysis();
    });
    connect(axisX->addAction(analysis::FigureTitle(f)), &QAction::triggered, this, [this, f] {
      cmbX->setCurrentIndex(f);
      RefreshAnalysis();
    });
  }
  popChart->addSeparator();
  popFilters = popChart->addMenu(QStringLiteral("Filters"));
  popChart->addSeparator();
  mnuShowRating = popChart->addAction(QStringLiteral("Show rating"));
  mnuShowRating->setCheckable(true);
  mnuTrendLine = popChart->addAction(QStringLiteral("Trend line"));
  mnuTrendLine->setCheckable(true);
  // Menu and button stay in step through the button's toggled handler connected in BuildLayout.
  connect(mnuTrendLine, &QAction::triggered, spbTrendLine, &QPushButton::setChecked);
  mnuShowDetails = popChart->addAction(QStringLiteral("Show roast details"));
  mnuShowDetails->setCheckable(true);
  popChart->addSeparator();
  QAction* copy = popChart->addAction(QStringLiteral("Copy to Clipboard"));
  QAction* save = popChart->addAction(QStringLiteral("Save to file..."));
  QAction* print = popChart->addAction(QStringLiteral("Print..."));
  connect(remove, &QAction::triggered, this, &TfrmAnalyze::mnuRemoveClick);
  connect(reinsert, &QAction::triggered, this, &TfrmAnalyze::mnuReinsertClick);
  connect(mnuShowRating, &QAction::triggered, this, &TfrmAnalyze::spbShowRatingClick);
  connect(mnuShowDetails, &QAction::triggered, this, &TfrmAnalyze::btnDatalistClick);
  connect(copy, &QAction::triggered, this, [this] {
    if (m_hooks.copyChart) m_hooks.copyChart(NC_A->Chart());
  });
  connect(save, &QAction::triggered, this, [this] {
    if (m_hooks.saveChart) m_hooks.saveChart(NC_A->Chart());
  });
  connect(print, &QAction::triggered, this, [this] {
    if (m_hooks.printChart) m_hooks.printChart(NC_A->Chart());
  });
  connect(NC_A, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
    // A right click on a roast makes it the Main roast, so "Remove roast" removes it.
    if (!m_hoveredPath.isEmpty()) HighlightHovered();
    popChart->popup(NC_A->mapToGlobal(pos));
  });

  popTable = new QMenu(this);
  QAction* removeRows = popTable->addAction(QStringLiteral("Remove"));
  // The Delete shortcut works only while lwTabel has focus, because the action is added to the
  // view with a widget shortcut context.
  removeRows->setShortcut(QKeySequence(Qt::Key_Delete));
  removeRows->setShortcutContext(Qt::WidgetShortcut);
  lwTabel->addAction(removeRows);
  QAction* reinsertRows = popTable->addAction(QStringLiteral("Reinsert removed roasts"));
  popTable->addSeparator();
  QAction* load = popTable->addAction(QStringLiteral("Load in main window"));
  connect(removeRows, &QAction::triggered, this, &TfrmAnalyze::mnuRemoveRoastsClick);
  connect(reinsertRows, &QAction::triggered, this, &TfrmAnalyze::mnuReinsertClick);
  // Loading uses the current index from lwTabelDblClick, not the whole selection.
  connect(load, &QAction::triggered, this, &TfrmAnalyze::lwTabelDblClick);
  popTable->addSeparator();
  connect(popTable->addAction(QStringLiteral("Export CSV...")), &QAction::triggered, this,
          &TfrmAnalyze::btnExportCsvClick);
  connect(lwTabel, &QWidget::customContextMenuRequested, this,
          [this](QPoint pos) { popTable->popup(lwTabel->viewport()->mapToGlobal(pos)); });
}

void TfrmAnalyze::ApplySettings() {
  // m_saved keeps the settings as read and is updated by LayoutTableColumns and SaveState, so
  // values never shown, such as the window size while maximized, survive.
  m_saved = analysis::ReadAnalysisWindowSettings(m_store);
  const analysis::TAnalysisWindowSettings& s = m_saved;
  // Stored sizes below the floor are raised; the position is used as stored.
  setGeometry(s.left, s.top, std::max(s.width, kMinWidth), std::max(s.height, kMinHeight));
  if (s.dataWidth > 0)
    splMain->setSizes({std::max(1, s.width - kLeftPanelWidth - s.dataWidth), s.dataWidth});
  cmbX->setCurrentIndex(s.figureX);
  cmbY->setCurrentIndex(s.figureY);
  for (int c = 0; c < analysis::kDetailsColumns; ++c) {
    // An empty entry leaves the column at its built-in width.
    if (const auto& width = s.detailsWidths[static_cast<std::size_t>(c)])
      lwData->setColumnWidth(c, *width);
  }
  chkRoastMaster->setChecked(s.roastMaster);
  chkBrewingMethod->setChecked(s.brewingMethod);
  {
    // Blocked because each check change would otherwise fire itemChanged, which switches to
    // Columns mode and lays out the table before the stored mode is applied.
    const QSignalBlocker block(clbColumns);
    for (int f = 0; f < analysis::kFigureCount; ++f)
      clbColumns->item(f)->setCheckState(s.columns[static_cast<std::size_t>(f)] ? Qt::Checked
                                                                                : Qt::Unchecked);
  }
  lwTabel->setColumnWidth(0, s.beanWidth);
  if (s.roastMasterWidth > 0) lwTabel->setColumnWidth(kRoastMasterColumn, s.roastMasterWidth);
  (s.showXY ? spbXY : spbColumns)->setChecked(true);
  m_showDetails = s.showDetails;
  m_tableView = s.tableView;
  (m_tableView ? spbTabel : spbChart)->setChecked(true);
  // Forces SetAnalysisView to draw the chosen view once, even though no roasts have been gathered
  // yet.
  m_hiddenViewDirty = true;
  SetAnalysisView(m_tableView);
}

// ---- opening and closing ---------------------------------------------------------------

void TfrmAnalyze::SetColorGrade(bool on) {
  NC_A->Chart().SetColorGradeDots(on);
  // Button and menu tick follow the chart's setting without running spbShowRatingClick.
  spbShowRating->setChecked(on);
  mnuShowRating->setChecked(on);
}

bool TfrmAnalyze::ColorGrade() const {
  return NC_A->Chart().ColorGradeDots();
}

int TfrmAnalyze::FigureX() const {
  return cmbX->currentIndex();
}

int TfrmAnalyze::FigureY() const {
  return cmbY->currentIndex();
}

void TfrmAnalyze::Message(const profile::TUserMessage& message) {
  // Messages go to the hook when it is set, and otherwise to a message box over this window.
  if (m_hooks.message)
    m_hooks.message(message);
  else
    ShowUserMessage(this, message);
}

bool TfrmAnalyze::MustGather(const TAnalysisSource& source) const {
  // Other units change the weight filter's texts and every figure shown: read afresh.
  return !m_gathered || source.folder != m_gatheredFolder || source.profilesChanged ||
         source.settings != m_source.settings || source.selectedCount >= 2 ||
         source.listedCount != static_cast<int>(Full().size());
}

bool TfrmAnalyze::Prepare(const TAnalysisSource& source) {
  const QString previousPath = m_source.currentPath;
  // Decided before m_source is overwritten, because MustGather compares against the previous
  // source.
  const bool gather = MustGather(source);
  m_source = source;
  m_model->SetSettings(source.settings);
  // The rating view is switched off when the new list has no rated roast.
  if (ColorGrade() && !source.hasRatedProfiles) SetColorGrade(false);
  if (gather) {
    // On cancel, Gather leaves m_gathered false, so the next Prepare reads the files again.
    if (!Gather(source)) return false;
    FillFilterLists();
    ApplyFilters();
    // Series and point indexes refer to the old chart and are meaningless after a new read.
    m_highlightedSeries = m_highlightedIndex = -1;
    m_hoveredSeries = m_hoveredIndex = -1;
    m_hoveredPath.clear();
    m_lastHoveredPath.clear();
    RedrawAnalysisChart();
    UpdateTable();
    // Both views were rebuilt just now, so neither is stale.
    m_hiddenViewDirty = false;
    lblCompare->clear();
    UpdateAnalysisCaption();
  } else if (NC_A->Chart().SeriesCount() == 0 || source.currentPath != previousPath) {
    // The main window may show another roast by now: it is the one to frame.
    RedrawAnalysisChart();
  }
  ShowMainProfile();
  // The filter menus mirror the current list entries, which may have changed, so they are rebuilt
  // on every Prepare.
  RebuildFilterMenus();
  const int state = m_saved.windowState;
  // Codes 2 and 1 mean maximized and minimized, as SaveState writes them; any other value opens
  // the window normally.
  setWindowState(state == 2 ? Qt::WindowMaximized
                            : (state == 1 ? Qt::WindowMinimized : Qt::WindowNoState));
  return true;
}

bool TfrmAnalyze::Gather(const TAnalysisSource& source) {
  const QDir folder(source.folder);
  QStringList paths;
  paths.reserve(source.fileNames.size());
  for (const QString& name : source.fileNames) paths.append(folder.filePath(name));

  TWaitCursor wait;
  // max(1, ...) keeps an empty path list from giving the dialog a zero range.
  QProgressDialog progress(QStringLiteral("Analyzing roasting profiles..."),
                           QStringLiteral("Cancel"), 0, std::max<int>(1, paths.size()),
                           parentWidget() ? parentWidget() : this);
  progress.setWindowTitle(QStringLiteral("Analyze"));
  progress.setWindowModality(Qt::WindowModal);
  // The dialog appears only if the reading is expected to last longer than 400 ms.
  progress.setMinimumDuration(400);
  // Without these settings, reaching the maximum would hide and reset the dialog early; close()
  // below ends it once the extraction returns.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  analysis::TExtractHooks hooks;
  // The hook reports done out of total and returns whether to go on. The maximum follows the
  // reported total, with a floor of 1.
  hooks.progress = [&progress](int done, int total) {
    progress.setMaximum(std::max(1, total));
    progress.setValue(done);
    // The reading runs on worker threads; the window keeps painting and hears Cancel.
    QApplication::processEvents();
    return !progress.wasCanceled();
  };
  analysis::TExtraction extraction = analysis::ExtractProfiles(paths, hooks);
  progress.close();
  if (extraction.cancelled) {
    // What was read before belongs to another list or other units by now.
    m_gathered = false;
    return false;
  }
  // The records are stored together with the settings they were read under; MustGather compares
  // those settings on the next Prepare.
  m_set.SetRecords(std::move(extraction.records), source.settings);
  m_gathered = true;
  m_gatheredFolder = source.folder;
  // Problems with single files are listed in one warning; the files that were read are still used.
  if (!extraction.problems.isEmpty())
    Message({extraction.problems.join(u'\n'), QStringLiteral("Analyze"),
             profile::TUserMessage::Icon::Warning});
  return true;
}

void TfrmAnalyze::closeEvent(QCloseEvent* event) {
  HideHint();
  // Ends in done(), which keeps the window's state.
  QDialog::closeEvent(event);
}

// Accept, reject and close all reach done(), so the window's state is saved once, here.
void TfrmAnalyze::done(int result) {
  SaveState();
  HideHint();
  QDialog::done(result);
}

void TfrmAnalyze::SaveState() {
  analysis::TAnalysisWindowSettings& s = m_saved;
  // Uses the same 2, 1, 0 codes that Prepare reads back.
  s.windowState = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  // A maximized or minimized window's geometry is not its normal size, so position and size are
  // stored only in the normal state.
  if (s.windowState == 0) {
    s.top = geometry().top();
    s.left = geometry().left();
    s.width = geometry().width();
    s.height = geometry().height();
  }
  // While the panel is hidden its width is not stored, so showing it again brings back the last
  // visible width.
  if (m_showDetails && panRight->width() > 0) s.dataWidth = panRight->width();
  for (int c = 0; c < analysis::kDetailsColumns; ++c)
    s.detailsWidths[static_cast<std::size_t>(c)] = lwData->columnWidth(c);
  for (int f = 0; f < analysis::kFigureCount; ++f)
    s.columns[static_cast<std::size_t>(f)] = clbColumns->item(f)->checkState() == Qt::Checked;
  s.roastMaster = chkRoastMaster->isChecked();
  s.brewingMethod = chkBrewingMethod->isChecked();
  if (!lwTabel->isColumnHidden(0)) s.beanWidth = lwTabel->columnWidth(0);
  // A hidden column keeps the width it had.
  if (!lwTabel->isColumnHidden(kRoastMasterColumn))
    s.roastMasterWidth = lwTabel->columnWidth(kRoastMasterColumn);
  s.showXY = spbXY->isChecked();
  s.showDetails = m_showDetails;
  s.tableView = m_tableView;
  s.figureX = FigureX();
  s.figureY = FigureY();
  analysis::WriteAnalysisWindowSettings(m_store, s);
}

void TfrmAnalyze::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceDatalistButton();
}

void TfrmAnalyze::PlaceDatalistButton() {
  // Keeps the button 22 pixels in from the chart's right edge and 4 pixels down; this runs on
  // every window resize and chart change.
  btnDatalist->move(NC_A->width() - btnDatalist->width() - 22, 4);
}

// ---- data set --------------------------------------------------------------------------

QComboBox* TfrmAnalyze::FilterList(analysis::TFilterKind kind) const {
  switch (kind) {
    case analysis::TFilterKind::Bean:
      return cmbBean;
    case analysis::TFilterKind::Weight:
      return cmbWeight;
    case analysis::TFilterKind::RoastMaster:
      return cmbRoastMaster;
    case analysis::TFilterKind::BrewingMethod:
      return cmbBrewingMethod;
    case analysis::TFilterKind::Rating:
      return cmbRating;
  }
  // Reached only for a kind outside the enum's values.
  return cmbBean;
}

void TfrmAnalyze::FillFilterLists() {
  for (int k = 0; k < analysis::kFilterCount; ++k) {
    const auto kind = static_cast<analysis::TFilterKind>(k);
    QComboBox* list = FilterList(kind);
    // Blocked so that clearing and refilling the list sends no index-change signals.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(m_set.FilterEntries(kind));
    // Index 0 is "All" only when FilterEntries puts it first; the list starts on its first entry.
    list->setCurrentIndex(0);
  }
  // The period starts open, at a day before the first roast, so that the calendar opens
  // among the roasts.
  QDate first;
  // Roasts without a valid date are skipped; the earliest valid day sets the open end.
  for (const analysis::TAnalysisRecord& record : Full()) {
    const QDate day = record.date.date();
    if (day.isValid() && (!first.isValid() || day < first)) first = day;
  }
  // The minimum goes to the day before the earliest roast, or to the fixed floor when no roast has
  // a valid date.
  const QDate open = first.isValid() ? first.addDays(-1) : QDate(2000, 1, 1);
  for (QDateEdit* date : {dtpFrom, dtpTo}) {
    const QSignalBlocker block(date);
    date->setMinimumDate(open);
    // The date equals the new minimum, so both ends read "All" and the period is open.
    date->setDate(open);
  }
}

void TfrmAnalyze::RebuildFilterMenus() {
  popFilters->clear();
  for (int k = 0; k < analysis::kFilterCount; ++k) {
    const auto kind = static_cast<analysis::TFilterKind>(k);
    QMenu* menu = popFilters->addMenu(analysis::FilterMenuCaption(kind));
    QComboBox* list = FilterList(kind);
    for (int i = 0; i < list->count(); ++i) {
      QAction* entry = menu->addAction(list->itemText(i));
      entry->setCheckable(true);
      // The list and the entry index are captured, so choosing an entry acts like choosing it in
      // the list, including marking the hidden view stale.
      connect(entry, &QAction::triggered, this, [this, list, i] {
        list->setCurrentIndex(i);
        m_hiddenViewDirty = true;
        RefreshAnalysis();
      });
    }
    // The tick follows the list whenever the menu opens.
    connect(menu, &QMenu::aboutToShow, menu, [menu, list] {
      const QList<QAction*> entries = menu->actions();
      for (int i = 0; i < entries.size(); ++i) entries[i]->setChecked(i == list->currentIndex());
    });
  }
}

void TfrmAnalyze::ApplyFilters() {
  for (int k = 0; k < analysis::kFilterCount; ++k) {
    const auto kind = static_cast<analysis::TFilterKind>(k);
    // The index of each filter list is handed to the set as the chosen entry of its kind.
    m_set.SetFilterIndex(kind, FilterList(kind)->currentIndex());
  }
  auto dateOf = [](const QDateEdit* edit) {
    // The minimum date means an open end and is passed as a null QDate.
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
  };
  m_set.SetDateRange(dateOf(dtpFrom), dateOf(dtpTo));
  m_set.ApplyFilters();
  // The table keeps the order the user chose.
  if (m_sorted) m_set.SortDisplayed(m_sort);
  // m_mainIndex pointed into the old displayed list; ShowProfileDetails sets it again.
  m_mainIndex = -1;
}

void TfrmAnalyze::RefreshAnalysis() {
  const std::size_t before = Displayed().size();
  ApplyFilters();
  // If filtering changed how many roasts are shown, the view not shown is stale as well.
  if (Displayed().size() != before) m_hiddenViewDirty = true;
  UpdateAnalysisCaption();
  if (m_tableView) {
    UpdateTable();
    // The plot follows the new axes too when the chart view comes back.
    m_hiddenViewDirty = true;
  } else {
    RedrawAnalysisChart();
  }
}

void TfrmAnalyze::UpdateAnalysisCaption() {
  setWindowTitle(m_set.Caption(m_source.listedCount, m_source.folder));
}

void TfrmAnalyze::RemoveDisplayed(const std::vector<int>& indexes) {
  // The indexes refer to Displayed(), and every stored series, point and main index is dropped
  // because they refer to the old list.
  m_set.RemoveProfiles(indexes);
  m_mainIndex = -1;
  m_highlightedSeries = m_highlightedIndex = -1;
  m_hoveredSeries = m_hoveredIndex = -1;
  m_hoveredPath.clear();
}

// ---- plot ------------------------------------------------------------------------------

void TfrmAnalyze::BuildScatterChart() {
  TWaitCursor wait;
  analysis::TScatterChoice choice;
  choice.figureX = FigureX();
  choice.figureY = FigureY();
  choice.currentPath = m_source.currentPath;
  choice.trendLine = spbTrendLine->isChecked();
  const analysis::TScatterResult result =
      analysis::BuildScatterChart(NC_A->Chart(), Displayed(), choice, m_source.settings);
  // The highlighted series and point come from the chart build, so HighlightHovered can clear that
  // mark later.
  m_highlightedSeries = result.highlightedSeries;
  m_highlightedIndex = result.highlightedIndex;
  m_hoveredSeries = m_hoveredIndex = -1;
  m_hoveredPath.clear();
}

void TfrmAnalyze::RedrawAnalysisChart() {
  // The details rows are rebuilt after the chart; lblCompare is cleared because the Compare column
  // was emptied with them.
  BuildScatterChart();
  FillDetailsList();
  lblCompare->clear();
  ShowMainProfile();
}

void TfrmAnalyze::ShowMainProfile() {
  // No Main line and no details lookup when there is no current roast or the file name carries the
  // marker.
  if (m_source.currentPath.isEmpty() || IsPlayback(m_source.currentPath)) {
    lblMain->clear();
    return;
  }
  lblMain->setText(ShowProfileDetails(m_source.currentPath, kMainColumn));
}

void TfrmAnalyze::FillDetailsList() {
  // One row per figure, with only the average filled in; ShowProfileDetails fills the Main and
  // Compare columns afterwards.
  lwData->clear();
  for (int f = 0; f < analysis::kFigureCount; ++f) {
    auto* item = new QTreeWidgetItem(lwData);
    item->setText(0, analysis::FigureTitle(f));
    item->setText(kAverageColumn, m_set.AverageText(f, m_source.settings));
    for (int c = kMainColumn; c <= kAverageColumn; ++c)
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
}

QString TfrmAnalyze::ShowProfileDetails(const QString& path, int column) {
  const int found = m_set.DisplayedIndexOf(path);
  if (found < 0) {
    // A roast that is not displayed empties its column; for the Main column the index is dropped
    // too.
    for (int f = 0; f < lwData->topLevelItemCount(); ++f)
      lwData->topLevelItem(f)->setText(column, QString());
    if (column == kMainColumn) m_mainIndex = -1;
    return {};
  }
  const analysis::TAnalysisRecord& record = Displayed()[static_cast<std::size_t>(found)];
  // The loop is bounded by both counts, so fewer tree rows than figures reads nothing out of
  // range.
  for (int f = 0; f < analysis::kFigureCount && f < lwData->topLevelItemCount(); ++f)
    lwData->topLevelItem(f)->setText(column,
                                     analysis::FigureText(f, record, m_source.settings, QLocale()));
  if (column == kMainColumn) m_mainIndex = found;
  // Recordings name the roast, not the bean: the record's shown name stands in.
  const QString name = record.beanName.isEmpty() ? record.beanObjectName : record.beanName;
  // The method is cut to 17 characters and put in brackets; an empty method adds nothing.
  const QString method = record.brewingMethod.isEmpty()
                             ? QString()
                             : QStringLiteral(" [") + record.brewingMethod.left(17) + u']';
  // The line reads name, weight (or a dash), date and the optional method, separated by spaces.
  return QStringLiteral("%1 %2 %3%4")
      .arg(name, profile::WeightOrDash(record.weight, m_source.settings.weightUnit, QLocale()),
           analysis::TableDateText(record.date, QLocale()), method);
}

void TfrmAnalyze::HideHint() {
  NC_A->unsetCursor();
  m_hint->Hide();
}

void TfrmAnalyze::NC_AMouseMove(QPoint pos) {
  chart::TNiceChart& chart = NC_A->Chart();
  double x = 0;
  double y = 0;
  // Hover state is cleared first, so any early exit leaves no roast hovered.
  m_hoveredPath.clear();
  m_hoveredSeries = m_hoveredIndex = -1;
  // Hit testing needs at least two series and a position that maps to chart values.
  if (chart.SeriesCount() >= 2 && chart.PixelToValue(pos.x(), pos.y(), x, y)) {
    // The valid series is searched first, and the first hit ends the search.
    for (int s : {analysis::kValidSeries, analysis::kMissingSeries}) {
      const int index = chart.Series(s).PointAt(x, y);
      if (index < 0) continue;
      m_hoveredSeries = s;
      m_hoveredIndex = index;
      // The point's text holds the roast file's path.
      m_hoveredPath = chart.Series(s).PointText(index);
      break;
    }
  }
  // A file missing on disk, or one that fails to load, shows no hint and cannot be picked.
  if (m_hoveredPath.isEmpty() || !QFileInfo::exists(m_hoveredPath)) {
    m_hoveredPath.clear();
    HideHint();
    return;
  }
  // The profile is loaded on every mouse move over a point, to build the hint caption.
  const profile::TLoadedProfile loaded = profile::LoadProfile(m_hoveredPath);
  if (!loaded.Ok()) {
    m_hoveredPath.clear();
    HideHint();
    return;
  }
  NC_A->setCursor(Qt::PointingHandCursor);
  // The point's tag carries the rating shown in the hint.
  const int rating =
      chart.Series(m_hoveredSeries).Points()[static_cast<std::size_t>(m_hoveredIndex)].tag;
  const QString text =
      profile::ProfileCaption(*loaded.document, m_source.settings.weightUnit, QLocale()) +
      QStringLiteral("\rRating: ") + QString::number(rating);
  m_hint->ShowAt(NC_A->mapToGlobal(QPoint(pos.x(), pos.y() - 1)), text);
  // The Compare column is refilled only when the pointer moves to a different roast.
  if (m_hoveredPath != m_lastHoveredPath) {
    m_lastHoveredPath = m_hoveredPath;
    lblCompare->setText(ShowProfileDetails(m_hoveredPath, kCompareColumn));
  }
}

void TfrmAnalyze::NC_AMouseDown(Qt::MouseButton button) {
  // A left press starts a rubber-band selection, which NC_AMouseUp ends.
  if (button == Qt::LeftButton) NC_A->Chart().SetSelectionMode(true);
}

void TfrmAnalyze::NC_AMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  chart::TNiceChart& chart = NC_A->Chart();
  chart.SetSelectionMode(false);
  const chart::Interval& x = chart.SelectedX();
  const chart::Interval& y = chart.SelectedY();
  // Only a rectangle with width and height counts as a drag; a plain click gives a zero-size
  // selection and goes on to pick the hovered roast.
  if (!x.IsEmpty() && !y.IsEmpty() && x.min != x.max && y.min != y.max) {
    // Removes the displayed roasts whose indexes OutsideRectangle returns for the dragged X and Y
    // intervals of the current axes.
    RemoveDisplayed(
        analysis::OutsideRectangle(Displayed(), FigureX(), FigureY(), x, y, m_source.settings));
    RedrawAnalysisChart();
    UpdateAnalysisCaption();
    m_hiddenViewDirty = true;
    HideHint();
    return;
  }
  if (!m_hoveredPath.isEmpty()) HighlightHovered();
}

void TfrmAnalyze::HighlightHovered() {
  // The hovered roast is copied before the calls that follow, and those copies are what gets
  // highlighted.
  const QString path = m_hoveredPath;
  const int series = m_hoveredSeries;
  const int index = m_hoveredIndex;
  LoadInMainWindow(path);
  lblMain->setText(ShowProfileDetails(path, kMainColumn));
  chart::TNiceChart& chart = NC_A->Chart();
  // The old mark is cleared only when it sits in another series; within the same series,
  // SetSelectedIndex moves it.
  if (m_highlightedSeries >= 0 && m_highlightedSeries != series &&
      m_highlightedSeries < chart.SeriesCount())
    chart.Series(m_highlightedSeries).SetSelectedIndex(-1);
  if (series >= 0 && series < chart.SeriesCount()) chart.Series(series).SetSelectedIndex(index);
  m_highlightedSeries = series;
  m_highlightedIndex = index;
}

void TfrmAnalyze::LoadInMainWindow(const QString& path) {
  // The hook returns the path the main window actually shows, and that path becomes the current
  // roast; without a hook the chosen path is taken as it is.
  if (m_hooks.loadInMainWindow)
    m_source.currentPath = m_hooks.loadInMainWindow(path);
  else
    m_source.currentPath = path;
}

// ---- commands --------------------------------------------------------------------------

void TfrmAnalyze::mnuRemoveClick() {
  // The Main roast is set by a click or right click on a point and dropped by every refilter,
  // removal or sort.
  if (m_mainIndex < 0 || m_mainIndex >= static_cast<int>(Displayed().size())) {
    Message({QStringLiteral("No roast selected.\nRight-click on the roast, you want removed."),
             QStringLiteral("Remove roast"), profile::TUserMessage::Icon::Warning});
    return;
  }
  RemoveDisplayed({m_mainIndex});
  RedrawAnalysisChart();
  UpdateAnalysisCaption();
  m_hiddenViewDirty = true;
}

void TfrmAnalyze::mnuRemoveRoastsClick() {
  std::vector<int> rows;
  for (const QModelIndex& index : lwTabel->selectionModel()->selectedRows())
    rows.push_back(index.row());
  if (rows.empty()) return;
  // After removal, the row at the first removed position is selected, capped at the last row.
  // Removing rows 3 and 5 of 10 leaves 8 and selects row 3; removing rows 8 and 9 leaves 8 and
  // selects row 7.
  const int first = *std::min_element(rows.begin(), rows.end());
  RemoveDisplayed(rows);
  UpdateAnalysisCaption();
  UpdateTable();
  const int count = static_cast<int>(Displayed().size());
  if (count > 0) {
    const int row = std::min(first, count - 1);
    const QModelIndex index = m_model->index(row, 0);
    lwTabel->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lwTabel->setCurrentIndex(index);
    lwTabel->scrollTo(index);
    lwTabel->setFocus();
  }
  m_hiddenViewDirty = true;
}

void TfrmAnalyze::mnuReinsertClick() {
  // Rebuilds the displayed list by applying the filters again to the gathered records through
  // RefreshAnalysis.
  RefreshAnalysis();
}

void TfrmAnalyze::lwTabelDblClick() {
  const QModelIndex current = lwTabel->currentIndex();
  // A double click without a valid current row does nothing.
  if (!current.isValid() || current.row() >= static_cast<int>(Displayed().size())) return;
  LoadInMainWindow(Displayed()[static_cast<std::size_t>(current.row())].path);
  // The chart is rebuilt so its highlight follows the roast now shown in the main window.
  BuildScatterChart();
  ShowMainProfile();
}

void TfrmAnalyze::lwTabelColumnClick(int column) {
  m_sort.Click(column);
  // m_sorted makes ApplyFilters keep this order after later filter changes.
  m_sorted = true;
  {
    TWaitCursor wait;
    m_set.SortDisplayed(m_sort);
  }
  // Sorting moves rows, so the Main index no longer points at the same roast.
  m_mainIndex = -1;
  lwTabel->horizontalHeader()->setSortIndicatorShown(true);
  lwTabel->horizontalHeader()->setSortIndicator(
      m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  UpdateTable();
  m_hiddenViewDirty = true;
}

void TfrmAnalyze::btnExportCsvClick() {
  const QString proposed = QDir(m_source.folder).filePath(QStringLiteral("Analysis.csv"));
  // A hook may supply the file name in place of the save dialog; an empty name cancels the export.
  const QString fileName =
      m_hooks.csvFileName
          ? m_hooks.csvFileName(proposed)
          : QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), proposed,
                                         QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (fileName.isEmpty()) return;
  const QString problem = analysis::SaveAnalysisCsv(fileName, Displayed(), m_source.settings);
  if (!problem.isEmpty())
    Message({problem, QStringLiteral("Export CSV"), profile::TUserMessage::Icon::Error});
}

void TfrmAnalyze::spbShowRatingClick() {
  // Without rated roasts the rating view is refused and forced off, so the button does not stay
  // checked.
  if (!m_source.hasRatedProfiles) {
    Message({QStringLiteral("No profiles in the folder %1 has ratings. \nYou must rate at least "
                            "one profile to use this option")
                 .arg(m_source.folder),
             QStringLiteral("No ratings"), profile::TUserMessage::Icon::Warning});
    SetColorGrade(false);
    return;
  }
  SetColorGrade(!ColorGrade());
}

void TfrmAnalyze::btnDatalistClick() {
  ShowDetailsPanel(!m_showDetails);
}

void TfrmAnalyze::ShowDetailsPanel(bool show) {
  m_showDetails = show;
  // The panel shows only in the chart view; the floating button shows whenever the panel is set to
  // hidden.
  panRight->setVisible(show && !m_tableView);
  btnDatalist->setVisible(!show);
  // Raised so the button stays above the chart it floats on.
  btnDatalist->raise();
  mnuShowDetails->setChecked(show);
}

// ---- views -----------------------------------------------------------------------------

void TfrmAnalyze::SetAnalysisView(bool table) {
  m_tableView = table;
  (table ? spbTabel : spbChart)->setChecked(true);
  // Showing and hiding follow the two widget lists built in BuildLeftPanel.
  for (QWidget* w : m_chartOnly) w->setVisible(!table);
  for (QWidget* w : m_tableOnly) w->setVisible(table);
  clbColumns->setVisible(table);
  NC_A->setVisible(!table);
  // Applied again because the panel's visibility depends on the view as well as on m_showDetails.
  ShowDetailsPanel(m_showDetails);
  // Columns are laid out before the table is refilled, so it fills with the final set of hidden
  // columns.
  if (table) LayoutTableColumns();
  if (m_hiddenViewDirty) {
    if (table)
      UpdateTable();
    else
      RedrawAnalysisChart();
    m_hiddenViewDirty = false;
  }
  // The table is shown last, after its columns and contents are set.
  lwTabel->setVisible(table);
  if (!table) HideHint();
}

void TfrmAnalyze::UpdateTable() {
  m_model->Reset();
}

void TfrmAnalyze::LayoutTableColumns() {
  // Updates are held off while many columns change; an explicit repaint follows only if the table
  // was showing.
  const bool wasShown = lwTabel->isVisible();
  lwTabel->setUpdatesEnabled(false);
  const QFontMetrics metrics = lwTabel->horizontalHeader()->fontMetrics();
  auto captionWidth = [&](int column) {
    return metrics.horizontalAdvance(
               m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
           20;
  };
  // A width the user dragged is the one to come back to.
  if (!lwTabel->isColumnHidden(kRoastMasterColumn) && lwTabel->columnWidth(kRoastMasterColumn) > 0)
    m_saved.roastMasterWidth = lwTabel->columnWidth(kRoastMasterColumn);
  lwTabel->setColumnHidden(kRoastMasterColumn, !chkRoastMaster->isChecked());
  if (chkRoastMaster->isChecked())
    lwTabel->setColumnWidth(kRoastMasterColumn,
                            m_saved.roastMasterWidth < 1 ? 100 : m_saved.roastMasterWidth);
  lwTabel->setColumnHidden(kBrewingMethodColumn, !chkBrewingMethod->isChecked());
  if (chkBrewingMethod->isChecked())
    lwTabel->setColumnWidth(kBrewingMethodColumn, captionWidth(kBrewingMethodColumn));
  const bool axesOnly = spbXY->isChecked();
  for (int f = 0; f < analysis::kFigureCount; ++f) {
    // Figure columns follow the fixed columns, starting at kFirstFigureColumn.
    const int column = analysis::kFirstFigureColumn + f;
    // In axes mode only the X and Y figures are shown, a single column when both are the same;
    // otherwise the ticks in clbColumns decide.
    const bool shown = axesOnly ? (f == FigureX() || f == FigureY())
                                : clbColumns->item(f)->checkState() == Qt::Checked;
    lwTabel->setColumnHidden(column, !shown);
    if (shown) lwTabel->setColumnWidth(column, captionWidth(column));
  }
  lwTabel->setUpdatesEnabled(true);
  if (wasShown) lwTabel->update();
}

}  // namespace kavrilo::ui
