// The folder bar above the profile list: the current folder as a row of clickable
// breadcrumbs, each with a menu of its subfolders, a menu of the user's well-known folders,
// and a field to type a path (Ctrl+L, F4, or a click on the empty part of the bar).
#pragma once

#include <QFrame>
#include <QString>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace kavrilo::ui {

class TPathBar : public QFrame {
  Q_OBJECT

 public:
  explicit TPathBar(QWidget* parent = nullptr);

  // The shown folder, absolute and without a trailing separator ("/" for the root); empty
  // until a folder has been set.
  QString Folder() const { return m_folder; }
  // Shows folder when it exists and emits folderChanged when it differs from the one shown.
  // A folder that does not exist is refused: false, and the bar keeps its folder.
  bool SetFolder(const QString& folder);

  // Switches to the typed-path field with the current folder selected.
  void EditPath();
  bool IsEditingPath() const;

  // The menu of well-known folders, for tests and for owners that want it elsewhere too.
  QMenu* PlacesMenu() const { return m_placesMenu; }

 signals:
  void folderChanged(const QString& folder);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Crumb {
    QToolButton* button;
    QToolButton* arrow;
    QString path;
  };

  void RebuildCrumbs();
  void FitCrumbs();
  void FillPlacesMenu();
  void FillSubfolderMenu(QMenu* menu, const QString& folder);
  void FillOverflowMenu();
  void CommitTypedPath();
  void CancelTypedPath();

  QString m_folder;
  QToolButton* m_places = nullptr;
  QMenu* m_placesMenu = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_crumbArea = nullptr;
  QHBoxLayout* m_crumbLayout = nullptr;
  QToolButton* m_overflow = nullptr;
  QLineEdit* m_edit = nullptr;
  std::vector<Crumb> m_crumbs;
  int m_firstShown = 0;
};

}  // namespace kavrilo::ui
