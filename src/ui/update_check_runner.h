// The update check as the windows run it: the version page read at start-up in the
// background (start-up never waits for the network), on demand from the settings dialog, and
// the installer download after the user says Yes.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "settings/settings_store.h"
#include "update/update_check.h"

namespace kavrilo::ui {

class TUpdateCheckRunner : public QObject {
  Q_OBJECT

 public:
  explicit TUpdateCheckRunner(settings::TSettingsStore& store, QObject* parent = nullptr);
  // Ends a running check at once; nothing is reported after that.
  ~TUpdateCheckRunner() override;

  // The page address and extra certificate authority from the settings.
  QString VersionUrl() const;
  update::TCheckOptions Options() const;

  // Starts reading the page in the background; done is called on the window's thread with
  // the result. Nothing happens when no address is set.
  void StartBackground(std::function<void(const update::TVersionCheck&)> done);
  bool Running() const { return m_thread != nullptr && m_thread->isRunning(); }

  // Reads the page while the caller's event loop runs.
  update::TVersionCheck CheckNow();
  // Fetches the installer of check into the program's data folder, likewise.
  update::TInstallerDownload Download(const update::TVersionCheck& check);

 private:
  settings::TSettingsStore& m_store;
  std::atomic<bool> m_cancel{false};
  std::unique_ptr<QThread> m_thread;
};

}  // namespace kavrilo::ui
