// A real FTP server for tests: the Python script beside this file, on 127.0.0.1 and a free
// port, serving a temporary folder. Started by the constructor, stopped by the destructor.
#pragma once

#include <gtest/gtest.h>
#include <sys/time.h>
#include <utime.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace kavrilo::exchange::testing {

inline constexpr char kUser[] = "roaster";
inline constexpr char kPassword[] = "s3cret-Pa55";

class TTestFtpServer {
 public:
  explicit TTestFtpServer(const QStringList& options = {}, const QString& root = {}) {
    m_root = root.isEmpty() ? m_ownRoot.path() : root;
    m_process.setProgram(QStringLiteral(KAVRILO_PYTHON));
    m_process.setArguments(QStringList{QStringLiteral(KAVRILO_FTP_SERVER), QStringLiteral("--root"),
                                       m_root, QStringLiteral("--user"), QString::fromLatin1(kUser),
                                       QStringLiteral("--password"),
                                       QString::fromLatin1(kPassword)} +
                           options);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
      m_error = QStringLiteral("cannot start %1").arg(QStringLiteral(KAVRILO_PYTHON));
      return;
    }
    QByteArray line;
    while (!line.contains('\n') && m_process.waitForReadyRead(15000))
      line += m_process.readAllStandardOutput();
    if (line.startsWith("PORT ")) {
      m_port = line.mid(5).trimmed().toInt();
    } else {
      m_process.waitForFinished(2000);
      m_error = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    }
  }
  ~TTestFtpServer() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }
  TTestFtpServer(const TTestFtpServer&) = delete;
  TTestFtpServer& operator=(const TTestFtpServer&) = delete;

  bool Running() const { return m_port > 0; }
  // Why it is not running, e.g. the Python module is missing.
  QString Error() const { return m_error; }
  int Port() const { return m_port; }
  QString Root() const { return m_root; }
  QString Path(const QString& name) const { return QDir(m_root).filePath(name); }

  // Puts a file into the served folder with the given modification time.
  void Put(const QString& name, const QByteArray& content, const QDateTime& when) const {
    QFile file(Path(name));
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    file.close();
    SetTime(Path(name), when);
  }

  static void SetTime(const QString& path, const QDateTime& when) {
    utimbuf times{};
    times.actime = static_cast<time_t>(when.toSecsSinceEpoch());
    times.modtime = times.actime;
    ::utime(QFile::encodeName(path).constData(), &times);
  }

 private:
  QTemporaryDir m_ownRoot;
  QString m_root;
  QProcess m_process;
  int m_port = 0;
  QString m_error;
};

inline QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

}  // namespace kavrilo::exchange::testing

// Skips the test with the reason when the server could not start (no Python FTP module).
#define KAVRILO_REQUIRE_SERVER(server)                               \
  if (!(server).Running())                                           \
  GTEST_SKIP() << "no FTP server for the test (python3-pyftpdlib): " \
               << (server).Error().toStdString()
