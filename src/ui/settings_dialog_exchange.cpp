// The settings dialog's "Exchange server" group: where the common exchange folder lives.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "exchange/exchange_run.h"
#include "ui/settings_dialog.h"

namespace kavrilo::ui {

namespace {

// The choices in the order of TFtpTls.
constexpr exchange::TFtpTls kTlsChoices[] = {exchange::TFtpTls::None, exchange::TFtpTls::Try,
                                             exchange::TFtpTls::Required};

// Lets WriteExchangeServer tell an unedited group from an edited one; a difference in any compared
// field counts as a change.
bool SameServer(const exchange::TExchangeServer& a, const exchange::TExchangeServer& b) {
  return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password &&
         a.folder == b.folder && a.passive == b.passive && a.tls == b.tls;
}

}  // namespace

// Creates the group and sets the member pointers to its controls. ReadExchangeServer and
// WriteExchangeServer use those pointers, so this must run first. The caller takes the returned
// group by adding it to a layout.
QGroupBox* TfrmIndstil::BuildExchangeServerGroup() {
  grpExchangeServer = new QGroupBox(QStringLiteral("Exchange server"));
  auto* form = new QFormLayout(grpExchangeServer);
  txtHost = new QLineEdit;
  txtPort = new QSpinBox;
  // Valid TCP port numbers; QSpinBox clamps a stored value outside this range when
  // ReadExchangeServer sets it.
  txtPort->setRange(1, 65535);
  txtUser = new QLineEdit;
  txtPassword = new QLineEdit;
  txtPassword->setEchoMode(QLineEdit::Password);
  txtFolder = new QLineEdit;
  chkPassive = new QCheckBox(QStringLiteral("P&assive mode"));
  cmbTls = new QComboBox;
  // The item order follows kTlsChoices, which maps a combo index to a TFtpTls value in both
  // directions.
  cmbTls->addItems({QStringLiteral("None"), QStringLiteral("When the server offers it"),
                    QStringLiteral("Required")});
  form->addRow(QStringLiteral("&Host:"), txtHost);
  form->addRow(QStringLiteral("&Port:"), txtPort);
  form->addRow(QStringLiteral("&User:"), txtUser);
  form->addRow(QStringLiteral("Pass&word:"), txtPassword);
  form->addRow(QStringLiteral("&Folder:"), txtFolder);
  form->addRow(QString(), chkPassive);
  form->addRow(QStringLiteral("Encr&yption (TLS):"), cmbTls);
  return grpExchangeServer;
}

void TfrmIndstil::ReadExchangeServer() {
  const exchange::TExchangeServer server = exchange::ReadExchangeServer(m_store);
  txtHost->setText(server.host);
  txtPort->setValue(server.port);
  txtUser->setText(server.user);
  txtFolder->setText(server.folder);
  chkPassive->setChecked(server.passive);
  // When the stored TLS value matches none of the three choices, the combo keeps the index it
  // already had.
  for (int i = 0; i < 3; ++i)
    if (kTlsChoices[i] == server.tls) cmbTls->setCurrentIndex(i);
  // A password given in the environment is neither shown nor written to the settings file.
  m_passwordFromEnvironment = server.passwordFromEnvironment;
  txtPassword->setEnabled(!m_passwordFromEnvironment);
  txtPassword->setText(m_passwordFromEnvironment ? QString() : server.password);
  txtPassword->setPlaceholderText(
      m_passwordFromEnvironment
          ? QStringLiteral("from %1").arg(QString::fromLatin1(exchange::kPasswordEnvironment))
          : QString());
}

void TfrmIndstil::WriteExchangeServer() {
  const exchange::TExchangeServer stored = exchange::ReadExchangeServer(m_store);
  exchange::TExchangeServer edited = stored;
  // Only the host is trimmed; the user, folder and password are taken exactly as typed.
  edited.host = txtHost->text().trimmed();
  edited.port = txtPort->value();
  edited.user = txtUser->text();
  edited.folder = txtFolder->text();
  edited.passive = chkPassive->isChecked();
  // The clamp keeps the index inside kTlsChoices even when the combo reports -1.
  edited.tls = kTlsChoices[std::clamp(cmbTls->currentIndex(), 0, 2)];
  // With an environment password, the edited copy keeps the password as read from the store, so
  // the empty, disabled field does not replace it.
  if (!m_passwordFromEnvironment) edited.password = txtPassword->text();
  // An untouched group leaves the section as it was (or absent).
  if (SameServer(stored, edited)) return;
  // Writes the whole edited section, which includes any fields carried over unchanged from the
  // stored copy.
  exchange::WriteExchangeServer(m_store, edited);
}

}  // namespace kavrilo::ui
