/*
 * Runs the update check's network work away from the window's thread: a background read of the
 * version page, and waiting calls for the on-demand check and the installer download. Each call
 * reads the address and certificate file from the store. A cancel flag, shared with the work
 * through the options, lets the destructor suppress a pending result.
 */
#include "ui/update_check_runner.h"

#include "browser/main_window_state.h"
#include "settings/settings_values.h"
#include "ui/off_thread.h"

namespace kavrilo::ui {

TUpdateCheckRunner::TUpdateCheckRunner(settings::TSettingsStore& store, QObject* parent)
    : QObject(parent), m_store(store) {}

TUpdateCheckRunner::~TUpdateCheckRunner() {
  // The flag is set before waiting, so a read that finishes afterwards returns without queuing
  // done.
  m_cancel = true;
  if (m_thread) m_thread->wait();
}

QString TUpdateCheckRunner::VersionUrl() const {
  return m_store.ReadString(settings::value::VersionUrl, QString()).trimmed();
}

update::TCheckOptions TUpdateCheckRunner::Options() const {
  return {m_store.ReadString(settings::value::CaFile, QString()).trimmed(), &m_cancel};
}

void TUpdateCheckRunner::StartBackground(std::function<void(const update::TVersionCheck&)> done) {
  const QString url = VersionUrl();
  // Returns without ever calling done when no address is set or a check is still running.
  if (url.isEmpty() || Running()) return;
  if (m_thread) m_thread->wait();
  const update::TCheckOptions options = Options();
  // The runner outlives the thread (its destructor waits), and a queued call to a runner
  // deleted in the meantime is dropped by Qt.
  m_thread.reset(QThread::create([this, url, options, done = std::move(done)] {
    const update::TVersionCheck check = update::ReadVersionPage(url, options);
    if (options.cancel->load()) return;
    // A queued call runs done on the runner's own thread, not on the worker thread.
    QMetaObject::invokeMethod(
        this, [check, done] { done(check); }, Qt::QueuedConnection);
  }));
  m_thread->start();
}

update::TVersionCheck TUpdateCheckRunner::CheckNow() {
  const QString url = VersionUrl();
  const update::TCheckOptions options = Options();
  return RunOffThread([&] { return update::ReadVersionPage(url, options); });
}

update::TInstallerDownload TUpdateCheckRunner::Download(const update::TVersionCheck& check) {
  const update::TCheckOptions options = Options();
  const QString folder = browser::ProgramDataFolder();
  return RunOffThread([&] { return update::DownloadInstaller(check, folder, options); });
}

}  // namespace kavrilo::ui
