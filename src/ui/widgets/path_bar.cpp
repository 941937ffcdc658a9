/*
 * A folder bar made of a places button and a stack that switches between a row of breadcrumb
 * buttons and a line edit for typing a path. Every change of folder goes through SetFolder,
 * whether from crumbs, subfolder menus, places, the overflow menu, Alt+Up or a typed path.
 * SetFolder stores the normalised path, rebuilds the crumbs and then emits folderChanged.
 * FitCrumbs hides the leading crumbs that do not fit and lists them in the overflow menu. The
 * event filter starts and ends typing from clicks, Escape, focus loss and resizes.
 */
#include "ui/widgets/path_bar.h"

#include <QAction>
#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include "ui/widgets/folder_path.h"

namespace kavrilo::ui {

namespace {

// Enough for any folder a person browses by menu; beyond it the field is the way in.
constexpr int kMaxMenuFolders = 300;

// With TabFocus, clicking a crumb or menu button leaves keyboard focus where it was; only Tab
// reaches the buttons.
QToolButton* MakeToolButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

TPathBar::TPathBar(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  // With the Base role and auto-fill, the whole bar paints in the background colour of an input
  // field.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  m_places = MakeToolButton(this);
  m_places->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  m_places->setPopupMode(QToolButton::InstantPopup);
  m_places->setToolTip(tr("Places"));
  m_places->setAccessibleName(tr("Places"));
  m_placesMenu = new QMenu(m_places);
  m_places->setMenu(m_placesMenu);
  // Filled on every opening: a folder created or removed meanwhile shows up or goes.
  connect(m_placesMenu, &QMenu::aboutToShow, this, &TPathBar::FillPlacesMenu);
  // The menu is filled once now so that PlacesMenu() has its actions before it is ever opened.
  FillPlacesMenu();
  layout->addWidget(m_places);

  m_stack = new QStackedWidget(this);
  layout->addWidget(m_stack, 1);

  m_crumbArea = new QWidget(m_stack);
  // The filter sees clicks on the empty part of the row, since clicks on the buttons go to the
  // buttons themselves. It also sees resizes, which refit the crumbs.
  m_crumbArea->installEventFilter(this);
  // The I-beam cursor hints that clicking here starts typing. Each button sets the arrow cursor
  // back for itself.
  m_crumbArea->setCursor(Qt::IBeamCursor);
  m_crumbLayout = new QHBoxLayout(m_crumbArea);
  m_crumbLayout->setContentsMargins(0, 0, 0, 0);
  m_crumbLayout->setSpacing(0);
  // The overflow button stays at index 0 and the stretch stays last. Crumbs are inserted between
  // them, so the row stays left-aligned.
  m_overflow = MakeToolButton(m_crumbArea);
  m_overflow->setText(QStringLiteral("\u00ab"));
  m_overflow->setToolTip(tr("Folders above"));
  m_overflow->setAccessibleName(tr("Folders above"));
  m_overflow->setPopupMode(QToolButton::InstantPopup);
  m_overflow->setMenu(new QMenu(m_overflow));
  m_overflow->setCursor(Qt::ArrowCursor);
  connect(m_overflow->menu(), &QMenu::aboutToShow, this, &TPathBar::FillOverflowMenu);
  m_overflow->hide();
  m_crumbLayout->addWidget(m_overflow);
  m_crumbLayout->addStretch(1);
  m_stack->addWidget(m_crumbArea);

  m_edit = new QLineEdit(m_stack);
  m_edit->setFrame(false);
  m_edit->setAccessibleName(tr("Folder"));
  m_edit->installEventFilter(this);
  connect(m_edit, &QLineEdit::returnPressed, this, &TPathBar::CommitTypedPath);
  // textEdited does not fire for setText, so only the user's own typing clears the red tint left
  // by a refused path.
  connect(m_edit, &QLineEdit::textEdited, this, [this] { m_edit->setPalette(QPalette()); });
  m_stack->addWidget(m_edit);
  m_stack->setCurrentWidget(m_crumbArea);
  // Giving focus to the bar, for example from a buddy label, lands on the places button.
  setFocusProxy(m_places);

  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F4)}) {
    auto* shortcut = new QShortcut(keys, this);
    // WidgetWithChildrenShortcut limits the keys to when focus is inside the bar, so another bar
    // in the same window does not react.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &TPathBar::EditPath);
  }
  auto* up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
  up->setContext(Qt::WidgetWithChildrenShortcut);
  connect(up, &QShortcut::activated, this, [this] {
    // The crumb before the last one is the parent of the shown folder. With a single crumb there
    // is no parent, and nothing happens.
    if (m_crumbs.size() > 1) SetFolder(m_crumbs[m_crumbs.size() - 2].path);
  });
}

bool TPathBar::SetFolder(const QString& folder) {
  const QString path = NormalisedFolder(folder);
  // An empty result or a path that is not an existing folder is refused before anything changes.
  if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
  // An unchanged folder returns true without rebuilding or emitting.
  if (path == m_folder) return true;
  m_folder = path;
  // The crumbs are rebuilt before the signal, so listeners already see the bar showing the new
  // folder.
  RebuildCrumbs();
  if (IsEditingPath()) CancelTypedPath();
  emit folderChanged(m_folder);
  return true;
}

void TPathBar::EditPath() {
  // The completer and its model are created once and then kept as children of the field.
  if (!m_edit->completer()) {
    // Made on first use: the model watches the file system from a thread of its own.
    auto* model = new QFileSystemModel(m_edit);
    model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, m_edit);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    m_edit->setCompleter(completer);
  }
  // This clears any tint from an earlier refused path.
  m_edit->setPalette(QPalette());
  m_edit->setText(m_folder);
  m_stack->setCurrentWidget(m_edit);
  m_edit->setFocus(Qt::ShortcutFocusReason);
  // The text is selected after focusing, so whatever the user types replaces the whole path.
  m_edit->selectAll();
}

bool TPathBar::IsEditingPath() const {
  return m_stack->currentWidget() == m_edit;
}

void TPathBar::CommitTypedPath() {
  // SetFolder returns true early for the folder already shown without closing the field. The
  // explicit CancelTypedPath covers that case.
  if (SetFolder(m_edit->text())) {
    CancelTypedPath();
    return;
  }
  // Stay in the field so the typing can be corrected; tint it to say why nothing happened.
  QPalette palette = m_edit->palette();
  palette.setColor(QPalette::Base, QColor(255, 220, 220));
  m_edit->setPalette(palette);
  m_edit->selectAll();
}

void TPathBar::CancelTypedPath() {
  // Focus is read before the switch because hiding the field takes focus away from it. Focus moves
  // to the places button only when the field actually had it.
  const bool hadFocus = m_edit->hasFocus();
  m_stack->setCurrentWidget(m_crumbArea);
  if (hadFocus) m_places->setFocus(Qt::OtherFocusReason);
}

void TPathBar::RebuildCrumbs() {
  // Deleting each arrow also deletes its child menu, and the menus' connections go with them.
  for (const Crumb& crumb : m_crumbs) {
    delete crumb.button;
    delete crumb.arrow;
  }
  m_crumbs.clear();
  // Index 0 is the overflow button.
  int index = 1;  // after the overflow button
  for (const TPathSegment& segment : PathSegments(m_folder)) {
    Crumb crumb{MakeToolButton(m_crumbArea), MakeToolButton(m_crumbArea), segment.path};
    crumb.button->setText(segment.name);
    crumb.button->setToolTip(segment.path);
    crumb.button->setAccessibleName(segment.path);
    crumb.button->setCursor(Qt::ArrowCursor);
    // Each lambda keeps its own copy of the path, so a click still works after the segment list is
    // gone.
    const QString path = segment.path;
    connect(crumb.button, &QToolButton::clicked, this, [this, path] { SetFolder(path); });

    crumb.arrow->setArrowType(Qt::RightArrow);
    crumb.arrow->setPopupMode(QToolButton::InstantPopup);
    crumb.arrow->setCursor(Qt::ArrowCursor);
    crumb.arrow->setAccessibleName(tr("Folders in %1").arg(segment.name));
    // The arrow itself already points, so the style's menu indicator is hidden.
    crumb.arrow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(crumb.arrow);
    // The menu is filled on each opening, so the list of folders is read fresh every time.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, path] { FillSubfolderMenu(menu, path); });
    crumb.arrow->setMenu(menu);

    m_crumbLayout->insertWidget(index++, crumb.button);
    m_crumbLayout->insertWidget(index++, crumb.arrow);
    m_crumbs.push_back(crumb);
  }
  // The folder shown is the last crumb; setting it again does nothing, so it reads as text.
  if (!m_crumbs.empty()) {
    QFont font = m_crumbs.back().button->font();
    font.setBold(true);
    m_crumbs.back().button->setFont(font);
  }
  // Size hints are used for the widths, so fitting works even before the new buttons are laid out.
  FitCrumbs();
}

void TPathBar::FitCrumbs() {
  std::vector<int> widths;
  widths.reserve(m_crumbs.size());
  for (const Crumb& crumb : m_crumbs)
    widths.push_back(crumb.button->sizeHint().width() + crumb.arrow->sizeHint().width());
  // The overflow button's width is always taken off, whether the button is shown or not.
  const int available = m_crumbArea->width() - m_overflow->sizeHint().width();
  // Crumbs from m_firstShown onward stay visible. Earlier ones are hidden and reachable through
  // the overflow menu.
  m_firstShown = FirstShownSegment(widths, available);
  for (int i = 0; i < static_cast<int>(m_crumbs.size()); ++i) {
    m_crumbs[i].button->setVisible(i >= m_firstShown);
    m_crumbs[i].arrow->setVisible(i >= m_firstShown);
  }
  m_overflow->setVisible(m_firstShown > 0);
}

void TPathBar::FillPlacesMenu() {
  // clear() drops the previous actions together with their connections before the list is read
  // again.
  m_placesMenu->clear();
  for (const TSpecialFolder& place : SpecialFolders()) {
    QAction* action = m_placesMenu->addAction(place.name);
    action->setData(place.path);
    action->setToolTip(place.path);
    const QString path = place.path;
    connect(action, &QAction::triggered, this, [this, path] { SetFolder(path); });
  }
  m_placesMenu->addSeparator();
  // The key is only named here: a real action shortcut would clash with the bar's own.
  QAction* type = m_placesMenu->addAction(
      tr("Type a folder...") + QLatin1Char('\t') +
      QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText));
  connect(type, &QAction::triggered, this, &TPathBar::EditPath);
}

void TPathBar::FillSubfolderMenu(QMenu* menu, const QString& folder) {
  menu->clear();
  // A folder that already ends in "/" is used as it is. Other folders get "/" appended, so every
  // subfolder path has exactly one separator before the name.
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  // Asking for one name more than the cap shows whether there are more. With 301 names, 300 are
  // listed and a disabled "..." follows.
  const QStringList names = SubfolderNames(folder, kMaxMenuFolders + 1);
  for (int i = 0; i < names.size() && i < kMaxMenuFolders; ++i) {
    const QString path = prefix + names[i];
    QAction* action = menu->addAction(names[i]);
    action->setData(path);
    // The subfolder on the way to the shown folder is marked, as a file manager does.
    if (m_folder == path || m_folder.startsWith(path + QLatin1Char('/'))) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    connect(action, &QAction::triggered, this, [this, path] { SetFolder(path); });
  }
  if (names.size() > kMaxMenuFolders) menu->addAction(QStringLiteral("..."))->setEnabled(false);
  if (names.isEmpty()) menu->addAction(tr("(no folders)"))->setEnabled(false);
}

void TPathBar::FillOverflowMenu() {
  QMenu* menu = m_overflow->menu();
  menu->clear();
  // The hidden crumbs are listed nearest first, from the one just before the first visible crumb
  // back to crumb 0. Each is shown by its full path.
  for (int i = m_firstShown - 1; i >= 0; --i) {
    const QString path = m_crumbs[i].path;
    QAction* action = menu->addAction(path);
    connect(action, &QAction::triggered, this, [this, path] { SetFolder(path); });
  }
}

bool TPathBar::eventFilter(QObject* watched, QEvent* event) {
  // Clicks on the crumb buttons never reach this filter, so a left press here is on the empty part
  // of the row.
  if (watched == m_crumbArea && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    EditPath();
    return true;
  }
  if (watched == m_crumbArea && event->type() == QEvent::Resize) FitCrumbs();
  if (watched == m_edit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Escape is consumed, so it neither reaches the field nor closes a dialog around the bar.
    CancelTypedPath();
    return true;
  }
  if (watched == m_edit && event->type() == QEvent::FocusOut && IsEditingPath()) {
    // Leaving the field gives up the typing, unless focus only went to its completer list.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // The completer's list takes focus with PopupFocusReason. Switching back then would hide the
    // field while a completion is being picked. Leaving the field in any other way drops the
    // typing without changing the folder.
    if (reason != Qt::PopupFocusReason) m_stack->setCurrentWidget(m_crumbArea);
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace kavrilo::ui
