// The Optimize dialog: the target sample rate, the selected profiles or the whole folder, and
// whether to replace the files or create new ones (beside them or in a chosen folder). It
// checks the choice before closing; the main window runs the batch.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "conversions/optimize.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavrilo::ui {

class TLabelledTrackBar;

class TfrmReduceFiles : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmReduceFiles(QWidget* parent = nullptr);

  // Seams for tests; left empty, the folder picker and message boxes are shown.
  std::function<QString(const QString& startFolder)> chooseFolder;
  std::function<void(const profile::TUserMessage&)> message;

  // The folder field's text (the stored destination, kept between openings).
  void SetFolder(const QString& folder);
  QString Folder() const;

  // Shows the dialog; the confirmed choice, or none when cancelled.
  std::optional<conversions::TOptimizeChoice> Ask(int selectedCount);
  conversions::TOptimizeChoice Choice() const;

  TLabelledTrackBar* etbSamplerate = nullptr;
  QRadioButton* optSelected = nullptr;
  QRadioButton* optAllFiles = nullptr;
  QRadioButton* optReplace = nullptr;
  QRadioButton* optNewHere = nullptr;
  QRadioButton* optNewInFolder = nullptr;
  QLineEdit* txbReduceFolder = nullptr;
  QPushButton* btnFolder = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void done(int result) override;

 private:
  int m_selectedCount = 0;
};

}  // namespace kavrilo::ui
