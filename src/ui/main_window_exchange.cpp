// The main window's exchange commands: the Exchange button and menu items, the Help && Info
// menu, and the update check at start-up and from the settings dialog.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "exchange/exchange_run.h"
#include "ui/exchange_window.h"
#include "ui/firewall_info.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/update_check_runner.h"

namespace kavrilo::ui {

namespace {

// The help contents in the order of the Help && Info menu's items (separators left out).
constexpr int kHelpMenuContents[] = {hcIcons, hcFileNameExtensions, hcAboutPlayback,
                                     hcFirewallAlert, hcNoExchange};

// How often a found update waits for the user to close the window they are in.
constexpr int kPromptRetryMs = 1000;

}  // namespace

void TfrmKavrilo::SetExchangeWindows(TfrmExchange* exchange, TfrmFirewallInfo* help,
                                     TUpdateCheckRunner* updateCheck) {
  m_exchange = exchange;
  m_help = help;
  m_updateCheck = updateCheck;
  connect(btnExchange, &QPushButton::clicked, this, &TfrmKavrilo::btnExchangeClick);
  connect(mnuExchange, &QAction::triggered, this, &TfrmKavrilo::btnExchangeClick);
  connect(mnuExchangeTools, &QAction::triggered, this, &TfrmKavrilo::btnExchangeClick);
  for (std::size_t i = 0; i < m_helpItems.size() && i < std::size(kHelpMenuContents); ++i)
    connect(m_helpItems[i], &QAction::triggered, this,
            [this, content = kHelpMenuContents[i]] { ShowHelp(content); });
  if (m_indstil) m_indstil->SetCheckUpdateHandler([this] { btnNewVersionClick(); });
  m_exchange->SetDialogs({.chooseFolder = m_dialogs.chooseFolder,
                          .ask = {},
                          .message = m_dialogs.message,
                          .confirm = {},
                          .open = {},
                          .endProgram = [this] { close(); }});
  m_updatePromptTimer.setSingleShot(true);
  m_updatePromptTimer.setInterval(kPromptRetryMs);
}

void TfrmKavrilo::ShowHelp(int content) {
  if (m_help) m_help->ShowContent(content);
}

void TfrmKavrilo::btnExchangeClick() {
  if (!m_exchange) return;
  if (!exchange::ReadExchangeServer(m_store).Configured()) {
    Message({QStringLiteral("No exchange server is set up.\nEnter the server under \"Exchange "
                            "server\" in the settings."),
             QStringLiteral("Exchange roast profiles"), browser::TChartMessage::Icon::Information});
    if (m_indstil) m_indstil->SetExchangeFocusRequest(true);
    btnSettingsClick();
    return;
  }
  m_exchange->SetMainFolder(m_folder);
  m_exchange->ShowWizard();
  // Profiles that came down into the folder on show belong in its list.
  if (exchange::IsSameFolder(m_exchange->DownloadFolder(), m_folder)) mnuUpdateClick();
}

void TfrmKavrilo::StartUpdateCheck() {
  if (!m_updateCheck || !m_exchange) return;
  m_updateCheck->StartBackground([this](const update::TVersionCheck& check) {
    // No page, no marker or no network at start-up: nothing to say.
    if (!check.read || !update::IsNewerVersion(update::OwnVersion(), check.page.version)) return;
    if (check.page.version == m_store.ReadString(settings::value::SidsteUpdateVer, QString()))
      return;
    ShowUpdatePromptWhenFree(check);
  });
}

void TfrmKavrilo::ShowUpdatePromptWhenFree(const update::TVersionCheck& check) {
  // The answer arrives whenever the network gives it; it must not break into a dialog the user
  // is working in, so it waits until none is open.
  if (QApplication::activeModalWidget() != nullptr || !isVisible()) {
    m_updatePromptTimer.disconnect();
    connect(&m_updatePromptTimer, &QTimer::timeout, this,
            [this, check] { ShowUpdatePromptWhenFree(check); });
    m_updatePromptTimer.start();
    return;
  }
  m_exchange->ShowNewVersion(check, *m_updateCheck);
}

void TfrmKavrilo::btnNewVersionClick() {
  if (!m_updateCheck || !m_exchange) return;
  const QString caption = QStringLiteral("Check for update");
  if (m_updateCheck->VersionUrl().isEmpty()) {
    Message({QStringLiteral("No version page is set up (VersionUrl in the section Update of the "
                            "settings file)."),
             caption, browser::TChartMessage::Icon::Information});
    return;
  }
  QApplication::setOverrideCursor(Qt::BusyCursor);
  if (m_indstil) m_indstil->setEnabled(false);
  const update::TVersionCheck check = m_updateCheck->CheckNow();
  if (m_indstil) m_indstil->setEnabled(true);
  QApplication::restoreOverrideCursor();
  // A check that could not read the page has found nothing: saying "no update" would hide it.
  if (!check.read) {
    Message({QStringLiteral("The update check failed: %1").arg(check.error), caption,
             browser::TChartMessage::Icon::Warning});
    return;
  }
  if (!update::IsNewerVersion(update::OwnVersion(), check.page.version)) {
    Message({QStringLiteral("No update were found."), caption,
             browser::TChartMessage::Icon::Information});
    return;
  }
  m_exchange->ShowNewVersion(check, *m_updateCheck);
}

}  // namespace kavrilo::ui
