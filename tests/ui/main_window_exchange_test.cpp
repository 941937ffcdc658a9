// The main window's exchange commands: the Help && Info menu, the Exchange button without a
// server, and the update check at start-up against a real version page (Python's
// http.server on 127.0.0.1).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "settings/settings_store.h"
#include "settings/settings_values.h"
#include "ui/exchange_window.h"
#include "ui/firewall_info.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/update_check_runner.h"

namespace kavrilo::ui {
namespace {

namespace value = settings::value;

// Lets the event loop run until done() holds or the time is up; the network decides when.
template <class Done>
bool WaitUntil(Done done, int milliseconds = 30000) {
  // QTest::qWait processes events while it sleeps, so replies and timers are delivered between
  // checks every 10 ms. The result is done() read once more after the loop, so a condition that
  // turns true at the deadline still counts.
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired()) QTest::qWait(10);
  return done();
}

// Every test gets a fresh temporary folder holding its own settings file, with the start folder
// pointed into it, so no real profile folder is listed.
class MainWindowExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_store = std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("k.ini")));
    m_store->WriteString(value::StartFolder, m_temp.path());
  }
  void TearDown() override {
    // A version server still running is killed and waited for up to 5 s, so no python3 process
    // outlives the test that started it.
    if (m_server.state() != QProcess::NotRunning) {
      m_server.kill();
      m_server.waitForFinished(5000);
    }
  }

  // The main window is built first because it is the parent of the settings, help and exchange
  // windows. The exchange window also gets the help window. Help content and messages are caught
  // by hooks rather than shown, so nothing modal waits for a user.
  void Start() {
    m_window = std::make_unique<TfrmKavrilo>(*m_store);
    m_settings = std::make_unique<TfrmIndstil>(*m_store, m_window.get());
    m_help = std::make_unique<TfrmFirewallInfo>(m_window.get());
    m_exchange = std::make_unique<TfrmExchange>(*m_store, *m_help, m_window.get());
    m_update = std::make_unique<TUpdateCheckRunner>(*m_store);
    // Only the help window's Content() value is kept, so the test compares the order in which
    // contents were opened.
    m_help->SetShowHook([this](TfrmFirewallInfo& w) { m_helpShown << w.Content(); });
    TCommandDialogs dialogs;
    dialogs.message = [this](const browser::TChartMessage& m) { m_messages << m.text; };
    m_window->SetCommandDialogs(dialogs);
    m_window->SetSettingsDialog(m_settings.get());
    m_window->SetExchangeWindows(m_exchange.get(), m_help.get(), m_update.get());
    m_window->FirstShow();
    m_window->show();
  }

  // A version page announcing version on a server started for the test.
  void ServeVersion(const QByteArray& version) {
    const QString root = m_temp.filePath(QStringLiteral("www"));
    QDir().mkpath(root + QStringLiteral("/kavrilo"));
    QFile page(root + QStringLiteral("/kavrilo/versionstjek.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The version is written inside an HTML comment that starts with "ver"; for example, "99.0"
    // gives <!--ver99.0-->.
    page.write("<html><!--ver" + version + "--></html>");
    page.close();
    m_server.start(QStringLiteral("python3"), {QStringLiteral(KAVRILO_VERSION_SERVER), root});
    // The server script gets the folder to serve and writes its port as its first line. The test
    // waits up to 20 s for that line, and a line that is no number gives port 0 and fails.
    ASSERT_TRUE(m_server.waitForReadyRead(20000));
    const int port = m_server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    m_store->WriteString(value::VersionUrl,
                         QStringLiteral("http://127.0.0.1:%1/kavrilo/versionstjek.htm").arg(port));
  }

  QTemporaryDir m_temp;
  QProcess m_server;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmKavrilo> m_window;
  std::unique_ptr<TfrmIndstil> m_settings;
  std::unique_ptr<TfrmFirewallInfo> m_help;
  std::unique_ptr<TfrmExchange> m_exchange;
  std::unique_ptr<TUpdateCheckRunner> m_update;
  QList<int> m_helpShown;
  QStringList m_messages;
};

// "&&" in a Qt menu title is one literal ampersand. The actions are triggered in menu order, so
// m_helpShown lists each content shown in that order.
TEST_F(MainWindowExchange, HelpMenuOpensEachContent) {
  Start();
  QMenu* help = nullptr;
  for (QMenu* menu : m_window->findChildren<QMenu*>())
    if (menu->title() == QStringLiteral("Help && Info")) help = menu;
  ASSERT_NE(help, nullptr);
  QStringList items;
  for (QAction* a : help->actions()) {
    if (a->isSeparator()) continue;
    items << a->text();
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
  }
  EXPECT_EQ(items, (QStringList{"Icon description", "File name extensions",
                                "Use exchanged profiles for playback", "Firewall Security Alert",
                                "Change settings of the firewall"}));
  EXPECT_EQ(m_helpShown, (QList<int>{3, 4, 2, 0, 1}));
}

TEST_F(MainWindowExchange, ExchangeWithoutAServerOpensTheSettings) {
  Start();
  bool settingsShown = false;
  // The single shot is queued before the click and runs inside the settings dialog's modal loop.
  // It notes that the dialog is visible and rejects it, so btnExchangeClick can return.
  QTimer::singleShot(0, m_settings.get(), [&] {
    settingsShown = m_settings->isVisible();
    m_settings->reject();
  });
  m_window->btnExchangeClick();
  EXPECT_EQ(m_messages, QStringList{QStringLiteral(
                            "No exchange server is set up.\nEnter the server under \"Exchange "
                            "server\" in the settings.")});
  EXPECT_TRUE(settingsShown);
  EXPECT_FALSE(m_exchange->isVisible());
}

TEST_F(MainWindowExchange, StartUpOffersANewerVersionOnceUntilDeclined) {
  // A fatal ASSERT inside ServeVersion only leaves that helper, so ASSERT_NO_FATAL_FAILURE stops
  // the test here as well.
  ASSERT_NO_FATAL_FAILURE(ServeVersion("99.0"));
  Start();
  QString prompt;
  // The prompt is modal: the test answers it from inside, as a user would.
  QTimer poll;
  // The exchange window is the connection's context, so the slot is dropped with that window. On
  // each 10 ms tick, a visible prompt is read and answered with No.
  QObject::connect(&poll, &QTimer::timeout, m_exchange.get(), [&] {
    if (!m_exchange->isVisible()) return;
    prompt = m_exchange->windowTitle() + u'|' + m_exchange->lblNewText->text();
    m_exchange->btnNo->click();
  });
  poll.start(10);
  m_window->StartUpdateCheck();
  // Start-up goes on while the page is read: the main window is there at once.
  EXPECT_TRUE(m_window->isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !prompt.isEmpty(); }));
  EXPECT_EQ(prompt, QStringLiteral("New version|There is a new version of Kavrilo avaiable.\nNew "
                                   "version: 99.0\nThis version: %1\n\nDo you want to download "
                                   "the new version?")
                        .arg(QStringLiteral(KAVRILO_VERSION)));
  // The declined version is stored, so a later check that finds the same 99.0 stays silent.
  EXPECT_EQ(m_store->ReadString(value::SidsteUpdateVer, QString()), QStringLiteral("99.0"));

  // Declined: the next start says nothing about it.
  prompt.clear();
  m_window->StartUpdateCheck();
  // The test waits until the runner is done, then delivers the events still queued. An empty
  // prompt therefore means that no prompt came, not that it had not come yet.
  ASSERT_TRUE(WaitUntil([&] { return !m_update->Running(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt, QString());
}

TEST_F(MainWindowExchange, CheckForUpdateSaysWhenThereIsNone) {
  ASSERT_NO_FATAL_FAILURE(ServeVersion("0.0.1"));
  Start();
  m_window->btnNewVersionClick();
  // The message is checked right after the click, so this check reports within the call.
  EXPECT_EQ(m_messages, QStringList{QStringLiteral("No update were found.")});
  // A page that cannot be read is no "no update".
  m_messages.clear();
  m_store->WriteString(value::VersionUrl, QStringLiteral("http://127.0.0.1:1/none.htm"));
  m_window->btnNewVersionClick();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("The update check failed: ")));
}

}  // namespace
}  // namespace kavrilo::ui
