/*
 * The main window of a roast-profile browser: a left side with the profile's caption, comment,
 * rating, data notice, command buttons and a file list under a path bar, and a right side with the
 * chart, its buttons and a readout that follows the mouse. The constructor builds the controls,
 * menus and wiring, then makes a TProfileChart composer that draws into the chart. FirstShow
 * restores the saved geometry, folder, sort and columns and selects the last file. A selection
 * change restarts a 250 ms timer whose timeout draws the selected rows, after which the summary,
 * the notice and the readout line are refreshed. closeEvent writes the layout back to the store.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/chart_readout.h"
#include "ui/chart_widget.h"
#include "ui/readout_line.h"
#include "ui/settings_dialog.h"
#include "ui/widgets/caption_bar.h"
#include "ui/widgets/path_bar.h"

namespace kavrilo::ui {

namespace {

const QColor kCream(255, 248, 220);
constexpr int kMinChartWidth = 560;
constexpr int kMinChartHeight = 400;

// Returns a new label with no parent; the layout it is added to takes ownership.
// autoFillBackground must be on, or the palette's Window colour is never painted.
QLabel* ColouredLabel(const QString& text, QColor background, QColor foreground, bool bold) {
  auto* label = new QLabel(text);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::WindowText, foreground);
  label->setPalette(p);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

// Sets only the Window role, so the colour shows only on widgets that fill their background, as
// lblDatafejl and lblMusPos do.
void SetBackground(QWidget* widget, QColor color) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, color);
  widget->setPalette(p);
}

// Any icon other than Warning and Error, Information included, becomes a plain information box.
QMessageBox::Icon IconOf(browser::TChartMessage::Icon icon) {
  switch (icon) {
    case browser::TChartMessage::Icon::Warning:
      return QMessageBox::Warning;
    case browser::TChartMessage::Icon::Error:
      return QMessageBox::Critical;
    default:
      return QMessageBox::Information;
  }
}

}  // namespace

// The order matters: BuildLayout creates NC and the buttons that the Wire and menu steps connect,
// and the composer is made last because it draws into NC->Chart().
TfrmKavrilo::TfrmKavrilo(settings::TSettingsStore& store, QWidget* parent)
    : QMainWindow(parent),
      m_store(store),
      m_model(std::make_unique<browser::TProfileListEditModel>()) {
  setObjectName(QStringLiteral("TfrmKavrilo"));
  setWindowTitle(QStringLiteral("Kavrilo"));
  BuildLayout();
  BuildMenus();
  WireChartView();
  WireEditCommands();
  WireImportCommands();
  WireAnalysisCommands();
  // The design minimum, or more when the controls need more to stay whole.
  setMinimumSize(browser::ClampWindowSize(minimumSizeHint()));
  // The composer starts with default settings; the real ones arrive in SetSettingsDialog or
  // FirstShow.
  m_composer = std::make_unique<browser::TProfileChart>(NC->Chart(), settings::TUserSettings());

  // Single-shot and restarted on every selection change, so a run of changes such as holding
  // Shift+Down draws only once, 250 ms after the last change.
  timData.setSingleShot(true);
  timData.setInterval(250);
  connect(&timData, &QTimer::timeout, this, &TfrmKavrilo::timDataTimer);
  // The blink steps every 750 ms and the lambda stops the timer itself once the blink reports that
  // it has finished.
  timBlink.setInterval(750);
  connect(&timBlink, &QTimer::timeout, this, [this] {
    m_blink.Tick();
    SetBackground(lblDatafejl, m_blink.Color());
    if (!m_blink.Running()) timBlink.stop();
  });
}

TfrmKavrilo::~TfrmKavrilo() = default;

// The button is created without a parent; the grid or box it is added to owns it.
QPushButton* TfrmKavrilo::AddButton(const QString& caption, bool enabled) {
  auto* button = new QPushButton(caption);
  button->setEnabled(enabled);
  return button;
}

void TfrmKavrilo::BuildLayout() {
  // Left: the profile panel over the list.
  auto* panProfil = new QWidget;
  auto* profilBox = new QVBoxLayout(panProfil);
  profilBox->setContentsMargins(0, 0, 0, 0);
  profilBox->setSpacing(0);
  txbTitel = new TCaptionBar(QStringLiteral("Roasting profile"), QColor(132, 85, 15));
  profilBox->addWidget(txbTitel);

  auto* panComment = new QWidget;
  auto* commentGrid = new QGridLayout(panComment);
  commentGrid->setContentsMargins(0, 0, 0, 0);
  commentGrid->setSpacing(0);
  txbCom = new TCaptionBar(QStringLiteral("Comments"), QColor(239, 128, 22));
  txbRating = new TCaptionBar(QStringLiteral("Rating"), QColor(231, 64, 0));
  lblRating = ColouredLabel(QStringLiteral("0"), QColor(177, 115, 20), kCream, true);
  lblRating->setAlignment(Qt::AlignCenter);
  // At least 70 px, or the Rating caption's own width when that is larger, so the column never
  // cuts its header.
  lblRating->setMinimumWidth(std::max(70, txbRating->sizeHint().width()));
  txbComment = ColouredLabel(QString(), Qt::white, Qt::black, false);
  txbComment->setWordWrap(true);
  txbComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txbComment->setMargin(5);
  txbComment->setTextInteractionFlags(Qt::NoTextInteraction);
  // Hidden until a notice arrives; the event filter makes a click start a repair and makes
  // hovering pause the blink.
  lblDatafejl = ColouredLabel(QString(), browser::TGapNoticeBlink::Normal(), Qt::white, true);
  lblDatafejl->setWordWrap(true);
  lblDatafejl->setMargin(5);
  lblDatafejl->setCursor(Qt::PointingHandCursor);
  lblDatafejl->hide();
  lblDatafejl->installEventFilter(this);
  commentGrid->addWidget(txbCom, 0, 0);
  commentGrid->addWidget(txbRating, 0, 1);
  commentGrid->addWidget(txbComment, 1, 0);
  commentGrid->addWidget(lblRating, 1, 1);
  commentGrid->addWidget(lblDatafejl, 2, 0, 1, 2);
  // Column 0 (the comment) takes the spare width and row 1 the spare height, so the caption bars
  // and the notice keep their natural size.
  commentGrid->setColumnStretch(0, 1);
  commentGrid->setRowStretch(1, 1);
  profilBox->addWidget(panComment, 1);

  auto* panButtons = new QWidget;
  auto* buttonGrid = new QGridLayout(panButtons);
  buttonGrid->setContentsMargins(4, 4, 4, 4);
  btnEdit = AddButton(QStringLiteral("&Edit"), false);
  btnCopy = AddButton(QStringLiteral("C&opy"), true);
  btnMove = AddButton(QStringLiteral("&Move"), true);
  btnDelete = AddButton(QStringLiteral("&Delete"), true);
  btnAnalyze = AddButton(QStringLiteral("A&nalyze"), true);
  btnExchange = AddButton(QStringLiteral("E&xchange"), true);
  btnTools = AddButton(QStringLiteral("&Tools"), true);
  const QList<QPushButton*> row = {btnEdit,    btnCopy,     btnMove, btnDelete,
                                   btnAnalyze, btnExchange, btnTools};
  // As many buttons to a row as fit the narrowest panel with their captions whole.
  int widest = 0;
  for (const QPushButton* b : row) widest = std::max(widest, b->sizeHint().width());
  const int spacing = std::max(0, buttonGrid->horizontalSpacing());
  const QMargins margins = buttonGrid->contentsMargins();
  const int room = browser::kMinPanelWidth - margins.left() - margins.right();
  // Adding one spacing to the room reflects that n buttons need only n-1 gaps. For example, with a
  // room of 292, a widest button of 90 and a spacing of 6, (292+6)/(90+6) gives 3, so the seven
  // buttons fill rows of 3, 3 and 1. The clamp keeps the count between 1 and 4.
  const int perRow = std::clamp((room + spacing) / (widest + spacing), 1, 4);
  // Buttons fill each row left to right: i/perRow is the row and i%perRow is the column.
  for (int i = 0; i < row.size(); ++i) buttonGrid->addWidget(row[i], i / perRow, i % perRow);
  profilBox->addWidget(panButtons);
  lblProfilSti = ColouredLabel(QString(), QColor(236, 97, 0), Qt::white, false);
  lblProfilSti->setMargin(3);
  lblProfilSti->setMinimumWidth(10);
  // An Ignored horizontal policy lets a long path be cut off instead of widening the panel; the
  // tooltip set in timDataTimer shows it whole.
  lblProfilSti->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  profilBox->addWidget(lblProfilSti);
  panProfil->setMinimumHeight(200);

  auto* panProfiler = new QWidget;
  auto* listBox = new QVBoxLayout(panProfiler);
  listBox->setContentsMargins(0, 0, 0, 0);
  rkPath = new TPathBar;
  lwProfiler = new QTreeView;
  // The view does not own the model; m_model keeps it alive for the window's lifetime.
  lwProfiler->setModel(m_model.get());
  lwProfiler->setRootIsDecorated(false);
  lwProfiler->setUniformRowHeights(true);
  lwProfiler->setAllColumnsShowFocus(true);
  // Several whole rows can be selected at once; timDataTimer draws them together through
  // RowsToDraw.
  lwProfiler->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lwProfiler->setSelectionBehavior(QAbstractItemView::SelectRows);
  lwProfiler->setContextMenuPolicy(Qt::CustomContextMenu);
  lwProfiler->header()->setSectionsClickable(true);
  lwProfiler->header()->setSortIndicatorShown(true);
  // With last-section stretching off, only the name column absorbs spare width.
  lwProfiler->header()->setStretchLastSection(false);
  // Roast names are long: the name column takes what the other columns leave.
  lwProfiler->header()->setSectionResizeMode(browser::colRoastName, QHeaderView::Stretch);
  // In an empty folder the list says so instead of showing a blank.
  auto* noProfiles = new QLabel(QStringLiteral("This folder holds no roast profiles."));
  noProfiles->setObjectName(QStringLiteral("lblNoProfiles"));
  noProfiles->setWordWrap(true);
  noProfiles->setMargin(6);
  noProfiles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  noProfiles->setAttribute(Qt::WA_TransparentForMouseEvents);  // the context menu still opens
  // A layout on the viewport overlays the label at the top of the list area. ShowListState
  // switches it on and off.
  auto* noProfilesBox = new QVBoxLayout(lwProfiler->viewport());
  noProfilesBox->setContentsMargins(0, 0, 0, 0);
  noProfilesBox->addWidget(noProfiles, 0, Qt::AlignTop);
  lblNoProfiles = noProfiles;
  listBox->addWidget(rkPath);
  listBox->addWidget(lwProfiler, 1);

  // Stacks the profile panel above the list; FirstShow restores the split and closeEvent saves it.
  splHorz = new QSplitter(Qt::Vertical);
  splHorz->addWidget(panProfil);
  splHorz->addWidget(panProfiler);
  splHorz->setChildrenCollapsible(false);
  auto* panVenstre = splHorz;
  // Never narrower than its buttons need, whatever the font.
  panVenstre->setMinimumWidth(
      std::max(browser::kMinPanelWidth, panVenstre->minimumSizeHint().width()));

  // Right: the chart with its buttons and readout.
  auto* panGraf = new QWidget;
  auto* grafBox = new QVBoxLayout(panGraf);
  grafBox->setContentsMargins(0, 0, 0, 0);
  // Hidden until a selection reaches the drawing maximum; timDataTimer shows it with the notice
  // text.
  lblInfo = ColouredLabel(QString(), QColor(255, 255, 225), Qt::black, false);
  lblInfo->setAlignment(Qt::AlignCenter);
  lblInfo->setWordWrap(true);
  lblInfo->hide();
  grafBox->addWidget(lblInfo);
  auto* chartRow = new QHBoxLayout;
  NC = new ChartWidget;
  // Room for the axes, the legend and a plot whose curves can still be told apart; the
  // window's minimum size follows from it.
  NC->setMinimumSize(kMinChartWidth, kMinChartHeight);
  NC->setMouseTracking(true);
  NC->installEventFilter(this);  // the readout follows the chart's own size
  NC->setContextMenuPolicy(Qt::CustomContextMenu);
  chartRow->addWidget(NC, 1);
  auto* chartButtons = new QVBoxLayout;
  chartButtons->addStretch();
  btnPlayback = AddButton(QStringLiteral("C&reate Playback"), false);
  btnEventList = AddButton(QStringLiteral("&List of actions"), false);
  btnAvROR = AddButton(QStringLiteral("A&veraged ROR"), true);
  btnAddProfile = AddButton(QStringLiteral("&Add profile..."), false);
  btnCopyClpb = AddButton(QStringLiteral("&Copy to Clipboard"), true);
  btnSaveChart = AddButton(QStringLiteral("Sa&ve to file..."), true);
  btnPrint = AddButton(QStringLiteral("&Print..."), true);
  btnSettings = AddButton(QStringLiteral("&Settings..."), true);
  for (QPushButton* b : {btnPlayback, btnEventList, btnAvROR, btnAddProfile, btnCopyClpb,
                         btnSaveChart, btnPrint, btnSettings})
    chartButtons->addWidget(b);
  chartRow->addLayout(chartButtons);
  grafBox->addLayout(chartRow, 1);

  // Child of the chart, floating over it. PlaceLine keeps it in the top right corner, and it holds
  // the idle hint while no readout line is shown.
  lblMusPos = new QLabel(browser::kReadoutIdleHint, NC);
  lblMusPos->setAutoFillBackground(true);
  SetBackground(lblMusPos, QColor(218, 234, 239));
  lblMusPos->setFixedSize(100, 37);
  lblMusPos->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  QFont small = lblMusPos->font();
  small.setPointSize(7);
  lblMusPos->setFont(small);
  // The line and the three value labels are children of the chart and stay hidden until
  // RefreshReadout has a readout to show. The labels let the mouse pass through to the chart
  // beneath.
  shpLine = new TReadoutLine(NC);
  shpLine->hide();
  for (QLabel** label : {&lblRT, &lblBT, &lblROR}) {
    *label = new QLabel(NC);
    (*label)->setAutoFillBackground(true);
    (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*label)->hide();
  }

  splVert = new QSplitter(Qt::Horizontal);
  splVert->addWidget(panVenstre);
  splVert->addWidget(panGraf);
  // On a window resize the chart side takes the extra width and the left panel keeps its width.
  splVert->setStretchFactor(1, 1);
  splVert->setChildrenCollapsible(false);
  setCentralWidget(splVert);

  connect(btnAvROR, &QPushButton::clicked, this, &TfrmKavrilo::btnAvRORClick);
  connect(btnAddProfile, &QPushButton::clicked, this, &TfrmKavrilo::btnAddProfileClick);
  connect(btnSettings, &QPushButton::clicked, this, &TfrmKavrilo::btnSettingsClick);
  connect(btnCopy, &QPushButton::clicked, this, &TfrmKavrilo::btnCopyClick);
  connect(btnMove, &QPushButton::clicked, this, &TfrmKavrilo::btnMoveClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmKavrilo::btnDeleteClick);
  connect(btnCopyClpb, &QPushButton::clicked, this, &TfrmKavrilo::CopyToClipboard);
  connect(btnSaveChart, &QPushButton::clicked, this, &TfrmKavrilo::SaveChartAs);
  connect(btnPrint, &QPushButton::clicked, this, &TfrmKavrilo::PrintChart);
  // SetFolder relies on this handler to fill the list when the bar takes a new folder.
  connect(rkPath, &TPathBar::folderChanged, this, [this](const QString& folder) {
    m_folder = folder;
    FillList();
  });
  connect(lwProfiler->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { timData.start(); });
  // The indicator is read back from the list's own sort state after Sort, so it shows what the
  // model actually did.
  connect(lwProfiler->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    m_model->Sort(column);
    ShowSortIndicator();
  });
  // The caption's count and the empty-folder line follow every change of the rows.
  connect(m_model.get(), &QAbstractItemModel::modelReset, this, &TfrmKavrilo::ShowListState);
  connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, &TfrmKavrilo::ShowListState);
  connect(NC, &ChartWidget::MouseMove, this,
          [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) { ChartMouseMove(pos); });
  // Clearing the position makes RefreshReadout fall back to an empty readout, which hides the line
  // and labels.
  connect(NC, &ChartWidget::MouseLeave, this, [this] {
    m_readoutMouse.reset();
    RefreshReadout();
  });
  // Queued: the chart is laid out many times while a drawing is under way.
  connect(
      NC, &ChartWidget::ChartChanged, this,
      [this] {
        PlaceLine();
        RefreshReadout();
      },
      Qt::QueuedConnection);
}

// One popup serves both the list and the chart; ShowListItems switches which group of items it
// shows.
void TfrmKavrilo::BuildMenus() {
  popProfiler = new QMenu(this);
  // An item with a shortcut is also added to the window with a window-wide context, so the key
  // works while the popup is closed.
  auto item = [&](const QString& text, const QKeySequence& key, bool enabled) {
    QAction* a = popProfiler->addAction(text);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
      addAction(a);
    }
    a->setEnabled(enabled);
    return a;
  };
  // Starts hidden; only ShowListItems can show it, and only under the conditions it checks.
  mnuRepair = item(QStringLiteral("Repair"), {}, false);
  mnuRepair->setVisible(false);
  mnuEdit = item(QStringLiteral("Edit"), QKeySequence(Qt::ALT | Qt::Key_Return), false);
  popProfiler->addSeparator();
  mnuCopyFile = item(QStringLiteral("Copy"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C), true);
  mnuMove = item(QStringLiteral("Move"), QKeySequence(Qt::CTRL | Qt::Key_M), true);
  mnuDelete = item(QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete), true);
  popProfiler->addSeparator();
  mnuAnalyze = item(QStringLiteral("Analyze roasts..."), {}, true);
  mnuExchange = item(QStringLiteral("Exchange roasts..."), {}, true);
  mnuImport = item(QStringLiteral("Import recordings..."), {}, true);
  popProfiler->addSeparator();
  mnuOptimize = item(QStringLiteral("Optimize profiles..."), {}, false);
  // Kept only in m_listItems, so F5 belongs to the list group.
  QAction* mnuUpdate =
      item(QStringLiteral("Update list of profiles"), QKeySequence(Qt::Key_F5), true);
  mnuListofevents =
      item(QStringLiteral("List of events"), QKeySequence(Qt::CTRL | Qt::Key_L), false);
  popProfiler->addSeparator();
  QAction* mnuAvROR =
      item(QStringLiteral("Averaged ROR"), QKeySequence(Qt::CTRL | Qt::Key_R), true);
  QAction* mnuAddProfile =
      item(QStringLiteral("Add profile..."), QKeySequence(Qt::CTRL | Qt::Key_D), true);
  popProfiler->addSeparator();
  mnuCopyToClpbrd =
      item(QStringLiteral("Copy to Clipboard"), QKeySequence(Qt::CTRL | Qt::Key_C), true);
  mnuSaveToFile = item(QStringLiteral("Save to file..."), QKeySequence(Qt::CTRL | Qt::Key_S), true);
  mnuPrint = item(QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), true);
  // Items in neither list, such as Exchange and Optimize, stay visible in both modes.
  m_listItems = {mnuEdit, mnuCopyFile, mnuMove, mnuDelete, mnuAnalyze, mnuUpdate};
  m_listItems.push_back(mnuImport);
  m_chartItems = {mnuListofevents, mnuAvROR,      mnuAddProfile,
                  mnuCopyToClpbrd, mnuSaveToFile, mnuPrint};
  connect(mnuUpdate, &QAction::triggered, this, &TfrmKavrilo::mnuUpdateClick);
  connect(mnuCopyFile, &QAction::triggered, this, &TfrmKavrilo::btnCopyClick);
  connect(mnuMove, &QAction::triggered, this, &TfrmKavrilo::btnMoveClick);
  connect(mnuDelete, &QAction::triggered, this, &TfrmKavrilo::btnDeleteClick);
  connect(mnuCopyToClpbrd, &QAction::triggered, this, &TfrmKavrilo::CopyToClipboard);
  connect(mnuSaveToFile, &QAction::triggered, this, &TfrmKavrilo::SaveChartAs);
  connect(mnuPrint, &QAction::triggered, this, &TfrmKavrilo::PrintChart);
  connect(mnuAvROR, &QAction::triggered, this, &TfrmKavrilo::btnAvRORClick);
  // The action itself stays enabled, so Ctrl+D can reach this handler even while the chart button
  // is disabled; the button's state decides.
  connect(mnuAddProfile, &QAction::triggered, this, [this] {
    if (btnAddProfile->isEnabled()) btnAddProfileClick();
  });
  ShowListItems(true);

  connect(lwProfiler, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
    ShowListItems(true);
    popProfiler->popup(lwProfiler->viewport()->mapToGlobal(pos));
  });
  connect(NC, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
    ShowListItems(false);
    popProfiler->popup(NC->mapToGlobal(pos));
  });

  popTools = new QMenu(this);
  mnuExchangeTools = popTools->addAction(QStringLiteral("Exchange..."));
  mnuImportTools = popTools->addAction(QStringLiteral("Import recordings..."));
  mnuRepairTools = popTools->addAction(QStringLiteral("Repair..."));
  mnuRepairTools->setEnabled(false);
  mnuOptimizeTools = popTools->addAction(QStringLiteral("Optimize..."));
  mnuOptimizeTools->setEnabled(false);
  popTools->addSeparator();
  // The doubled ampersand shows a literal "&" rather than marking a mnemonic. A "-" entry becomes
  // a separator, and each other entry is added to m_helpItems in the listed order.
  QMenu* help = popTools->addMenu(QStringLiteral("Help && Info"));
  for (const char* page :
       {"Icon description", "File name extensions", "-", "Use exchanged profiles for playback", "-",
        "Firewall Security Alert", "Change settings of the firewall"}) {
    if (QString::fromLatin1(page) == QLatin1String("-"))
      help->addSeparator();
    else
      m_helpItems.push_back(help->addAction(QString::fromLatin1(page)));
  }
  connect(btnTools, &QPushButton::clicked, this, [this] {
    // Opens the menu so that it ends at the button's top edge, offset upward by the menu's own
    // height.
    popTools->popup(btnTools->mapToGlobal(QPoint(0, -popTools->sizeHint().height())));
  });
}

// Qt does not trigger the shortcut of a hidden action, so this choice also decides which group's
// keys are live: a list context menu selects the list group, and a mouse move over the chart
// selects the chart group.
void TfrmKavrilo::ShowListItems(bool list) {
  for (QAction* a : m_listItems) a->setVisible(list);
  for (QAction* a : m_chartItems) a->setVisible(!list);
  // isVisibleTo(this) checks the notice relative to the window, so it holds even before the window
  // is on screen.
  mnuRepair->setVisible(list && m_repair && lblDatafejl->isVisibleTo(this));
}

// Once a dialog is set, its applies go to ApplySettings, and the composer switches to the dialog's
// settings at once.
void TfrmKavrilo::SetSettingsDialog(TfrmIndstil* dialog) {
  m_indstil = dialog;
  m_indstil->SetApplyHandler(
      [this](const browser::TSettingsApply& apply, const settings::TUserSettings& edited) {
        ApplySettings(apply, edited);
      });
  m_composer->SetSettings(UserSettings());
}

settings::TUserSettings TfrmKavrilo::UserSettings() const {
  // Without a dialog, the settings are read from the store on every call.
  return m_indstil ? m_indstil->Settings() : settings::ReadUserSettings(m_store);
}

void TfrmKavrilo::FirstShow() {
  // Runs only once, however often the window is shown.
  if (m_firstShown) return;
  m_firstShown = true;
  const settings::TUserSettings userSettings = UserSettings();
  // 1. Chart defaults.
  browser::SetupProfileChart(NC->Chart(), userSettings);
  // 2. Geometry.
  m_saved = browser::ReadMainWindowSettings(m_store);
  setGeometry(m_saved.left, m_saved.top, m_saved.width, m_saved.height);
  resize(browser::ClampWindowSize(size()));
  // The first panel gets its saved size and the second gets the rest, never less than 1. For
  // example, a width of 1200 and a saved profilWidth of 380 give {380, 820}.
  splVert->setSizes({m_saved.profilWidth, std::max(1, width() - m_saved.profilWidth)});
  splHorz->setSizes({m_saved.profilHeight, std::max(1, height() - m_saved.profilHeight)});
  // 3. Folder; the path bar refuses one that does not exist.
  const QString folder = browser::FolderToShow(m_saved.startFolder, rkPath->Folder());
  // 4 and 5. Last file, settings.
  m_composer->SetSettings(userSettings);
  // 7. The ROR button's caption.
  btnAvROR->setText(m_composer->RorButtonCaption());
  // 8. The one-time marking of files of one sample per second.
  if (!m_saved.harTjekketSA1Ext) {
    // The wait cursor covers the check; the check runs only while m_saved.harTjekketSA1Ext is
    // false.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    browser::RunOneTimeRate1Check(m_store, folder);
    QApplication::restoreOverrideCursor();
  }
  // 9. The list, in the order the user sorted it last.
  m_model->sort(m_saved.sortColumn,
                m_saved.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  // The header indicator is synced from the list's state after the sort, before the folder is
  // filled.
  ShowSortIndicator();
  SetFolder(folder);
  // 6. Columns 4 to 6 start hidden whatever was saved; the others get their widths, but for
  // the name column, which stretches.
  for (int c = 0; c < browser::kListColumns; ++c) {
    const int w = m_saved.columnWidths[static_cast<std::size_t>(c)];
    // A saved width of zero or less hides the column. closeEvent saves 0 for every hidden column,
    // so hiding survives a restart.
    lwProfiler->setColumnHidden(c, w <= 0);
    if (w > 0 && c != browser::colRoastName) lwProfiler->setColumnWidth(c, w);
  }
  // 10. The last profile, or the empty chart.
  SelectLastFile();
  // 11. Colours are set with the controls. 12. The window state.
  if (m_saved.windowState == browser::TWindowState::Maximised)
    setWindowState(Qt::WindowMaximized);
  else if (m_saved.windowState == browser::TWindowState::Minimised)
    setWindowState(Qt::WindowMinimized);
}

// The bar returns whether it took the folder.
void TfrmKavrilo::SetFolder(const QString& folder) {
  if (rkPath->SetFolder(folder)) {
    // A changed folder fills the list through the bar's signal already.
    if (m_folder != rkPath->Folder()) {
      m_folder = rkPath->Folder();
      FillList();
    }
    return;
  }
  // The bar refuses a folder that does not exist and keeps its own; with none yet the list
  // shows the empty folder.
  if (m_folder.isEmpty()) {
    m_folder = folder;
    FillList();
  }
}

void TfrmKavrilo::FillList() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_model->Fill(m_folder, UserSettings());
  QApplication::restoreOverrideCursor();
  // A profile of the folder left behind is not shown as if it were in this one.
  if (m_model->rowCount() == 0) ShowEmptyProfile();
  const QStringList problems = m_model->List().Problems();
  // A folder problem takes precedence: unreadable files are reported, in one message joined by
  // newlines, only when the folder itself had no problem.
  if (!m_model->List().FolderProblem().isEmpty())
    Message({m_model->List().FolderProblem(), QStringLiteral("Kavrilo"),
             browser::TChartMessage::Icon::Warning});
  else if (!problems.isEmpty())
    Message({QStringLiteral("Some files could not be read:\n") + problems.join(u'\n'),
             QStringLiteral("Kavrilo"), browser::TChartMessage::Icon::Warning});
}

void TfrmKavrilo::ShowListState() {
  // The window title carries the row count and the folder; the empty-folder line shows exactly
  // when there are no rows.
  setWindowTitle(browser::TProfileList::CaptionFor(m_model->rowCount(), m_folder));
  lblNoProfiles->setVisible(m_model->rowCount() == 0);
}

void TfrmKavrilo::ShowSortIndicator() {
  lwProfiler->header()->setSortIndicator(
      m_model->List().SortColumn(),
      m_model->List().SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmKavrilo::SelectLastFile() {
  // Without a last file (a first start) the first profile is drawn, so a new owner meets a
  // roast rather than an empty chart.
  const int row = m_saved.lastFile.isEmpty()
                      ? (m_model->rowCount() > 0 ? 0 : -1)
                      : m_model->List().FindRow(QFileInfo(m_saved.lastFile).fileName(), false);
  // With no row to select, the chart is emptied and the path label cleared, so closeEvent then
  // saves an empty last file.
  if (row < 0) {
    m_composer->ShowEmpty();
    lblProfilSti->clear();
    ShowSummary();
    return;
  }
  const QModelIndex index = m_model->index(row, 0);
  lwProfiler->selectionModel()->select(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lwProfiler->setCurrentIndex(index);
  lwProfiler->scrollTo(index);
  lwProfiler->setFocus();
}

void TfrmKavrilo::mnuUpdateClick() {
  FillList();
}

// An empty selection returns early and leaves the chart as it was. Otherwise the rows are sorted
// ascending, and RowsToDraw chooses which to draw and whether the maximum notice applies.
void TfrmKavrilo::timDataTimer() {
  timData.stop();
  std::vector<int> rows;
  for (const QModelIndex& index : lwProfiler->selectionModel()->selectedRows())
    rows.push_back(index.row());
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  const browser::TSelectionDraw draw = browser::RowsToDraw(rows);
  chart::TNiceChart& chart = NC->Chart();
  // BeginUpdate and EndUpdate bracket the whole load, so the chart redraws once rather than once
  // per profile.
  chart.BeginUpdate();
  chart.Clear();
  ResetZoomForNewSelection();
  int drawn = 0;
  for (std::size_t i = 0; i < draw.rows.size(); ++i) {
    // Each path is built from the current folder and the row's file-name column.
    const QString path =
        QDir(m_folder).filePath(m_model->List().Row(draw.rows[i]).Text(browser::colFileName));
    // The first row passes false and every later row passes true for the second argument. On
    // failure the update is closed before the modal message and reopened after it, and the row
    // does not count toward drawn.
    if (const auto message = m_composer->Load(path, i > 0, true)) {
      chart.EndUpdate();
      ShowMessage(*message);
      chart.BeginUpdate();
      continue;
    }
    ++drawn;
  }
  chart.EndUpdate();
  ++m_drawCount;
  // This label is the record of the current file: RedrawCurrentProfile and closeEvent both read it
  // back.
  lblProfilSti->setText(m_composer->State().currentFile);
  lblProfilSti->setToolTip(m_composer->State().currentFile);
  ShowSummary();
  PlaceLine();
  lblInfo->setVisible(draw.showMaximumNotice);
  if (draw.showMaximumNotice) lblInfo->setText(browser::MaximumNoticeText());
  emit SelectionDrawn(drawn);
}

void TfrmKavrilo::ShowSummary() {
  const browser::TProfileSummary& s = m_composer->Summary();
  QFont f = txbComment->font();
  f.setItalic(s.commentItalic);
  txbComment->setFont(f);
  txbComment->setText(s.comment);
  // An empty rating is shown as "0".
  lblRating->setText(s.rating.isEmpty() ? QStringLiteral("0") : s.rating);
  btnAddProfile->setEnabled(m_composer->State().addProfileEnabled);
  UpdateNotice();
}

// The label's text and visibility follow the composer's notice. A visible notice restarts the
// blink from its first colour, and a hidden one stops it.
void TfrmKavrilo::UpdateNotice() {
  const browser::TGapNotice& notice = m_composer->Summary().notice;
  lblDatafejl->setText(notice.text);
  lblDatafejl->setVisible(notice.visible);
  UpdateConversionCommands();
  if (notice.visible) {
    m_blink.Show();
    SetBackground(lblDatafejl, m_blink.Color());
    timBlink.start();
  } else {
    m_blink.Hide();
    timBlink.stop();
  }
}

void TfrmKavrilo::ShowMessage(const browser::TChartMessage& message) {
  Message(message);
}

// When a message handler is set, it receives the message in place of the modal box.
void TfrmKavrilo::Message(const browser::TChartMessage& message) {
  if (m_dialogs.message) {
    m_dialogs.message(message);
    return;
  }
  QMessageBox box(IconOf(message.icon), message.caption, message.text, QMessageBox::Ok, this);
  box.exec();
}

void TfrmKavrilo::btnAvRORClick() {
  if (const auto message = m_composer->AddOtherROR()) ShowMessage(*message);
}

// Cancelling the file dialog returns an empty name and does nothing. Otherwise the file is loaded
// with the same second argument that later rows get in timDataTimer.
void TfrmKavrilo::btnAddProfileClick() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Add profile"), m_folder,
                                                    QStringLiteral("JSON-files (*.json)"));
  if (file.isEmpty()) return;
  if (const auto message = m_composer->Load(file, true, false)) ShowMessage(*message);
  PlaceLine();
}

void TfrmKavrilo::btnSettingsClick() {
  // Without a settings dialog, the button does nothing.
  if (!m_indstil) return;
  m_indstil->exec();
  // The composer takes the dialog's settings after exec, however the dialog was closed, and the
  // notice is refreshed to match.
  m_composer->SetSettings(m_indstil->Settings());
  UpdateNotice();
}

void TfrmKavrilo::ApplySettings(const browser::TSettingsApply& apply,
                                const settings::TUserSettings& edited) {
  m_composer->SetSettings(edited);
  if (apply.rorCaption) btnAvROR->setText(m_composer->RorButtonCaption());
  if (apply.weightUnit) m_model->SwapWeightUnitInList(edited.weightUnit);
  if (apply.temperatureUnit) {
    NC->Chart().SetFixedYAxis(edited.tempUnit == profile::TTemperatureUnit::Fahrenheit ? 480 : 250);
    NC->Chart().SetAxisYTitle(QStringLiteral("Temperature ") + edited.TemperatureUnitText());
  }
  if (apply.redraw) RedrawCurrentProfile();
}

void TfrmKavrilo::RedrawCurrentProfile() {
  // The label, not the composer: it follows the current file when that is moved.
  const QString file = lblProfilSti->text();
  if (file.isEmpty()) return;
  // Both flags are false here, unlike the additive loads in timDataTimer and btnAddProfileClick.
  if (const auto message = m_composer->Load(file, false, false)) ShowMessage(*message);
  ShowSummary();
  PlaceLine();
}

void TfrmKavrilo::PlaceLine() {
  if (!shpLine || !lblMusPos) return;  // a resize while the window is still being built
  // The line's vertical span comes from the chart's plot, measured over the chart widget's full
  // height.
  const browser::TReadoutLine line = browser::PlaceLine(0, NC->height(), NC->Chart());
  shpLine->setGeometry(shpLine->x(), line.top, 1, line.height);
  lblRT->move(lblRT->x(), line.timeLabelTop);
  // Keeps the hint 2 px from the top right corner. For example, a chart 800 wide puts it at x =
  // 800 - 100 - 2 = 698.
  lblMusPos->move(NC->width() - lblMusPos->width() - 2, 2);
}

// Every mouse move over the chart switches the popup and the shortcuts to the chart group.
void TfrmKavrilo::ChartMouseMove(QPoint pos) {
  ShowListItems(false);
  m_readoutMouse = pos;
  RefreshReadout();
}

void TfrmKavrilo::RefreshReadout() {
  if (!lblMusPos) return;
  browser::TReadout r;
  if (m_readoutMouse) {
    // ReadoutAt is given a way to measure text in the value labels' font, so it can place the
    // labels with their sizes taken into account.
    r = browser::ReadoutAt(
        NC->Chart(), m_composer->State(), m_composer->Settings(), m_readoutMouse->x(),
        m_readoutMouse->y(), QLocale(),
        [this](const QString& text) { return lblBT->fontMetrics().size(0, text); });
  }
  // With no profile, or the mouse gone, nothing of an earlier readout may stay.
  if (!r.changed) r = browser::TReadout();
  lblMusPos->setVisible(r.hintVisible);
  shpLine->setVisible(r.lineVisible);
  lblRT->setVisible(r.lineVisible);
  lblBT->setVisible(r.lineVisible);
  lblROR->setVisible(r.lineVisible && r.rorVisible);
  // Without a line, only the hint text is updated and the value labels keep their old text while
  // hidden.
  if (!r.lineVisible) {
    lblMusPos->setText(r.hint);
    return;
  }
  shpLine->move(r.lineX, shpLine->y());
  lblRT->setText(r.time);
  // Each label is resized to its new text before it is moved, so the position from the readout
  // applies to the label's real size.
  lblRT->adjustSize();
  lblRT->move(r.labelX, r.timeTop);
  lblBT->setText(r.bean);
  lblBT->adjustSize();
  lblBT->move(r.labelX, r.beanTop);
  lblROR->setText(r.ror);
  lblROR->adjustSize();
  lblROR->move(r.labelX, r.rorTop);
}

// Events are watched but never consumed: each one still goes on to the base class.
bool TfrmKavrilo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NC && event->type() == QEvent::Resize) PlaceLine();
  if (watched == lblDatafejl) {
    if (event->type() == QEvent::MouseButtonRelease) {
      RepairClick();
    } else if (event->type() == QEvent::Enter) {
      // Hovering over the notice stops the blink timer and shows the hover colour. Leaving sets
      // the blink's colour again but does not restart the timer.
      m_blink.Enter();
      timBlink.stop();
      SetBackground(lblDatafejl, m_blink.Color());
    } else if (event->type() == QEvent::Leave) {
      m_blink.Leave();
      SetBackground(lblDatafejl, m_blink.Color());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfrmKavrilo::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Without a window manager the window system applies any size asked for; below the minimum
  // the controls would lie over each other.
  if (width() < minimumWidth() || height() < minimumHeight())
    QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
  PlaceLine();
}

void TfrmKavrilo::closeEvent(QCloseEvent* event) {
  // Starting from m_saved means that fields not set here, such as the one-time check flag, are
  // written back as they were read.
  browser::TMainWindowSettings s = m_saved;
  s.windowState = isMaximized() ? browser::TWindowState::Maximised
                                : (isMinimized() ? browser::TWindowState::Minimised
                                                 : browser::TWindowState::Normal);
  // A maximised or minimised window saves its normal geometry for the size and left edge, but its
  // current geometry for the top edge.
  const QRect normal =
      s.windowState == browser::TWindowState::Normal ? geometry() : normalGeometry();
  s.left = normal.left();
  s.width = normal.width();
  s.height = normal.height();
  s.top = s.windowState == browser::TWindowState::Normal ? normal.top() : geometry().top();
  const QList<int> widths = splVert->sizes();
  // The saved panel width never falls below kMinPanelWidth.
  if (!widths.isEmpty()) s.profilWidth = std::max(browser::kMinPanelWidth, widths[0]);
  const QList<int> heights = splHorz->sizes();
  if (!heights.isEmpty()) s.profilHeight = heights[0];
  for (int c = 0; c < browser::kListColumns; ++c)
    s.columnWidths[static_cast<std::size_t>(c)] =
        lwProfiler->isColumnHidden(c) ? 0 : lwProfiler->columnWidth(c);
  s.sortColumn = m_model->List().SortColumn();
  s.sortDescending = m_model->List().SortDescending();
  s.startFolder = m_folder;
  // The full path is saved, but SelectLastFile matches only its file name.
  s.lastFile = lblProfilSti->text();
  browser::WriteMainWindowSettings(m_store, s);
  event->accept();
}

}  // namespace kavrilo::ui
