/*
 * Builds the Optimize dialog's controls in code and turns their state into a conversions choice.
 * Ask records the number of selected profiles, runs the dialog modally and returns Choice only
 * when the dialog is accepted. Pressing OK goes through done, which checks the choice with
 * CheckOptimizeChoice against that number and keeps the dialog open with a message while there is
 * a problem. The folder button and the message each go through an optional function seam first,
 * falling back to the folder picker and a message box.
 */
#include "ui/reduce_files_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/user_message_box.h"
#include "ui/widgets/folder_picker.h"
#include "ui/widgets/labelled_track_bar.h"

namespace kavrilo::ui {

TfrmReduceFiles::TfrmReduceFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmReduceFiles"));
  setWindowTitle(QStringLiteral("Optimize profiles"));
  setModal(true);
  auto* box = new QVBoxLayout(this);
  auto* info = new QLabel(QStringLiteral(
      "This will remove some of the redundant and basically unnecessary data from .json-files by "
      "reducing the sample rate, thus speeding up various tasks like start up, changing folders "
      "and analysis.\n\nNote, that profiles with a sample rate of 1 can not be used for playback "
      "on the Bullet. To make it playable, create a playback profile by selecting it in the main "
      "window and click \"Create playback\"."));
  info->setWordWrap(true);
  info->setMinimumWidth(420);
  box->addWidget(info);

  auto* rateGroup = new QGroupBox(QStringLiteral("Sample rate"));
  auto* rateBox = new QVBoxLayout(rateGroup);
  // The track bar ranges from 1 to 2 samples per second and starts at 2.
  etbSamplerate = new TLabelledTrackBar(1, 2);
  etbSamplerate->SetUnit(QStringLiteral("samples per second"));
  etbSamplerate->SetValue(2);
  rateBox->addWidget(etbSamplerate);
  box->addWidget(rateGroup);

  auto* fileGroup = new QGroupBox(QStringLiteral("File or folder"));
  auto* fileBox = new QVBoxLayout(fileGroup);
  optSelected = new QRadioButton(QStringLiteral("O&nly the selected profile(s)"));
  optAllFiles = new QRadioButton(QStringLiteral("&All files in the current folder"));
  // The dialog opens with the selected profiles as the source and new files in the chosen folder
  // as the target.
  optSelected->setChecked(true);
  fileBox->addWidget(optSelected);
  fileBox->addWidget(optAllFiles);
  box->addWidget(fileGroup);

  auto* targetGroup = new QGroupBox(QStringLiteral("Replace or create new"));
  auto* targetBox = new QVBoxLayout(targetGroup);
  optReplace = new QRadioButton(QStringLiteral("&Replace existing profile(s)"));
  optNewHere = new QRadioButton(
      QStringLiteral("Cr&eate new profile(s) added 'KVR' to filename in the current folder"));
  optNewInFolder =
      new QRadioButton(QStringLiteral("Crea&te new profile(s) added 'KVR' in this folder:"));
  optNewInFolder->setChecked(true);
  auto* folderRow = new QHBoxLayout;
  txbReduceFolder = new QLineEdit;
  btnFolder = new QPushButton(QStringLiteral("..."));
  btnFolder->setFixedWidth(32);
  folderRow->addSpacing(20);
  folderRow->addWidget(txbReduceFolder, 1);
  folderRow->addWidget(btnFolder);
  targetBox->addWidget(optReplace);
  targetBox->addWidget(optNewHere);
  targetBox->addWidget(optNewInFolder);
  targetBox->addLayout(folderRow);
  box->addWidget(targetGroup);

  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("&OK"));
  btnCancel = new QPushButton(QStringLiteral("&Cancel"));
  btnOK->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  box->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The picker starts at the folder field's text. A cancelled picker returns an empty string,
  // which leaves the field unchanged.
  connect(btnFolder, &QPushButton::clicked, this, [this] {
    const QString start = txbReduceFolder->text();
    const QString chosen = chooseFolder
                               ? chooseFolder(start)
                               : ChooseFolder(this, QStringLiteral("Optimize profiles"), start);
    if (!chosen.isEmpty()) txbReduceFolder->setText(chosen);
  });
}

void TfrmReduceFiles::SetFolder(const QString& folder) {
  txbReduceFolder->setText(folder);
}

QString TfrmReduceFiles::Folder() const {
  return txbReduceFolder->text();
}

conversions::TOptimizeChoice TfrmReduceFiles::Choice() const {
  conversions::TOptimizeChoice choice;
  choice.rate = etbSamplerate->Value();
  choice.onlySelected = optSelected->isChecked();
  // Anything other than Replace or NewHere reads as NewInFolder, including the case where no
  // target button is checked.
  choice.target = optReplace->isChecked()   ? conversions::TOptimizeTarget::Replace
                  : optNewHere->isChecked() ? conversions::TOptimizeTarget::NewInCurrentFolder
                                            : conversions::TOptimizeTarget::NewInFolder;
  // The folder is copied whatever the target, so CheckOptimizeChoice decides whether it matters.
  choice.folder = txbReduceFolder->text();
  return choice;
}

// m_selectedCount must be set before exec, because done reads it while the dialog is running.
std::optional<conversions::TOptimizeChoice> TfrmReduceFiles::Ask(int selectedCount) {
  m_selectedCount = selectedCount;
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Choice();
}

// Only an accepted result is checked; Cancel and closing the window skip the check. Returning
// without calling QDialog::done keeps exec running, so the user can correct the choice.
void TfrmReduceFiles::done(int result) {
  if (result == QDialog::Accepted) {
    if (const auto problem = conversions::CheckOptimizeChoice(Choice(), m_selectedCount)) {
      if (message)
        message(*problem);
      else
        ShowUserMessage(this, *problem);
      return;  // the dialog stays open
    }
  }
  QDialog::done(result);
}

}  // namespace kavrilo::ui
