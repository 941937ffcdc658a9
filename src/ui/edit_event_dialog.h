// The single-action dialog: the time, bean temperature and power, fan and drum choices of
// one row of the list of actions. It checks the choice with the row rules before closing.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "conversions/action_rows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace kavrilo::ui {

class TfrmEditEvent : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditEvent(QWidget* parent = nullptr);

  // Seam for tests; left empty, a message box is shown.
  std::function<void(const profile::TUserMessage&)> message;

  // Sets the controls for editing or inserting; the bean temperature is offered only in the
  // list mode.
  void Prepare(const conversions::TRowEditForm& form, conversions::TRowEditMode mode,
               bool listMode);
  conversions::TRowEditChoice Choice() const;
  // Shows the dialog; the accepted choice or none.
  std::optional<conversions::TRowEditChoice> Ask(const conversions::TRowEditForm& form,
                                                 conversions::TRowEditMode mode, bool listMode);

  QTimeEdit* dtpTime = nullptr;
  QLineEdit* txtBeanTemp = nullptr;
  QLabel* lblBeanTemp = nullptr;
  QComboBox* cmbPower = nullptr;
  QComboBox* cmbFan = nullptr;
  QComboBox* cmbDrum = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  conversions::TRowEditForm m_form;
  bool m_listMode = true;
};

}  // namespace kavrilo::ui
