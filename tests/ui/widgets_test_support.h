// Shared by the widget tests: a temporary home folder with chosen well-known folders, so
// that what the widgets find under the user's home is known to the test; timers fired at once.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace kavrilo::ui::testing {

// Fires a running timer at once, through its own signal, instead of waiting out its interval.
// False when the timer was not running.
inline bool FireTimer(QTimer& timer) {
  if (!timer.isActive()) return false;
  return QMetaObject::invokeMethod(&timer, "timeout");
}

class TTemporaryHome {
 public:
  // Creates the named folders (e.g. "Desktop", "Music") in a fresh home folder.
  explicit TTemporaryHome(const QStringList& folders) {
    m_oldHome = qgetenv("HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    for (const QString& folder : folders) QDir(m_home.path()).mkpath(folder);
    QDir(m_home.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", m_home.path().toLocal8Bit());
    // No user-dirs.dirs there: the well-known folders take their usual names under home.
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
  }
  ~TTemporaryHome() {
    Restore("HOME", m_oldHome);
    Restore("XDG_CONFIG_HOME", m_oldConfig);
  }
  TTemporaryHome(const TTemporaryHome&) = delete;
  TTemporaryHome& operator=(const TTemporaryHome&) = delete;

  QString Path(const QString& folder = {}) const {
    return folder.isEmpty() ? m_home.path() : m_home.path() + QLatin1Char('/') + folder;
  }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  QTemporaryDir m_home;
  QByteArray m_oldHome;
  QByteArray m_oldConfig;
};

}  // namespace kavrilo::ui::testing
