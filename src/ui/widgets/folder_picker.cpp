#include "ui/widgets/folder_picker.h"

#include <QFileDialog>

#include "ui/widgets/folder_path.h"

namespace kavrilo::ui {

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) {
  // ShowDirsOnly alone: both the desktop's own dialog and Qt's offer "new folder" then.
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, caption, NearestExistingFolder(startFolder), QFileDialog::ShowDirsOnly);
  return chosen.isEmpty() ? QString() : NormalisedFolder(chosen);
}

}  // namespace kavrilo::ui
