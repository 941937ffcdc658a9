/*
 * Drives the profile exchange as a paged wizard and also shows the offer of a new program version.
 * ShowWizard resets the pages and the folders taken from the settings. Next on the upload page
 * shows a summary of what CollectUploads found, and that page leads on to the download page.
 * There, Exchange runs the exchange on another thread, with hooks that pass status, progress, file
 * results and questions back to the window's thread. m_running, m_abort and m_closeAfterRun are
 * shared by reject, the hooks and Finish, so closing during a run turns into an abort.
 * ShowNewVersion reuses the window for the new-version page, and m_dialogs seams, when set,
 * replace each message, question, folder choice and URL opening.
 */
#include "ui/exchange_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/main_window_state.h"
#include "settings/settings_values.h"
#include "ui/firewall_info.h"
#include "ui/off_thread.h"
#include "ui/update_check_runner.h"
#include "ui/user_message_box.h"

namespace kavrilo::ui {

namespace {

namespace value = settings::value;

// The text uses \r as its line break, like the other texts here; Lines turns each one into \n
// before display.
const QString kSpeedNote = QStringLiteral(
    "NOTE! If you experience interrupted exchanges, try to reduce\rthe exchange speed under "
    "\"Settings\" in the main window.");

// A message "A\rB" becomes "A\nB", two lines in a label or message box.
QString Lines(QString text) {
  return text.replace(u'\r', u'\n');
}

// The speed delay in short steps, so that Abort does not wait out a whole delay.
void WaitUnlessAborted(int milliseconds, const std::atomic<bool>& abort) {
  // With 120 ms the sleeps are 50, 50 and 20 ms. Abort is checked before each step, so once it is
  // set the wait ends within one step.
  constexpr int kStep = 50;
  for (int waited = 0; waited < milliseconds && !abort.load(); waited += kStep)
    QThread::msleep(static_cast<unsigned long>(std::min(kStep, milliseconds - waited)));
}

QPushButton* Button(const QString& caption) {
  return new QPushButton(caption);
}

}  // namespace

TfrmExchange::TfrmExchange(settings::TSettingsStore& store, TfrmFirewallInfo& help, QWidget* parent)
    : QDialog(parent), m_store(store), m_help(help) {
  setObjectName(QStringLiteral("TfrmExchange"));
  setModal(true);
  // The exchange runs through this member, which by default calls exchange::RunExchange with the
  // same arguments.
  m_runner = [](const exchange::TExchangeServer& server, const exchange::TExchangeRequest& request,
                settings::TSettingsStore& s, const exchange::TExchangeHooks& hooks) {
    return exchange::RunExchange(server, request, s, hooks);
  };
  m_pages = new QStackedWidget;
  m_uploadPage = BuildUploadPage();
  m_foundPage = BuildFoundPage();
  m_downloadPage = BuildDownloadPage();
  m_newVersionPage = BuildNewVersionPage();
  // Pages are switched with setCurrentWidget, so the stack order itself is not relied on.
  for (QWidget* page : {m_uploadPage, m_foundPage, m_downloadPage, m_newVersionPage})
    m_pages->addWidget(page);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  resize(560, 300);
}

QWidget* TfrmExchange::BuildUploadPage() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  auto* label = new QLabel(QStringLiteral("Folder to upload roasts from:"));
  txtUploadFolder = new QLineEdit;
  label->setBuddy(txtUploadFolder);
  btnUploadFolder = Button(QStringLiteral("..."));
  auto* row = new QHBoxLayout;
  row->addWidget(txtUploadFolder, 1);
  row->addWidget(btnUploadFolder);
  lblSpeedNote = new QLabel(Lines(kSpeedNote));
  lblSpeedNote->setStyleSheet(QStringLiteral("color: #b00000"));
  btnNext = Button(QStringLiteral("&Next >"));
  btnNext->setDefault(true);
  btnCancel1 = Button(QStringLiteral("&Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnNext);
  buttons->addWidget(btnCancel1);
  box->addWidget(label);
  box->addLayout(row);
  box->addWidget(lblSpeedNote);
  box->addStretch();
  box->addLayout(buttons);
  connect(btnUploadFolder, &QPushButton::clicked, this, &TfrmExchange::ChooseUploadFolder);
  connect(btnNext, &QPushButton::clicked, this, &TfrmExchange::btnNextClick);
  connect(btnCancel1, &QPushButton::clicked, this, &TfrmExchange::reject);
  return page;
}

QWidget* TfrmExchange::BuildFoundPage() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  lblFound = new QLabel;
  lblFound->setWordWrap(true);
  lblFound->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  btnFoundLeft = Button(QString());
  btnFoundRight = Button(QString());
  btnFoundRight->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnFoundLeft);
  buttons->addStretch();
  buttons->addWidget(btnFoundRight);
  box->addWidget(lblFound, 1);
  box->addLayout(buttons);
  connect(btnFoundLeft, &QPushButton::clicked, this, &TfrmExchange::FoundLeftClick);
  // In every found case the right button leads to the download page, with Exchange focused.
  connect(btnFoundRight, &QPushButton::clicked, this, [this] {
    m_pages->setCurrentWidget(m_downloadPage);
    btnExchange->setFocus();
  });
  return page;
}

QWidget* TfrmExchange::BuildDownloadPage() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  auto* label = new QLabel(QStringLiteral("&Folder to download roasts to:"));
  txtDownloadFolder = new QLineEdit;
  label->setBuddy(txtDownloadFolder);
  btnDownloadFolder = Button(QStringLiteral("..."));
  auto* row = new QHBoxLayout;
  row->addWidget(txtDownloadFolder, 1);
  row->addWidget(btnDownloadFolder);
  rbOnlyNew = new QRadioButton(QStringLiteral("&Download only new and changed profiles"));
  rbAll = new QRadioButton(QStringLiteral("D&ownload all profiles"));
  pbProgress = new QProgressBar;
  lblStatus = new QLabel;
  lblStatus->setWordWrap(true);
  lwResults = new QListWidget;
  btnExchange = Button(QStringLiteral("&Exchange"));
  btnExchange->setDefault(true);
  btnCancel = Button(QStringLiteral("&Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnExchange);
  buttons->addWidget(btnCancel);
  box->addWidget(label);
  box->addLayout(row);
  box->addWidget(rbOnlyNew);
  box->addWidget(rbAll);
  box->addWidget(pbProgress);
  box->addWidget(lblStatus);
  box->addWidget(lwResults, 1);
  box->addStretch();
  box->addLayout(buttons);
  connect(btnDownloadFolder, &QPushButton::clicked, this, &TfrmExchange::ChooseDownloadFolder);
  connect(btnExchange, &QPushButton::clicked, this, &TfrmExchange::btnExchangeClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmExchange::reject);
  return page;
}

QWidget* TfrmExchange::BuildNewVersionPage() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  lblNewTitle = new QLabel(QStringLiteral("New version"));
  QFont font = lblNewTitle->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 6);
  lblNewTitle->setFont(font);
  lblNewText = new QLabel;
  lblNewText->setWordWrap(true);
  btnYes = Button(QStringLiteral("Yes"));
  btnYes->setDefault(true);
  btnNo = Button(QStringLiteral("No"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnYes);
  buttons->addWidget(btnNo);
  box->addWidget(lblNewTitle);
  box->addWidget(lblNewText, 1);
  box->addLayout(buttons);
  connect(btnYes, &QPushButton::clicked, this, &TfrmExchange::NewVersionYes);
  // No records the offered version in the store under value::SidsteUpdateVer, flushes the store
  // and closes.
  connect(btnNo, &QPushButton::clicked, this, [this] {
    if (m_newVersion) m_store.WriteString(value::SidsteUpdateVer, m_newVersion->page.version);
    m_store.Flush();
    QDialog::reject();
  });
  return page;
}

// ---- wizard ---------------------------------------------------------------------------------

void TfrmExchange::Reset() {
  setWindowTitle(QStringLiteral("Exchange roast profiles"));
  // Each run of the wizard starts on the upload page, with the last result, the found counts and
  // both abort flags cleared.
  m_newVersion.reset();
  m_pages->setCurrentWidget(m_uploadPage);
  rbOnlyNew->setChecked(true);
  lblStatus->clear();
  lblStatus->hide();
  pbProgress->hide();
  pbProgress->setValue(0);
  lwResults->clear();
  lwResults->hide();
  btnCancel->setText(QStringLiteral("&Cancel"));
  btnCancel->setEnabled(true);
  btnExchange->setEnabled(true);
  m_found = {};
  m_result.reset();
  m_abort = false;
  m_closeAfterRun = false;
  // The upload folder falls back to the main folder and the download folder to empty; both get a
  // trailing slash.
  txtUploadFolder->setText(
      exchange::FolderWithSlash(m_store.ReadString(value::SourceFolder, m_mainFolder)));
  txtDownloadFolder->setText(
      exchange::FolderWithSlash(m_store.ReadString(value::DestFolder, QString())));
  // The speed note appears once after an interrupted exchange, because the flag is cleared as soon
  // as it is read as set.
  const bool interrupted = m_store.ReadBool(value::ExchangeInterrupted);
  lblSpeedNote->setVisible(interrupted);
  if (interrupted) m_store.WriteBool(value::ExchangeInterrupted, false);
}

int TfrmExchange::ShowWizard() {
  Reset();
  return exec();
}

QString TfrmExchange::DownloadFolder() const {
  // After a run, the folder the result reports takes precedence over the text box.
  if (m_result && !m_result->downloadFolder.isEmpty()) return m_result->downloadFolder;
  return txtDownloadFolder->text();
}

QString TfrmExchange::ChooseFolder(const QString& caption, const QString& start) {
  // When the chooseFolder seam is set, it replaces the folder dialog; an empty answer means the
  // choice was cancelled.
  if (m_dialogs.chooseFolder) return m_dialogs.chooseFolder(caption, start);
  return QFileDialog::getExistingDirectory(this, caption, start);
}

void TfrmExchange::ChooseUploadFolder() {
  const QString chosen =
      ChooseFolder(QStringLiteral("Folder to upload roasts from"), txtUploadFolder->text());
  if (!chosen.isEmpty()) txtUploadFolder->setText(exchange::FolderWithSlash(chosen));
}

void TfrmExchange::ChooseDownloadFolder() {
  const QString current = txtDownloadFolder->text();
  // The dialog opens at the main folder when the box does not hold an existing folder.
  const QString start = QFileInfo(current).isDir() ? current : m_mainFolder;
  const QString chosen = ChooseFolder(QStringLiteral("Folder to download roasts to"), start);
  if (chosen.isEmpty()) return;
  txtDownloadFolder->setText(exchange::FolderWithSlash(chosen));
  // The download folder is saved as soon as it is chosen, while the upload folder is saved only
  // when Next is pressed.
  m_store.WriteString(value::DestFolder, exchange::FolderWithSlash(chosen));
}

void TfrmExchange::btnNextClick() {
  const QString upload = txtUploadFolder->text();
  const QString download = txtDownloadFolder->text();
  // When the upload and download folders are the same, Yes opens the folder choice and stays on
  // this page. Any other answer goes on with that folder without saving it as the source.
  if (exchange::IsSameFolder(upload, download)) {
    exchange::TExchangeQuestion question;
    question.message = {QStringLiteral("The selected folder to upload from is the same as the "
                                       "download folder.\r") +
                            upload +
                            QStringLiteral("\rDo you want to select another folder to "
                                           "upload from?"),
                        QStringLiteral("Upload from Downloads folder"),
                        profile::TUserMessage::Icon::Information};
    if (Ask(question) == exchange::TExchangeAnswer::Yes) {
      ChooseUploadFolder();
      return;
    }
  } else {
    m_store.WriteString(value::SourceFolder, exchange::FolderWithSlash(upload));
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Collecting runs on the window's thread under a wait cursor. Its counts decide the found page
  // and later go with the exchange request.
  m_found = exchange::CollectUploads(upload, browser::ProgramDataFolder());
  QApplication::restoreOverrideCursor();
  ShowFound();
}

void TfrmExchange::ShowFound() {
  lblFound->setText(Lines(exchange::FoundText(m_found)));
  // Unrated roasts are checked first, so 2 unrated among 5 local files gives fcUnrated. fcNone
  // means there are neither unrated nor local files.
  if (m_found.unrated > 0) {
    m_foundCase = fcUnrated;
    btnFoundLeft->setText(QStringLiteral("&Abort. I will rate roasts before exchanging."));
    btnFoundRight->setText(QStringLiteral("Continue. I will rate later and then exchange again >"));
  } else if (m_found.localFiles > 0) {
    m_foundCase = fcRated;
    btnFoundLeft->setText(QStringLiteral("Cancel"));
    btnFoundRight->setText(QStringLiteral("&Next >"));
  } else {
    m_foundCase = fcNone;
    btnFoundLeft->setText(QStringLiteral("<  &Go back to chose another folder"));
    btnFoundRight->setText(QStringLiteral("Continue. I will upload profiles later >"));
  }
  m_pages->setCurrentWidget(m_foundPage);
  btnFoundRight->setFocus();
}

void TfrmExchange::FoundLeftClick() {
  // Only when nothing was found does the left button go back; in the other cases it closes the
  // wizard.
  if (m_foundCase == fcNone)
    m_pages->setCurrentWidget(m_uploadPage);
  else
    reject();
}

void TfrmExchange::btnExchangeClick() {
  // A click while a run is under way is ignored.
  if (m_running) return;
  const QString download = txtDownloadFolder->text();
  // An empty or nonexistent folder shows an error and then the folder choice, and nothing runs
  // until Exchange is pressed again.
  if (download.isEmpty() || !QFileInfo(download).isDir()) {
    Message({QStringLiteral("You must select or create a folder for the downloaded profiles."),
             QStringLiteral("No valid folder selected"), profile::TUserMessage::Icon::Error});
    ChooseDownloadFolder();
    return;
  }
  m_store.WriteString(value::DestFolder, exchange::FolderWithSlash(download));
  // The firewall help is shown before the first exchange only, because the flag written here keeps
  // it from showing again.
  if (!m_store.ReadBool(value::FirewallInfo)) {
    Help(hcFirewallAlert);
    m_store.WriteBool(value::FirewallInfo, true);
  }
  RunExchange();
}

void TfrmExchange::RunExchange() {
  m_abort = false;
  m_closeAfterRun = false;
  pbProgress->setValue(0);
  pbProgress->show();
  lblStatus->show();
  lwResults->clear();
  lwResults->show();
  btnCancel->setText(QStringLiteral("Abort"));
  // Exchange and the download folder button stay disabled until Finish, and the cancel button
  // becomes Abort.
  btnExchange->setEnabled(false);
  btnDownloadFolder->setEnabled(false);
  m_running = true;

  const exchange::TExchangeServer server = exchange::ReadExchangeServer(m_store);
  exchange::TExchangeRequest request;
  request.uploadFolder = txtUploadFolder->text();
  request.downloadFolder = txtDownloadFolder->text();
  request.dataFolder = browser::ProgramDataFolder();
  request.all = rbAll->isChecked();
  request.speed = m_store.ReadInteger(value::ExchangeSpeed);
  request.collected = m_found;

  // The run calls these on its own thread; what they show is handed to the window's thread.
  exchange::TExchangeHooks hooks;
  // Each display hook copies its values into a lambda queued to the window's thread, so these
  // hooks touch no widget from the run's thread.
  hooks.status = [this](const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { lblStatus->setText(Lines(text)); }, Qt::QueuedConnection);
  };
  hooks.progress = [this](int done, int total) {
    QMetaObject::invokeMethod(
        this,
        [this, done, total] {
          // A maximum of at least 1 keeps the bar out of its busy state, and the value is clamped
          // into range: a total of 0 shows 0 of 1, and 7 done of 5 shows 5 of 5.
          pbProgress->setMaximum(std::max(total, 1));
          pbProgress->setValue(std::clamp(done, 0, std::max(total, 1)));
        },
        Qt::QueuedConnection);
  };
  hooks.fileResult = [this](const exchange::TExchangeFileResult& result) {
    QMetaObject::invokeMethod(
        this,
        [this, line = result.Line()] {
          lwResults->addItem(line);
          lwResults->scrollToBottom();
        },
        Qt::QueuedConnection);
  };
  // The run polls this to learn that Abort was pressed.
  hooks.cancelled = [this] { return m_abort.load(); };
  hooks.ask = [this](const exchange::TExchangeQuestion& question) {
    exchange::TExchangeAnswer answer = exchange::TExchangeAnswer::Cancel;
    QMetaObject::invokeMethod(
        this, [this, &question, &answer] { answer = Ask(question); }, Qt::BlockingQueuedConnection);
    return answer;
  };
  // The run's speed delays use the stepped wait, so Abort cuts them short.
  hooks.wait = [this](int milliseconds) { WaitUnlessAborted(milliseconds, m_abort); };

  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Everything is captured by reference; the locals stay alive because the result is awaited here.
  const exchange::TExchangeResult result =
      RunOffThread([&] { return m_runner(server, request, m_store, hooks); });
  QApplication::restoreOverrideCursor();
  // m_running is cleared before Finish, so a close during or after Finish is not taken as an
  // abort.
  m_running = false;
  Finish(result);
}

void TfrmExchange::Finish(const exchange::TExchangeResult& result) {
  // Status and progress texts still queued from the run would overwrite the result.
  QCoreApplication::sendPostedEvents(this);
  m_result = result;
  // The result may name a download folder of its own, which then replaces the box's text.
  if (!result.downloadFolder.isEmpty())
    txtDownloadFolder->setText(exchange::FolderWithSlash(result.downloadFolder));
  lblStatus->setText(Lines(result.statusText));
  // The status is red for a failed run. Otherwise the style is cleared, so red text from an
  // earlier run does not remain.
  lblStatus->setStyleSheet(result.Failed() ? QStringLiteral("color: #b00000") : QString());
  pbProgress->hide();
  btnCancel->setText(QStringLiteral("Close"));
  btnDownloadFolder->setEnabled(true);
  m_store.Flush();
  // When Abort was pressed, the window closes now that the result is set, going straight to
  // QDialog::reject.
  if (m_closeAfterRun) {
    QDialog::reject();
    return;
  }
  // The no-exchange help comes first. Otherwise the playback help is shown once, after the first
  // run that neither failed nor was cancelled.
  if (result.showNoExchangeHelp) {
    Help(hcNoExchange);
  } else if (result.failure.isEmpty() && !result.cancelled &&
             !m_store.ReadBool(value::PlaybackCompability)) {
    Help(hcAboutPlayback);
    m_store.WriteBool(value::PlaybackCompability, true);
    m_store.Flush();
  }
}

// This overrides QDialog::reject, so the Escape key and both cancel buttons take the same path.
void TfrmExchange::reject() {
  // During a run the cancel button is Abort: the run stops after its current file, writes its
  // log, and the window closes then.
  if (m_running) {
    m_abort = true;
    m_closeAfterRun = true;
    // The button is disabled so that Abort cannot be pressed twice while the run finishes its
    // current file.
    btnCancel->setEnabled(false);
    return;
  }
  QDialog::reject();
}

// ---- new version ----------------------------------------------------------------------------

void TfrmExchange::ShowNewVersion(const update::TVersionCheck& check, TUpdateCheckRunner& runner) {
  // The offer and the runner are held only while the page is shown; both are cleared when exec
  // returns.
  m_newVersion = check;
  m_updateRunner = &runner;
  setWindowTitle(QStringLiteral("New version"));
  lblNewText->setText(
      Lines(QStringLiteral("There is a new version of Kavrilo avaiable.\rNew version: %1\rThis "
                           "version: %2\r\rDo you want to download the new version?")
                .arg(check.page.version, update::OwnVersion())));
  btnYes->setEnabled(true);
  btnNo->setEnabled(true);
  m_pages->setCurrentWidget(m_newVersionPage);
  exec();
  m_newVersion.reset();
  m_updateRunner = nullptr;
}

void TfrmExchange::NewVersionYes() {
  // Without an offer or a runner, Yes does nothing.
  if (!m_newVersion || !m_updateRunner) return;
  if (!m_store.ReadBool(value::FirewallInfo)) {
    Help(hcFirewallAlert);
    m_store.WriteBool(value::FirewallInfo, true);
    m_store.Flush();
  }
  // Both answers are disabled during the download, so the page cannot be answered twice.
  btnYes->setEnabled(false);
  btnNo->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const update::TInstallerDownload fetched = m_updateRunner->Download(*m_newVersion);
  QApplication::restoreOverrideCursor();
  const QString webAddress = update::InstallerUrl(m_newVersion->pageUrl);
  // The wizard closes before the follow-up question, which is why the message box below takes the
  // parent widget.
  accept();
  // Only a verified download is offered for opening; every other outcome falls back to the web
  // page.
  if (fetched.outcome == update::TInstallerDownload::Outcome::Verified) {
    const profile::TUserMessage question{
        Lines(QStringLiteral("The installation file is downloaded.\rClick OK to close Kavrilo and "
                             "run installation.")),
        QStringLiteral("Run installation"), profile::TUserMessage::Icon::Information};
    bool ok = false;
    if (m_dialogs.confirm) {
      ok = m_dialogs.confirm(question);
    } else {
      QMessageBox box(QMessageBox::Information, question.caption, question.text,
                      QMessageBox::Ok | QMessageBox::Cancel, parentWidget());
      ok = box.exec() == QMessageBox::Ok;
    }
    // The installer is handed to the desktop, which asks the user how to open it; the program
    // never runs what it downloaded.
    if (ok && Open(QUrl::fromLocalFile(fetched.path)) && m_dialogs.endProgram)
      m_dialogs.endProgram();
    return;
  }
  // Not kept: the browser fetches the installer and the user decides what to do with it.
  if (Open(QUrl(webAddress))) {
    if (m_dialogs.endProgram) m_dialogs.endProgram();
    return;
  }
  Message({QStringLiteral("The download did not succed. Try again later."),
           QStringLiteral("Download failed"), profile::TUserMessage::Icon::Error});
}

// ---- dialogs --------------------------------------------------------------------------------

void TfrmExchange::Help(int content) {
  m_help.ShowContent(content);
}

void TfrmExchange::Message(const profile::TUserMessage& message) {
  // The seam gets the text with its \r breaks unchanged; only the message box gets them turned
  // into lines.
  if (m_dialogs.message) {
    m_dialogs.message(message);
    return;
  }
  ShowUserMessage(this, {Lines(message.text), message.caption, message.icon});
}

exchange::TExchangeAnswer TfrmExchange::Ask(const exchange::TExchangeQuestion& question) {
  if (m_dialogs.ask) return m_dialogs.ask(question);
  const QMessageBox::StandardButtons buttons =
      question.withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                          : QMessageBox::Yes | QMessageBox::No;
  QMessageBox box(QMessageBox::Question, question.message.caption, Lines(question.message.text),
                  buttons, this);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return exchange::TExchangeAnswer::Yes;
    case QMessageBox::No:
      return exchange::TExchangeAnswer::No;
    // Any other result, such as closing the box with Escape, counts as Cancel.
    default:
      return exchange::TExchangeAnswer::Cancel;
  }
}

bool TfrmExchange::Open(const QUrl& url) {
  // When the open seam is set, it replaces the desktop services and decides whether opening
  // succeeded.
  if (m_dialogs.open) return m_dialogs.open(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace kavrilo::ui
