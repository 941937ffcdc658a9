// The exchange window's pages with a fake exchange run, the help window's five contents and
// the settings dialog's exchange server group, offscreen on temporary folders and settings.
#include "ui/exchange_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "settings/settings_store.h"
#include "settings/settings_values.h"
#include "ui/firewall_info.h"
#include "ui/settings_dialog.h"

namespace kavrilo::ui {
namespace {

namespace value = settings::value;

QString Sample(const char* name) {
  return QStringLiteral(KAVRILO_SAMPLES) + u'/' + QString::fromUtf8(name);
}

// ---- help window -----------------------------------------------------------------------------

struct THelpCase {
  // Index handed to SetContent; the cases run through 0 to 4 in order on one window.
  int content;
  const char* caption;
  const char* heading;
  // Only the start of the body is compared, so wording after this prefix can change without
  // breaking the case.
  const char* bodyStart;
  // Whether the picture widget must be visible once the window is shown.
  bool picture;
  QStringList firstColumn;  // the list's first column, empty when no list shows
  // The first two columns of the list's final top-level row, checked only when firstColumn is not
  // empty.
  QStringList lastRow;
  // Window height expected right after the content is set and the window shown.
  int height;
};

// One help window is reused for all five contents, so each case also shows that switching content
// resets the picture, list and height left by the one before.
TEST(FirewallInfo, FiveContents) {
  const THelpCase cases[] = {
      {0,
       "Information about the firewall",
       "Important!",
       "The first time you try to exchange profiles or update Kavrilo, your firewall may ask",
       true,
       {},
       {},
       710},
      {1,
       "No exchange",
       "No exchange problem solving",
       "Kavrilo didn't find any profiles. This could indicate that a firewall is blocking",
       false,
       {},
       {},
       660},
      {2,
       "About playback",
       "Important - about using exchanged profiles\nfor playback on the Bullet",
       "Please note, that the downloaded profiles are not immediately usable for playback.",
       false,
       {},
       {},
       240},
      {3,
       "Icons",
       "Icon description",
       "",
       false,
       {"", "", "", "", "", ""},
       {"", "Profile with a sample rate of 4 samples per second"},
       280},
      {4,
       "File name extensions",
       "File name extensions",
       "The following extensions are added to the file name if Kavrilo are modifying a profile.",
       false,
       {"-KVO", "-KVR", "-SA1", "-KVP"},
       {"-KVP", "Profile created for playback on the Bullet"},
       360},
  };
  TfrmFirewallInfo help;
  for (const THelpCase& c : cases) {
    SCOPED_TRACE(c.content);
    help.SetContent(c.content);
    // The window is shown before the checks because isVisible is false for any child while its
    // window is hidden.
    help.show();
    EXPECT_EQ(help.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(help.lblHeading->text(), QString::fromUtf8(c.heading));
    EXPECT_TRUE(help.lblBody->text().startsWith(QString::fromUtf8(c.bodyStart)));
    EXPECT_EQ(help.imgPicture->isVisible(), c.picture);
    // The list must show exactly when the case names list entries, and be hidden for the three
    // text-only contents.
    EXPECT_EQ(help.lwList->isVisible(), !c.firstColumn.isEmpty());
    if (!c.firstColumn.isEmpty()) {
      QStringList first;
      for (int i = 0; i < help.lwList->topLevelItemCount(); ++i)
        first << help.lwList->topLevelItem(i)->text(0);
      EXPECT_EQ(first, c.firstColumn);
      // The final top-level item is read on its first two columns and compared with lastRow as one
      // list.
      const QTreeWidgetItem* last = help.lwList->topLevelItem(help.lwList->topLevelItemCount() - 1);
      EXPECT_EQ((QStringList{last->text(0), last->text(1)}), c.lastRow);
    }
    EXPECT_EQ(help.height(), c.height);
    // Hiding here means the next case starts from a hidden window again.
    help.hide();
  }
  // The exchange troubleshooting keeps its four sections and the program's firewall entry.
  help.SetContent(hcNoExchange);
  for (const char* heading : {"A. CHECK FIREWALL", "B. REDUCE EXCHANGE SPEED", "C. TRY AGAIN LATER",
                              "D. GET HELP", "\"Kavrilo roast tool\""})
    EXPECT_TRUE(help.lblBody->text().contains(QString::fromLatin1(heading))) << heading;
}

// ---- wizard --------------------------------------------------------------------------------

class ExchangeWindow : public ::testing::Test {
 protected:
  // XDG_DATA_HOME is pointed into the temporary folder so user data the window writes lands there;
  // the old value is kept for TearDown.
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_temp.filePath(QStringLiteral("data")).toLocal8Bit());
    m_upload = m_temp.filePath(QStringLiteral("mine"));
    m_download = m_temp.filePath(QStringLiteral("down"));
    QDir().mkpath(m_upload);
    QDir().mkpath(m_download);
    // The settings store sits on an ini file inside the temporary folder, so each test starts from
    // empty settings.
    m_store = std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("k.ini")));
    // The runner test checks that the server handed to the run carries this host.
    m_store->WriteString(value::ExchangeHost, QStringLiteral("127.0.0.1"));
    // The download folder is stored with a trailing slash; this slash shows up in the run's
    // request and in the expected status text.
    m_store->WriteString(value::DestFolder, m_download + u'/');
    // Each time the help window is shown, its content number is recorded, so tests can check which
    // help appeared and in what order.
    m_help.SetShowHook([this](TfrmFirewallInfo& w) { m_helpShown << w.Content(); });
    m_window = std::make_unique<TfrmExchange>(*m_store, m_help);
    TExchangeDialogs dialogs;
    // Messages are recorded by caption instead of being shown.
    dialogs.message = [this](const profile::TUserMessage& m) { m_messages << m.caption; };
    // Questions are recorded by caption and answered with m_answer, which is No unless a test
    // changes it.
    dialogs.ask = [this](const exchange::TExchangeQuestion& q) {
      m_messages << q.message.caption;
      return m_answer;
    };
    // The folder chooser returns an empty string on every call.
    dialogs.chooseFolder = [](const QString&, const QString&) { return QString(); };
    m_window->SetDialogs(dialogs);
    m_window->SetMainFolder(m_upload);
  }
  // A null saved value means the variable was not set before, so it is removed instead of being
  // set to empty.
  void TearDown() override {
    if (m_oldData.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_oldData);
  }

  // Copies a sample profile into the upload folder under a new name; with rated false the rating
  // of 2 in the text is replaced by 0, which only changes the copy if the sample holds that exact
  // text.
  void AddProfile(const char* sample, const QString& name, bool rated = true) {
    QFile in(Sample(sample));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    if (!rated) text.replace("\"roastRating\": 2", "\"roastRating\": 0");
    QFile out(m_upload + u'/' + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }

  // The page the stacked widget currently shows; tests identify a page by the parent of a widget
  // known to sit on it.
  QWidget* Page() const { return m_window->Pages()->currentWidget(); }

  // Declared first, so it is destroyed last, after the store and window that use files inside it.
  QTemporaryDir m_temp;
  // XDG_DATA_HOME as it was before SetUp.
  QByteArray m_oldData;
  QString m_upload, m_download;
  std::unique_ptr<settings::TSettingsStore> m_store;
  TfrmFirewallInfo m_help;
  std::unique_ptr<TfrmExchange> m_window;
  // Content numbers passed to the help window's show hook, in the order they were shown.
  QList<int> m_helpShown;
  // Captions of every message and question the window raised.
  QStringList m_messages;
  // Answer the fake ask dialog gives to questions.
  exchange::TExchangeAnswer m_answer = exchange::TExchangeAnswer::No;
};

TEST_F(ExchangeWindow, SecondPageSaysWhatWasFound) {
  // Each case fills the upload folder and reads the second page. A file ending in -KVP is not
  // counted as new or changed, so Rated reports 1 of its 2 files and OnlyPlayback reports 0. An
  // unrated file changes the wording to a plain count with a rating warning and abort or continue
  // buttons. An empty folder offers going back.
  struct TCase {
    const char* name;
    std::vector<std::pair<QString, bool>> files;  // name, rated
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {"Rated",
       {{"a.json", true}, {"b-KVP.json", true}},
       "Kavrilo found 1 new or changed profiles to upload. ",
       "Cancel",
       "&Next >"},
      {"Unrated",
       {{"a.json", true}, {"c.json", false}},
       "Kavrilo found 2 profiles to upload. \n\n1 profile(s) did not have a rating. A roast "
       "profile without a rating is not very useful to other roasters.",
       "&Abort. I will rate roasts before exchanging.",
       "Continue. I will rate later and then exchange again >"},
      {"OnlyPlayback",
       {{"b-KVP.json", true}},
       "Kavrilo found 0 new or changed profiles to upload. ",
       "Cancel",
       "&Next >"},
      {"Empty",
       {},
       "Kavrilo found 0 profiles to upload. ",
       "<  &Go back to chose another folder",
       "Continue. I will upload profiles later >"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The upload folder is emptied first, so files from the previous case do not count.
    for (const QString& f : QDir(m_upload).entryList(QDir::Files))
      QFile::remove(m_upload + u'/' + f);
    // Every file is a copy of the same sample under the case's name.
    for (const auto& [name, rated] : c.files) AddProfile("Brazil Cerrado dark.json", name, rated);
    // Reset brings the window back to the first page before each case.
    m_window->Reset();
    m_window->show();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Exchange roast profiles"));
    ASSERT_EQ(Page(), m_window->txtUploadFolder->parentWidget());
    // The folder field shows the main folder with a trailing slash added.
    EXPECT_EQ(m_window->txtUploadFolder->text(), m_upload + u'/');
    // Next moves from the folder page to the page that reports what was found.
    m_window->btnNext->click();
    EXPECT_EQ(m_window->lblFound->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(m_window->btnFoundLeft->text(), QString::fromUtf8(c.left));
    EXPECT_EQ(m_window->btnFoundRight->text(), QString::fromUtf8(c.right));
    m_window->btnFoundLeft->click();
    // Go back returns to the first page; Cancel and Abort close the window.
    if (c.files.empty()) {
      EXPECT_TRUE(m_window->isVisible());
      EXPECT_EQ(Page(), m_window->txtUploadFolder->parentWidget());
    } else {
      EXPECT_FALSE(m_window->isVisible());
    }
    // Hiding here matters after Go back, which leaves the window open.
    m_window->hide();
  }
  // Leaving the first page stored the upload folder as the source folder, with its trailing slash.
  EXPECT_EQ(m_store->ReadString(value::SourceFolder, QString()), m_upload + u'/');
}

// The interrupted flag makes Reset show the speed note and clear the flag in the store, so the
// next Reset finds it false and hides the note again.
TEST_F(ExchangeWindow, ShowsTheSpeedNoteOnceAfterAnInterruptedExchange) {
  m_store->WriteBool(value::ExchangeInterrupted, true);
  m_window->Reset();
  m_window->show();
  EXPECT_TRUE(m_window->lblSpeedNote->isVisible());
  EXPECT_FALSE(m_store->ReadBool(value::ExchangeInterrupted));
  m_window->Reset();
  EXPECT_FALSE(m_window->lblSpeedNote->isVisible());
}

TEST_F(ExchangeWindow, ExchangeRunsOffTheWindowThreadAndShowsItsResult) {
  AddProfile("Brazil Cerrado dark.json", QStringLiteral("a.json"));
  const QThread* windowThread = QThread::currentThread();
  const QThread* runThread = nullptr;
  exchange::TExchangeRequest seen;
  // The fake run replaces the real exchange. It records the thread it runs on and the request it
  // gets, and it reports status, progress and two file results through the hooks the window passed
  // in.
  m_window->SetRunner([&](const exchange::TExchangeServer& server,
                          const exchange::TExchangeRequest& request, settings::TSettingsStore&,
                          const exchange::TExchangeHooks& hooks) {
    runThread = QThread::currentThread();
    seen = request;
    EXPECT_EQ(server.host, QStringLiteral("127.0.0.1"));
    hooks.status(QStringLiteral("Uploading 1 of 1: a-SA1.json"));
    hooks.progress(1, 2);
    hooks.fileResult(
        {exchange::TExchangeFileResult::Kind::Uploaded, QStringLiteral("a-SA1.json"), {}});
    hooks.fileResult({exchange::TExchangeFileResult::Kind::Failed, QStringLiteral("x.json"),
                      QStringLiteral("550 refused")});
    exchange::TExchangeResult result;
    result.listed = true;
    result.uploaded = 1;
    result.failed = 1;
    result.downloadFolder = request.downloadFolder;
    // request.downloadFolder ends in a slash, so with the download folder D the text reads
    // "Kavrilo downloaded 0 profiles to D/.", as checked below.
    result.statusText =
        QStringLiteral("Kavrilo downloaded 0 profiles to %1.").arg(request.downloadFolder);
    return result;
  });
  m_window->Reset();
  m_window->show();
  // With one rated new profile the found page offers Cancel and Next; the right button moves on to
  // the exchange page.
  m_window->btnNext->click();
  m_window->btnFoundRight->click();
  ASSERT_EQ(Page(), m_window->btnExchange->parentWidget());
  // The exchange page starts on only-new profiles, with no progress bar or status shown.
  EXPECT_TRUE(m_window->rbOnlyNew->isChecked());
  EXPECT_FALSE(m_window->pbProgress->isVisible());
  EXPECT_FALSE(m_window->lblStatus->isVisible());
  // Choosing all profiles must arrive in the request as all set to true.
  m_window->rbAll->setChecked(true);
  // The click returns only after the run has ended; the checks below read what the runner set.
  m_window->btnExchange->click();

  EXPECT_NE(runThread, nullptr);
  EXPECT_NE(runThread, windowThread);
  EXPECT_TRUE(seen.all);
  EXPECT_EQ(seen.uploadFolder, m_upload + u'/');
  // The window collects the uploads before the run and hands them over in the request: one for
  // a.json here.
  ASSERT_TRUE(seen.collected.has_value());
  EXPECT_EQ(seen.collected->uploads.size(), 1u);
  EXPECT_EQ(m_window->lblStatus->text(),
            QStringLiteral("Kavrilo downloaded 0 profiles to %1/.").arg(m_download));
  // One list entry per file result; a failed file reads "failed <name>: <reason>".
  EXPECT_EQ(m_window->lwResults->count(), 2);
  EXPECT_EQ(m_window->lwResults->item(1)->text(), QStringLiteral("failed x.json: 550 refused"));
  // After the run, Cancel becomes Close and Exchange stays disabled, so the same run cannot be
  // started twice.
  EXPECT_EQ(m_window->btnCancel->text(), QStringLiteral("Close"));
  EXPECT_FALSE(m_window->btnExchange->isEnabled());
  EXPECT_FALSE(m_window->pbProgress->isVisible());
  // The firewall advice comes before the first exchange, the playback note after it, each once.
  EXPECT_EQ(m_helpShown, (QList<int>{hcFirewallAlert, hcAboutPlayback}));
  // Both notes are marked as seen in the store.
  EXPECT_TRUE(m_store->ReadBool(value::FirewallInfo));
  EXPECT_TRUE(m_store->ReadBool(value::PlaybackCompability));
}

TEST_F(ExchangeWindow, QuestionsOfTheRunAreAskedOnTheWindowThread) {
  // The firewall advice is marked as seen beforehand, the flag the previous test shows being set
  // once the advice has appeared.
  m_store->WriteBool(value::FirewallInfo, true);
  const QThread* askedOn = nullptr;
  TExchangeDialogs dialogs;
  // Replaces the fixture's dialogs so the test can record which thread answers the question, and
  // answer Cancel.
  dialogs.ask = [&](const exchange::TExchangeQuestion& q) {
    askedOn = QThread::currentThread();
    m_messages << q.message.caption;
    return exchange::TExchangeAnswer::Cancel;
  };
  m_window->SetDialogs(dialogs);
  exchange::TExchangeAnswer answer = exchange::TExchangeAnswer::Yes;
  m_window->SetRunner([&](const exchange::TExchangeServer&, const exchange::TExchangeRequest&,
                          settings::TSettingsStore&, const exchange::TExchangeHooks& hooks) {
    // The run asks from its own thread. The window must answer on its thread and return that
    // answer to the run.
    answer = hooks.ask({{QStringLiteral("same?"), QStringLiteral("Create Download folder"),
                         profile::TUserMessage::Icon::Information},
                        true});
    exchange::TExchangeResult result;
    result.cancelled = true;
    return result;
  });
  m_window->Reset();
  m_window->show();
  // The handler is called directly; the fake run does not need the pages before it.
  m_window->btnExchangeClick();
  EXPECT_EQ(askedOn, QThread::currentThread());
  EXPECT_EQ(answer, exchange::TExchangeAnswer::Cancel);
  // Only the question's caption is recorded; the cancelled result brings no further message.
  EXPECT_EQ(m_messages, QStringList{QStringLiteral("Create Download folder")});
}

TEST_F(ExchangeWindow, AbortStopsTheRunBetweenFilesAndClosesTheWindow) {
  // Firewall advice is marked as seen here too.
  m_store->WriteBool(value::FirewallInfo, true);
  int filesDone = 0;
  bool sawCancel = false;
  m_window->SetRunner([&](const exchange::TExchangeServer&, const exchange::TExchangeRequest&,
                          settings::TSettingsStore&, const exchange::TExchangeHooks& hooks) {
    // A long run: a file at a time until the window says stop (bounded, so a broken Abort
    // fails the test instead of hanging it).
    for (; filesDone < 100000 && !hooks.cancelled(); ++filesDone) hooks.wait(1);
    sawCancel = hooks.cancelled();
    exchange::TExchangeResult result;
    result.cancelled = sawCancel;
    return result;
  });
  m_window->Reset();
  m_window->show();
  // Pressed while the run goes on: the window's event loop keeps running during the run.
  QTimer::singleShot(0, m_window.get(), [this] {
    // While running, the Cancel button reads Abort.
    EXPECT_TRUE(m_window->Running());
    EXPECT_EQ(m_window->btnCancel->text(), QStringLiteral("Abort"));
    m_window->btnCancel->click();
  });
  m_window->btnExchangeClick();
  // The run stopped on the cancel signal, well before its bound, and Abort closed the window.
  EXPECT_TRUE(sawCancel);
  EXPECT_LT(filesDone, 100000);
  EXPECT_FALSE(m_window->isVisible());
}

TEST_F(ExchangeWindow, MissingDownloadFolderIsRefusedBeforeAnythingRuns) {
  bool ran = false;
  m_window->SetRunner([&](const exchange::TExchangeServer&, const exchange::TExchangeRequest&,
                          settings::TSettingsStore&, const exchange::TExchangeHooks&) {
    ran = true;
    return exchange::TExchangeResult{};
  });
  m_window->Reset();
  // The download folder is set to a path that was never created.
  m_window->txtDownloadFolder->setText(m_temp.filePath(QStringLiteral("nowhere")));
  m_window->btnExchangeClick();
  EXPECT_FALSE(ran);
  EXPECT_EQ(m_messages, QStringList{QStringLiteral("No valid folder selected")});
  // FirewallInfo is not set here, yet no help appears: the folder check comes before the firewall
  // advice.
  EXPECT_TRUE(m_helpShown.isEmpty());
}

// ---- settings: exchange server ---------------------------------------------------------------

TEST(SettingsExchangeServer, WritesTheSectionAndNeverAPasswordFromTheEnvironment) {
  // One case types a password while the environment variable is unset; the other has the variable
  // set and types none.
  struct TCase {
    const char* name;
    const char* environmentPassword;
    const char* storedPassword;
  } cases[] = {{"Typed", "", "secret"}, {"FromEnvironment", "from-env", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir temp;
    const QString ini = temp.filePath(QStringLiteral("k.ini"));
    // The environment variable is set or removed for each case.
    if (*c.environmentPassword != '\0')
      qputenv(exchange::kPasswordEnvironment, c.environmentPassword);
    else
      qunsetenv(exchange::kPasswordEnvironment);
    {
      // Scoped, so the dialog and the store are destroyed before the file is read back below.
      settings::TSettingsStore store(ini);
      TfrmIndstil dialog(store);
      // Defaults on empty settings: port 21, passive off and the first TLS choice.
      EXPECT_EQ(dialog.txtPort->value(), 21);
      EXPECT_FALSE(dialog.chkPassive->isChecked());
      EXPECT_EQ(dialog.cmbTls->currentIndex(), 0);
      // The password field is disabled exactly when the environment supplies a password, and it
      // then stays empty.
      EXPECT_EQ(dialog.txtPassword->isEnabled(), *c.environmentPassword == '\0');
      if (!dialog.txtPassword->isEnabled()) EXPECT_EQ(dialog.txtPassword->text(), QString());
      // The host is typed with spaces around it; the check below expects it saved trimmed.
      dialog.txtHost->setText(QStringLiteral(" ftp.example.org "));
      dialog.txtPort->setValue(2121);
      dialog.txtUser->setText(QStringLiteral("roaster"));
      if (dialog.txtPassword->isEnabled()) dialog.txtPassword->setText(QStringLiteral("secret"));
      dialog.txtFolder->setText(QStringLiteral("/profiles"));
      dialog.chkPassive->setChecked(true);
      // TLS index 2 is saved as "Tls=required".
      dialog.cmbTls->setCurrentIndex(2);
      // Accepting the dialog writes the exchange server group to the store.
      dialog.accept();
    }
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Folder and Host must appear on consecutive lines directly under the Exchange section header.
    EXPECT_TRUE(
        text.contains(QStringLiteral("[Exchange]\nFolder=/profiles\nHost=ftp.example.org\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Passive=1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Port=2121\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tls=required\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("User=roaster\n")));
    // A Password key is written only in the case where a password was typed.
    EXPECT_EQ(text.contains(QStringLiteral("Password=")), *c.storedPassword != '\0');
    // The value from the environment must never reach the file.
    EXPECT_FALSE(text.contains(QStringLiteral("from-env")));
    // The ini file must carry no read or write permission for group or others.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
  }
  // The variable is removed, so later tests do not inherit it.
  qunsetenv(exchange::kPasswordEnvironment);
}

}  // namespace
}  // namespace kavrilo::ui
