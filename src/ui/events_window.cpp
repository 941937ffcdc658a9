/*
 * Runs one dialog in two modes over the action rows of a profile. List mode can print and lets
 * each row choose time or bean temperature; creation mode writes a playback profile into a chosen
 * folder. Prepare must run first: it loads the profile, sets each mode's controls and builds
 * m_rows through the conversions library. m_rows holds the data; each edit, insert or delete
 * changes it, and FillList then rebuilds the tree, so tree items and rows share indices.
 * m_applying marks changes the code makes itself, so the itemChanged handler ignores them.
 */
#include "ui/events_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "conversions/conversion_files.h"
#include "conversions/playback.h"
#include "profile/profile_file.h"
#include "settings/settings_values.h"
#include "ui/edit_event_dialog.h"
#include "ui/events_print.h"
#include "ui/user_message_box.h"
#include "ui/widgets/folder_picker.h"

namespace kavrilo::ui {

namespace {

// These are the column indices in the tree. The order must match the header labels set below, and
// kColumnCount, which follows the last column, is the number of columns.
enum TColumn { colBT, colTime, colBeanTemp, colPower, colFan, colDrum, kColumnCount };
constexpr int kBTWidth = 35;
constexpr int kBeanTempWidth = 80;
constexpr int kOtherWidth = 70;

// Time and bean temperature are right-aligned and all other columns centred; the printout uses the
// same alignments.
Qt::Alignment AlignmentOf(int column) {
  return column == colTime || column == colBeanTemp ? Qt::AlignRight : Qt::AlignHCenter;
}

}  // namespace

TfrmEvents::TfrmEvents(settings::TSettingsStore& store, TfrmEditEvent& editEvent, QWidget* parent)
    : QDialog(parent), m_store(store), m_editEvent(editEvent) {
  setObjectName(QStringLiteral("TfrmEvents"));
  setModal(true);
  auto* outer = new QHBoxLayout(this);
  auto* main = new QVBoxLayout;
  outer->addLayout(main, 1);

  lblTitle = new QLabel;
  QFont titleFont = lblTitle->font();
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  lblTitle->setWordWrap(true);
  main->addWidget(lblTitle);

  lwEvents = new QTreeWidget;
  lwEvents->setColumnCount(kColumnCount);
  lwEvents->setHeaderLabels({QStringLiteral("BT"), QStringLiteral("Time"),
                             QStringLiteral("Bean temp."), QStringLiteral("Power"),
                             QStringLiteral("Fan"), QStringLiteral("Drum")});
  lwEvents->setRootIsDecorated(false);
  lwEvents->setSelectionMode(QAbstractItemView::SingleSelection);
  lwEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
  lwEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lwEvents->setContextMenuPolicy(Qt::CustomContextMenu);
  // The columns have fixed widths that fit the window.
  lwEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Fixed sections with a zero minimum let ApplyTimeOrTemp shrink the BT column to width 0, hiding
  // it without hiding the column.
  lwEvents->header()->setStretchLastSection(false);
  lwEvents->header()->setSectionResizeMode(QHeaderView::Fixed);
  lwEvents->header()->setMinimumSectionSize(0);
  // The loop starts after colBT; that column's width is set only by ApplyTimeOrTemp.
  for (int c = colTime; c < kColumnCount; ++c) {
    lwEvents->setColumnWidth(c, c == colBeanTemp ? kBeanTempWidth : kOtherWidth);
    lwEvents->headerItem()->setTextAlignment(c, AlignmentOf(c) | Qt::AlignVCenter);
  }
  main->addWidget(lwEvents, 1);

  auto* preheatRow = new QHBoxLayout;
  cmbPreheat = new QComboBox;
  auto* lblPreheat = new QLabel(QStringLiteral("P&reheat:"));
  lblPreheat->setBuddy(cmbPreheat);
  lblPreheatUnit = new QLabel;
  lblAmbient = new QLabel;
  preheatRow->addWidget(lblPreheat);
  preheatRow->addWidget(cmbPreheat);
  preheatRow->addWidget(lblPreheatUnit);
  preheatRow->addSpacing(12);
  preheatRow->addWidget(lblAmbient);
  preheatRow->addStretch();
  main->addLayout(preheatRow);

  chkTimeOrTemp =
      new QCheckBox(QStringLiteral("&Choose between time or bean temp. at each action"));
  // The box is set before the toggled connection below is made, so reading the setting does not
  // write it back.
  chkTimeOrTemp->setChecked(m_store.ReadBool(settings::value::ChoseTiOrBT));
  main->addWidget(chkTimeOrTemp);

  lblModify = new QLabel(QStringLiteral("MODIFY PROFILE:"));
  main->addWidget(lblModify);
  auto* rowButtons = new QHBoxLayout;
  btnEditEvent = new QPushButton(QStringLiteral("&Edit action"));
  btnInsertEvent = new QPushButton(QStringLiteral("&Insert action"));
  btnDeleteEvent = new QPushButton(QStringLiteral("&Delete action"));
  for (QPushButton* b : {btnEditEvent, btnInsertEvent, btnDeleteEvent}) rowButtons->addWidget(b);
  main->addLayout(rowButtons);

  auto* buttons = new QHBoxLayout;
  btnPrint = new QPushButton(QStringLiteral("&Print"));
  btnCreate = new QPushButton;
  btnClose = new QPushButton;
  buttons->addWidget(btnPrint);
  buttons->addStretch();
  buttons->addWidget(btnCreate);
  buttons->addWidget(btnClose);
  main->addLayout(buttons);

  panSide = new QWidget;
  panSide->setFixedWidth(200);
  auto* side = new QVBoxLayout(panSide);
  side->setContentsMargins(0, 0, 0, 0);
  lblInfo = new QLabel(
      QStringLiteral("Kavrilo will create a profile for playback based on the selected profile.\n\n"
                     "The file will be added \"%1\" to the name and placed in the folder stated "
                     "below.")
          .arg(profile::MarkerText(profile::mkPlayback)));
  lblInfo->setWordWrap(true);
  side->addWidget(lblInfo);
  auto* rateGroup = new QGroupBox(QStringLiteral("Sample rate"));
  auto* rateBox = new QVBoxLayout(rateGroup);
  lblSampleRate = new QLabel;
  lblRateNote =
      new QLabel(QStringLiteral("The sample rate will be increased to make the profile playable "
                                "on the Bullet"));
  lblRateNote->setWordWrap(true);
  rateBox->addWidget(lblSampleRate);
  rateBox->addWidget(lblRateNote);
  side->addWidget(rateGroup);
  side->addWidget(new QLabel(QStringLiteral("Save to folder:")));
  auto* folderRow = new QHBoxLayout;
  // When the stored folder is empty, Prepare fills in the main window's current folder.
  txbPlaybackFolder = new QLineEdit(m_store.ReadString(settings::value::PlaybackFolder, QString()));
  btnFolder = new QPushButton(QStringLiteral("..."));
  btnFolder->setFixedWidth(32);
  folderRow->addWidget(txbPlaybackFolder, 1);
  folderRow->addWidget(btnFolder);
  side->addLayout(folderRow);
  side->addStretch();
  outer->addWidget(panSide);

  popEvents = new QMenu(this);
  QAction* mnuEdit = popEvents->addAction(QStringLiteral("Edit"));
  mnuEdit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
  QAction* mnuInsert = popEvents->addAction(QStringLiteral("Insert"));
  mnuInsert->setShortcut(QKeySequence(Qt::Key_Insert));
  QAction* mnuDelete = popEvents->addAction(QStringLiteral("Delete"));
  mnuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  // Adding the actions to the dialog as well makes their shortcuts work while the menu is closed.
  // UpdateRowCommands relies on the order Edit, Insert, Delete in actions().
  for (QAction* a : popEvents->actions()) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }

  connect(mnuEdit, &QAction::triggered, this, &TfrmEvents::EditRow);
  connect(mnuInsert, &QAction::triggered, this, &TfrmEvents::InsertRow);
  connect(mnuDelete, &QAction::triggered, this, &TfrmEvents::DeleteRow);
  connect(btnEditEvent, &QPushButton::clicked, this, &TfrmEvents::EditRow);
  connect(btnInsertEvent, &QPushButton::clicked, this, &TfrmEvents::InsertRow);
  connect(btnDeleteEvent, &QPushButton::clicked, this, &TfrmEvents::DeleteRow);
  connect(btnPrint, &QPushButton::clicked, this, &TfrmEvents::PrintList);
  // The window closes only when the profile was written; on failure it stays open after the
  // message.
  connect(btnCreate, &QPushButton::clicked, this, [this] {
    if (CreatePlaybackProfile()) accept();
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(lwEvents, &QWidget::customContextMenuRequested, this,
          [this](QPoint pos) { popEvents->popup(lwEvents->viewport()->mapToGlobal(pos)); });
  connect(lwEvents, &QTreeWidget::itemSelectionChanged, this, &TfrmEvents::UpdateRowCommands);
  connect(lwEvents, &QTreeWidget::itemDoubleClicked, this, [this] { EditRow(); });
  // itemChanged also fires for the code's own changes, which the m_applying guard skips. A user's
  // tick is copied to the row with the same index, and the cells are redrawn because the tick
  // decides which of time and bean temperature the row shows.
  connect(lwEvents, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (m_applying || column != colBT) return;
    const int row = lwEvents->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_rows[static_cast<std::size_t>(row)].atBeanTemp = item->checkState(colBT) == Qt::Checked;
    ApplyTimeOrTemp();
  });
  connect(chkTimeOrTemp, &QCheckBox::toggled, this, [this](bool on) {
    m_store.WriteBool(settings::value::ChoseTiOrBT, on);
    ApplyTimeOrTemp();
  });
  connect(btnFolder, &QPushButton::clicked, this, [this] {
    const QString start = txbPlaybackFolder->text();
    // When the chooseFolder seam is set, it replaces the folder picker; an empty answer keeps the
    // old folder.
    const QString chosen = chooseFolder
                               ? chooseFolder(start)
                               : ChooseFolder(this, QStringLiteral("Save to folder"), start);
    if (!chosen.isEmpty()) txbPlaybackFolder->setText(chosen);
  });
}

void TfrmEvents::ShowMessage(const profile::TUserMessage& text) {
  if (message)
    message(text);
  else
    ShowUserMessage(this, text);
}

bool TfrmEvents::Prepare(TEventsMode mode, const TEventsInput& input) {
  // Mode and input are stored before loading. After a failed load they hold the new values, while
  // the controls keep the last prepared ones.
  m_mode = mode;
  m_input = input;
  const profile::TLoadedProfile source = profile::LoadProfile(input.path);
  if (!source.Ok()) {
    ShowMessage(
        {source.message, QStringLiteral("List of events"), profile::TUserMessage::Icon::Error});
    return false;
  }
  const profile::TqsJSONobject& doc = *source.document;
  const profile::TTemperatureUnit unit = input.settings.tempUnit;
  const QString unitText = input.settings.TemperatureUnitText();
  m_sampleRate = profile::ReadInt(doc, profile::key::sampleRate);
  const bool list = mode == TEventsMode::List;

  setWindowTitle(list ? QStringLiteral("List of actions")
                      : QStringLiteral("Create playback profile"));
  btnClose->setText(list ? QStringLiteral("Close") : QStringLiteral("Cancel"));
  btnCreate->setText(list ? QStringLiteral("Cre&ate playback profile") : QStringLiteral("&OK"));
  // In creation mode the create button becomes the default OK button; in list mode it is an
  // ordinary button.
  btnCreate->setDefault(!list);
  // Only list mode shows the BT and bean temperature columns, the time-or-temp box and printing.
  // Only creation mode shows the side panel and the modify label.
  lwEvents->setColumnHidden(colBT, !list);
  lwEvents->setColumnHidden(colBeanTemp, !list);
  chkTimeOrTemp->setVisible(list);
  btnPrint->setVisible(list);
  panSide->setVisible(!list);
  lblModify->setVisible(!list);
  setMinimumSize(list ? QSize(376, 450) : QSize(456, 450));
  lblTitle->setText(input.title);

  // 1. Preheat choices, the profile's own selected.
  cmbPreheat->clear();
  const int preheat = conversions::PreheatInDisplay(doc, unit);
  for (int value : conversions::PreheatChoices(unit, preheat))
    cmbPreheat->addItem(QString::number(value), value);
  // If no item holds the profile's preheat, findData gives -1, the box shows no choice, and
  // ChosenPreheat returns none.
  cmbPreheat->setCurrentIndex(cmbPreheat->findData(preheat));
  lblPreheatUnit->setText(unitText);
  // The room as the summary reads it: "-" when not entered, older recordings' own field.
  lblAmbient->setText(QStringLiteral("AT: ") +
                      profile::TemperatureOrDash(profile::AmbientCelsius(doc), unit));

  // Creation mode's side panel.
  lblSampleRate->setText(QStringLiteral("Sample rate:     %1 /sec.").arg(m_sampleRate));
  // The note is shown only for a sample rate of 1 per second.
  lblRateNote->setVisible(m_sampleRate == 1);
  // A folder already entered, or read from the settings, is kept.
  if (txbPlaybackFolder->text().isEmpty()) txbPlaybackFolder->setText(input.currentFolder);

  // 2-4. The rows.
  conversions::TActionRowOptions options;
  options.ignoreSettingsOf = input.settings.ignoreSettingsOf;
  options.unit = unit;
  // The rows are rebuilt from the file on every Prepare, so edits from an earlier opening are
  // dropped.
  m_rows = conversions::BuildActionRows(doc, options);
  FillList();
  // Selecting row 0 does nothing when there are no rows.
  SelectRow(0);
  lwEvents->setFocus();
  return true;
}

void TfrmEvents::Open(TEventsMode mode, const TEventsInput& input) {
  if (Prepare(mode, input)) exec();
}

void TfrmEvents::FillList() {
  // Only power, fan and drum are written here. Time, bean temperature and the BT box depend on the
  // time-or-temp choice and are filled by ApplyTimeOrTemp, which must run after the items exist.
  m_applying = true;
  lwEvents->clear();
  for (const conversions::TActionRow& row : m_rows) {
    auto* item = new QTreeWidgetItem(lwEvents);
    item->setText(colPower, row.power);
    item->setText(colFan, row.fan);
    item->setText(colDrum, row.drum);
    for (int c = colTime; c < kColumnCount; ++c)
      item->setTextAlignment(c, AlignmentOf(c) | Qt::AlignVCenter);
  }
  m_applying = false;
  ApplyTimeOrTemp();
  // Clearing the tree drops the selection, so the commands are set for no selected row until the
  // caller selects one.
  UpdateRowCommands();
}

void TfrmEvents::ApplyTimeOrTemp() {
  // Check-box changes made here are not the user's.
  m_applying = true;
  // The per-row choice exists only in list mode with the box ticked; otherwise ShownCells gets
  // false.
  const bool choice = m_mode == TEventsMode::List && chkTimeOrTemp->isChecked();
  lwEvents->setColumnWidth(colBT, choice ? kBTWidth : 0);
  // Both counts bound the loop, so a tree and a row vector of different lengths never index past
  // either one.
  for (int i = 0; i < lwEvents->topLevelItemCount() && i < static_cast<int>(m_rows.size()); ++i) {
    QTreeWidgetItem* item = lwEvents->topLevelItem(i);
    const conversions::TActionRow& row = m_rows[static_cast<std::size_t>(i)];
    const conversions::TShownCells cells = conversions::ShownCells(row, choice);
    item->setText(colTime, cells.time);
    item->setText(colBeanTemp, cells.beanTemp);
    if (choice) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(colBT, row.atBeanTemp ? Qt::Checked : Qt::Unchecked);
    } else {
      item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
      // Clearing the check-state data removes the box entirely, whereas setting Unchecked would
      // still draw an empty box.
      item->setData(colBT, Qt::CheckStateRole, QVariant());
    }
  }
  m_applying = false;
}

int TfrmEvents::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = lwEvents->selectedItems();
  // The result is -1 when nothing is selected, which is the value every command tests for.
  return selected.isEmpty() ? -1 : lwEvents->indexOfTopLevelItem(selected.first());
}

void TfrmEvents::SelectRow(int row) {
  QTreeWidgetItem* item = lwEvents->topLevelItem(row);
  if (!item) return;
  lwEvents->setCurrentItem(item);
  item->setSelected(true);
}

void TfrmEvents::UpdateRowCommands() {
  const int i = SelectedRow();
  const int n = static_cast<int>(m_rows.size());
  btnEditEvent->setEnabled(i >= 0);
  // Insert asks CanInsertAfterRow with the index as it is, including -1 for no selection.
  btnInsertEvent->setEnabled(conversions::CanInsertAfterRow(i, n));
  // Delete stays enabled with no selection so that its click reaches DeleteRow, which then says
  // that no action is selected.
  btnDeleteEvent->setEnabled(i < 0 || conversions::CanDeleteRow(i, n));
  const QList<QAction*> items = popEvents->actions();
  // The menu entries mirror the buttons by their position in actions(): 0 Edit, 1 Insert, 2
  // Delete.
  items[0]->setEnabled(btnEditEvent->isEnabled());
  items[1]->setEnabled(btnInsertEvent->isEnabled());
  items[2]->setEnabled(btnDeleteEvent->isEnabled());
}

void TfrmEvents::ChangeRow(conversions::TRowEditMode mode) {
  const int i = SelectedRow();
  const int n = static_cast<int>(m_rows.size());
  // With no selection, or an insert the rules refuse, nothing happens and no message is shown.
  if (i < 0 || (mode == conversions::TRowEditMode::Insert && !conversions::CanInsertAfterRow(i, n)))
    return;
  const conversions::TRowEditForm form = conversions::RowEditForm(m_rows, i, mode);
  const std::optional<conversions::TRowEditChoice> choice =
      askRow ? askRow(form, mode) : m_editEvent.Ask(form, mode, m_mode == TEventsMode::List);
  // A cancelled dialog leaves the rows unchanged.
  if (!choice) return;
  conversions::ApplyRowEdit(m_rows, i, mode, *choice, m_input.settings.TemperatureUnitText());
  FillList();
  // After an insert, the new row placed after the selected one is selected: inserting after row 2
  // selects row 3.
  SelectRow(mode == conversions::TRowEditMode::Insert ? i + 1 : i);
}

void TfrmEvents::EditRow() {
  ChangeRow(conversions::TRowEditMode::Edit);
}

void TfrmEvents::InsertRow() {
  ChangeRow(conversions::TRowEditMode::Insert);
}

void TfrmEvents::DeleteRow() {
  const int i = SelectedRow();
  // Unlike edit and insert, delete warns the user when nothing is selected.
  if (i < 0) {
    ShowMessage({QStringLiteral("No action selected."), QStringLiteral("No action selected"),
                 profile::TUserMessage::Icon::Warning});
    return;
  }
  // A row the rules keep cannot be deleted, and this returns silently.
  if (!conversions::CanDeleteRow(i, static_cast<int>(m_rows.size()))) return;
  m_rows.erase(m_rows.begin() + i);
  FillList();
  // The row now at the same index is selected, or else the new last row: deleting index 4 of 5
  // rows selects index 3. With no rows left the index is -1, and SelectRow does nothing.
  SelectRow(std::min(i, static_cast<int>(m_rows.size()) - 1));
}

std::optional<int> TfrmEvents::ChosenPreheat() const {
  // There is no preheat when the box has no current item; otherwise the result is the value
  // Prepare stored with the selected item.
  if (cmbPreheat->currentIndex() < 0) return std::nullopt;
  return cmbPreheat->currentData().toInt();
}

bool TfrmEvents::CreatePlaybackProfile() {
  // Only creation mode passes the folder box; list mode passes an empty folder.
  const QString folder = m_mode == TEventsMode::Create ? txbPlaybackFolder->text() : QString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const conversions::TPlaybackResult result = conversions::CreatePlaybackProfile(
      m_input.path, m_rows, ChosenPreheat(), m_input.settings.tempUnit, folder);
  // The busy cursor is restored before any message is shown, on success and on failure.
  QApplication::restoreOverrideCursor();
  if (!result.Ok()) {
    ShowMessage({QStringLiteral("Creattion did not succed.\n\n") + result.problem,
                 QStringLiteral("Error"), profile::TUserMessage::Icon::Error});
    return false;
  }
  if (m_mode == TEventsMode::Create)
    m_store.WriteString(settings::value::PlaybackFolder, txbPlaybackFolder->text());
  // The created callback runs before the success message, so the main window can draw the new
  // profile before the message appears.
  if (created) created(result.target, folder);
  ShowMessage({QStringLiteral("Kavrilo has created a new profile with \"%1\" added to the filename "
                              "to indicate it is created for playback use.")
                   .arg(profile::MarkerText(profile::mkPlayback)),
               QStringLiteral("Playback profile"), profile::TUserMessage::Icon::Information});
  return true;
}

void TfrmEvents::PrintList() {
  // The printer is high-resolution and landscape. The print seam or the print dialog may change
  // it, and a false or rejected answer prints nothing.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (print) {
    if (!print(printer)) return;
  } else {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  TActionsPrintout out;
  out.title = lblTitle->text();
  out.font = lwEvents->font();
  // The preheat line joins the current combo text, its unit label and the ambient label, as they
  // are shown on screen.
  out.preheatLine = QStringLiteral("Preheat: ") + cmbPreheat->currentText() +
                    lblPreheatUnit->text() + QStringLiteral("    ") + lblAmbient->text();
  // The BT column is left out of the printout. Widths come from the screen columns, and
  // PrintActions scales them.
  for (int c = colTime; c < kColumnCount; ++c)
    out.columns.push_back(
        {lwEvents->headerItem()->text(c), lwEvents->columnWidth(c), AlignmentOf(c)});
  for (int i = 0; i < lwEvents->topLevelItemCount(); ++i) {
    QStringList texts;
    // Texts are read from the tree, not from m_rows, so the printout shows exactly the cells on
    // screen, including the time-or-temp choice.
    for (int c = colTime; c < kColumnCount; ++c) texts << lwEvents->topLevelItem(i)->text(c);
    out.rows.push_back(texts);
  }
  PrintActions(printer, out);
}

}  // namespace kavrilo::ui
