// The exchange window: the three-page wizard that uploads the user's new or changed profiles
// and downloads the other owners' new ones, and, in its other mode, the prompt that offers a
// newer version of the program. The exchange itself runs on a worker thread (the exchange
// library); the window asks the questions, shows progress and status, and stays responsive,
// so its Abort button works between files.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>

#include "exchange/exchange_run.h"
#include "profile/user_message.h"
#include "settings/settings_store.h"
#include "update/update_check.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace kavrilo::ui {

class TfrmFirewallInfo;
class TUpdateCheckRunner;

// The pickers and message boxes of the exchange window; each one left empty shows the
// ordinary dialog. Tests answer them instead of a user.
struct TExchangeDialogs {
  // The chosen folder, empty when cancelled.
  std::function<QString(const QString& caption, const QString& startFolder)> chooseFolder;
  std::function<exchange::TExchangeAnswer(const exchange::TExchangeQuestion& question)> ask;
  std::function<void(const profile::TUserMessage& message)> message;
  // OK (true) or Cancel to the installer question.
  std::function<bool(const profile::TUserMessage& question)> confirm;
  // The system's open action; false when nothing could be started.
  std::function<bool(const QUrl& url)> open;
  // Ends the program (the main window closes and saves its state).
  std::function<void()> endProgram;
};

using TExchangeRunner = std::function<exchange::TExchangeResult(
    const exchange::TExchangeServer&, const exchange::TExchangeRequest&, settings::TSettingsStore&,
    const exchange::TExchangeHooks&)>;

class TfrmExchange : public QDialog {
  Q_OBJECT

 public:
  TfrmExchange(settings::TSettingsStore& store, TfrmFirewallInfo& help, QWidget* parent = nullptr);

  void SetDialogs(TExchangeDialogs dialogs) { m_dialogs = std::move(dialogs); }
  // The exchange run; tests put a fake one here.
  void SetRunner(TExchangeRunner runner) { m_runner = std::move(runner); }
  // The folder the main window shows: the default upload folder and where pickers start.
  void SetMainFolder(const QString& folder) { m_mainFolder = folder; }

  // Resets the wizard to its first page (as every showing does) without showing it.
  void Reset();
  // The wizard, modal.
  int ShowWizard();
  // The new-version prompt, modal: Yes fetches the installer with runner, No remembers the
  // version as declined.
  void ShowNewVersion(const update::TVersionCheck& check, TUpdateCheckRunner& runner);

  // After the window closed: where downloads went, so the main window can reload its list.
  QString DownloadFolder() const;
  bool Running() const { return m_running; }
  const std::optional<exchange::TExchangeResult>& LastResult() const { return m_result; }

  // Page 1.
  QLineEdit* txtUploadFolder = nullptr;
  QPushButton* btnUploadFolder = nullptr;
  QLabel* lblSpeedNote = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnCancel1 = nullptr;
  // Page 2.
  QLabel* lblFound = nullptr;
  QPushButton* btnFoundLeft = nullptr;
  QPushButton* btnFoundRight = nullptr;
  // Page 3.
  QLineEdit* txtDownloadFolder = nullptr;
  QPushButton* btnDownloadFolder = nullptr;
  QRadioButton* rbOnlyNew = nullptr;
  QRadioButton* rbAll = nullptr;
  QPushButton* btnExchange = nullptr;
  QPushButton* btnCancel = nullptr;
  QProgressBar* pbProgress = nullptr;
  QLabel* lblStatus = nullptr;
  QListWidget* lwResults = nullptr;
  // New-version mode.
  QLabel* lblNewTitle = nullptr;
  QLabel* lblNewText = nullptr;
  QPushButton* btnYes = nullptr;
  QPushButton* btnNo = nullptr;

  QStackedWidget* Pages() const { return m_pages; }

  void btnNextClick();
  void btnExchangeClick();

 public slots:
  void reject() override;

 private:
  enum TFoundCase { fcUnrated, fcRated, fcNone };

  QWidget* BuildUploadPage();
  QWidget* BuildFoundPage();
  QWidget* BuildDownloadPage();
  QWidget* BuildNewVersionPage();
  void ShowFound();
  void FoundLeftClick();
  void ChooseUploadFolder();
  void ChooseDownloadFolder();
  void RunExchange();
  void Finish(const exchange::TExchangeResult& result);
  void Help(int content);
  void Message(const profile::TUserMessage& message);
  exchange::TExchangeAnswer Ask(const exchange::TExchangeQuestion& question);
  QString ChooseFolder(const QString& caption, const QString& start);
  bool Open(const QUrl& url);
  void NewVersionYes();

  settings::TSettingsStore& m_store;
  TfrmFirewallInfo& m_help;
  TExchangeDialogs m_dialogs;
  TExchangeRunner m_runner;
  QString m_mainFolder;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_uploadPage = nullptr;
  QWidget* m_foundPage = nullptr;
  QWidget* m_downloadPage = nullptr;
  QWidget* m_newVersionPage = nullptr;

  exchange::TUploadCollection m_found;
  TFoundCase m_foundCase = fcNone;
  std::optional<exchange::TExchangeResult> m_result;
  std::atomic<bool> m_abort{false};
  bool m_running = false;
  bool m_closeAfterRun = false;

  std::optional<update::TVersionCheck> m_newVersion;
  TUpdateCheckRunner* m_updateRunner = nullptr;
};

}  // namespace kavrilo::ui
