/*
 * A modal dialog for editing or inserting one action row: its time, an optional bean temperature,
 * and power, fan and drum choices. Ask runs Prepare, then exec, then Choice. Prepare stores the
 * row form because done needs it to validate the choice on accept; a failing choice shows its
 * problem and keeps the dialog open. The bean field is shown and read only in list mode.
 */
#include "ui/edit_event_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "ui/user_message_box.h"

namespace kavrilo::ui {

namespace {

// An empty first item, then the prefix with each number from `from` to `to` inclusive: Choices("F
// ", 1, 9) gives "", "F 1" … "F 9".
QComboBox* Choices(const QString& prefix, int from, int to) {
  auto* box = new QComboBox;
  box->addItem(QString());
  for (int v = from; v <= to; ++v) box->addItem(prefix + QString::number(v));
  return box;
}

// Shows the cell's text; a value beyond the usual choices (real fans go up to 12) is added.
void Select(QComboBox* box, const QString& cell) {
  // An unknown value such as "F 12" is appended and selected. The box is reused, so the added item
  // stays for later rows.
  int at = box->findText(cell);
  if (at < 0) {
    box->addItem(cell);
    at = box->count() - 1;
  }
  box->setCurrentIndex(at);
}

}  // namespace

TfrmEditEvent::TfrmEditEvent(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmEditEvent"));
  setModal(true);
  auto* box = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  dtpTime = new QTimeEdit;
  dtpTime->setDisplayFormat(QStringLiteral("mm:ss"));
  txtBeanTemp = new QLineEdit;
  // Digits only; Backspace and Enter pass as they always do.
  txtBeanTemp->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtBeanTemp));
  cmbPower = Choices(QStringLiteral("P "), 0, 9);
  cmbFan = Choices(QStringLiteral("F "), 1, 9);
  cmbDrum = Choices(QStringLiteral("D "), 1, 9);
  lblBeanTemp = new QLabel(QStringLiteral("&Bean temp.:"));
  lblBeanTemp->setBuddy(txtBeanTemp);
  form->addRow(QStringLiteral("&Time:"), dtpTime);
  form->addRow(lblBeanTemp, txtBeanTemp);
  form->addRow(QStringLiteral("&Power:"), cmbPower);
  form->addRow(QStringLiteral("&Fan:"), cmbFan);
  form->addRow(QStringLiteral("&Drum:"), cmbDrum);
  box->addLayout(form);
  auto* buttons = new QHBoxLayout;
  btnOK = new QPushButton(QStringLiteral("&OK"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnOK->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  box->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEditEvent::Prepare(const conversions::TRowEditForm& form, conversions::TRowEditMode mode,
                            bool listMode) {
  m_form = form;
  m_listMode = listMode;
  setWindowTitle(mode == conversions::TRowEditMode::Edit ? QStringLiteral("Edit action")
                                                         : QStringLiteral("Insert action"));
  // The seconds are split into minutes and seconds with hour 0: 125 shows 02:05.
  dtpTime->setTime(QTime(0, form.seconds / 60 % 60, form.seconds % 60));
  dtpTime->setEnabled(form.timeEnabled);
  txtBeanTemp->setText(form.beanDigits);
  txtBeanTemp->setVisible(listMode);
  lblBeanTemp->setVisible(listMode);
  Select(cmbPower, form.power);
  Select(cmbFan, form.fan);
  Select(cmbDrum, form.drum);
  // The three choices are enabled or disabled together.
  for (QComboBox* box : {cmbPower, cmbFan, cmbDrum}) box->setEnabled(form.choicesEnabled);
}

conversions::TRowEditChoice TfrmEditEvent::Choice() const {
  conversions::TRowEditChoice choice;
  const QTime time = dtpTime->time();
  // Back to seconds: 02:05 gives 125.
  choice.seconds = time.minute() * 60 + time.second();
  if (m_listMode)
    choice.beanDigits = txtBeanTemp->text().isEmpty() ? QStringLiteral("0") : txtBeanTemp->text();
  choice.power = cmbPower->currentText();
  choice.fan = cmbFan->currentText();
  choice.drum = cmbDrum->currentText();
  return choice;
}

std::optional<conversions::TRowEditChoice> TfrmEditEvent::Ask(const conversions::TRowEditForm& form,
                                                              conversions::TRowEditMode mode,
                                                              bool listMode) {
  Prepare(form, mode, listMode);
  // Cancel, Escape or closing the dialog yields no choice.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Choice();
}

void TfrmEditEvent::done(int result) {
  // Only an accept is validated. A problem goes to the message callback when one is set, otherwise
  // to a message box. Returning without calling the base done keeps the dialog open.
  if (result == QDialog::Accepted) {
    if (const auto problem = conversions::ValidateRowEdit(m_form, Choice())) {
      if (message)
        message(*problem);
      else
        ShowUserMessage(this, *problem);
      return;
    }
  }
  QDialog::done(result);
}

void TfrmEditEvent::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // When the time is locked, focus goes to the bean field instead.
  if (dtpTime->isEnabled())
    dtpTime->setFocus();
  else
    txtBeanTemp->setFocus();
}

}  // namespace kavrilo::ui
