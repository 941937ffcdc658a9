// The settings dialog: units, what the chart shows, the thresholds for short setting changes
// and missing data, and the exchange speed. Its controls hold the eight user settings for
// the whole run; OK writes them to the store, anything else brings the stored ones back.
#pragma once

#include <QDialog>
#include <functional>

#include "browser/settings_apply.h"
#include "settings/settings_store.h"
#include "settings/user_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kavrilo::ui {

class TLabelledTrackBar;

class TfrmIndstil : public QDialog {
  Q_OBJECT

 public:
  TfrmIndstil(settings::TSettingsStore& store, QWidget* parent = nullptr);

  // The settings as the controls hold them.
  settings::TUserSettings Settings() const;
  // Called with what a confirmed dialog changes, before the settings are written.
  void SetApplyHandler(
      std::function<void(const browser::TSettingsApply&, const settings::TUserSettings&)> handler) {
    m_apply = std::move(handler);
  }
  // Puts the keyboard focus on the missing-data threshold when the dialog is next shown.
  void SetFocusRequest(bool on) { m_focusRequest = on; }
  // Puts the keyboard focus on the exchange server's host when the dialog is next shown.
  void SetExchangeFocusRequest(bool on) { m_exchangeFocusRequest = on; }
  // What "Check for update" runs; the button is enabled once there is one.
  void SetCheckUpdateHandler(std::function<void()> handler);

  void ReadSettings();
  void WriteSettings();
  // The chart's context menu chooses the event compared roasts are lined up on; it is kept
  // at once, like a confirmed dialog.
  void SetAlignOn(settings::TAlignOn alignOn);

  QComboBox* cmbTemp = nullptr;
  QComboBox* cmbWeight = nullptr;
  QCheckBox* chkShowDrumTemp = nullptr;
  QCheckBox* chkShowCrackEnds = nullptr;
  QCheckBox* chkShowAvROR = nullptr;
  QSpinBox* txtIgnoreSettingsOf = nullptr;
  QSpinBox* txtIgnoreDataSecs = nullptr;
  TLabelledTrackBar* extExchangeSpeed = nullptr;
  QGroupBox* grpExchangeServer = nullptr;
  QLineEdit* txtHost = nullptr;
  QSpinBox* txtPort = nullptr;
  QLineEdit* txtUser = nullptr;
  QLineEdit* txtPassword = nullptr;
  QLineEdit* txtFolder = nullptr;
  QCheckBox* chkPassive = nullptr;
  QComboBox* cmbTls = nullptr;
  QComboBox* cmbRorSmoothing = nullptr;
  QComboBox* cmbAlignOn = nullptr;
  QPushButton* btnNewVersion = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  settings::TSettingsStore& m_store;
  std::function<void(const browser::TSettingsApply&, const settings::TUserSettings&)> m_apply;
  bool m_focusRequest = false;
  bool m_exchangeFocusRequest = false;
  std::function<void()> m_checkUpdate;
  // Built in settings_dialog_exchange.cpp.
  QGroupBox* BuildExchangeServerGroup();
  void ReadExchangeServer();
  void WriteExchangeServer();
  bool m_passwordFromEnvironment = false;
};

// "Settings      | Ver. " and the program's version.
QString SettingsCaption();

}  // namespace kavrilo::ui
