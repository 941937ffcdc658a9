// kavrilo-cli exchange against a real FTP server, with its own settings and data folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ftp_test_server.h"
#include "samplegen/samplegen.h"

namespace kavrilo::exchange {
namespace {

using testing::kPassword;
using testing::kUser;
using testing::TTestFtpServer;

// The result of one CLI run. status keeps -1 when the process did not exit normally.
struct TCliRun {
  int status = -1;
  QString out;
  QString err;
};

class ExchangeCli : public ::testing::Test {
 protected:
  // Creates the upload and download folders, plus config/Kavril below the folder that
  // XDG_CONFIG_HOME will point to, which is where the program looks for Kavrilo.ini.
  void SetUp() override {
    QDir(m_home.path()).mkpath("up");
    QDir(m_home.path()).mkpath("down");
    QDir(m_home.path()).mkpath("config/Kavril");
  }

  QString Path(const QString& name) const { return m_home.filePath(name); }

  // Replaces the settings file before the run. An ASSERT failure here ends only this helper, not
  // the calling test.
  void WriteIni(const QByteArray& text) const {
    QFile ini(Path("config/Kavril/Kavrilo.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text);
  }

  // Points config, data and HOME into the temporary folder so the run never reads or writes the
  // user's own settings. The password variable is always either set to the test password or
  // removed, so the outer environment cannot change the outcome. The helper waits up to two
  // minutes.
  TCliRun Run(const QStringList& args, bool passwordInEnvironment = true) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", Path("config"));
    env.insert("XDG_DATA_HOME", Path("data"));
    env.insert("HOME", m_home.path());
    if (passwordInEnvironment)
      env.insert(kPasswordEnvironment(), QString::fromLatin1(kPassword));
    else
      env.remove(kPasswordEnvironment());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KAVRILO_CLI), QStringList{"exchange"} + args);
    p.waitForFinished(120000);
    // A crash or a timeout is reported as status -1, not as an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // The upload and download folders that nearly every run needs.
  QStringList Folders() const {
    return {"--upload-from", Path("up"), "--download-to", Path("down")};
  }
  // Host, port and user for the local test server. The password is never passed here, only through
  // the environment or the ini.
  QStringList Server(const TTestFtpServer& server) const {
    return {"--host", "127.0.0.1",
            "--port", QString::number(server.Port()),
            "--user", QString::fromLatin1(kUser)};
  }
  static QString kPasswordEnvironment() { return QStringLiteral("KAVRILO_FTP_PASSWORD"); }

  QTemporaryDir m_home;
};

// Writes a short generated profile (30 seconds of roast) that the exchange will upload.
void WriteProfile(const QString& path) {
  samplegen::TSampleOptions options;
  options.roastSeconds = 30;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(samplegen::GenerateProfileText(options)));
}

TEST_F(ExchangeCli, WrongArgumentsGiveTheUsage) {
  // Each set lacks the folders or has a value the command refuses: a speed of 11 or 0, an unknown
  // or "none" TLS text, port 0, or a password given as an argument. Every set must exit with 2 and
  // print the usage on stderr.
  const QStringList cases[] = {
      {},
      {"--upload-from", "x"},
      Folders() + QStringList{"--speed", "11"},
      Folders() + QStringList{"--speed", "0"},
      Folders() + QStringList{"--tls", "none"},
      Folders() + QStringList{"--tls", "maybe"},
      Folders() + QStringList{"--port", "0"},
      Folders() + QStringList{"--password", "x"},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const TCliRun r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("usage: kavrilo-cli exchange")) << r.err.toStdString();
  }
}

TEST_F(ExchangeCli, HelpGoesToStandardOutput) {
  // Help, alone or as -h after valid folders, exits with 0, prints the usage on stdout and leaves
  // stderr empty.
  for (const QStringList& args : {QStringList{"--help"}, Folders() + QStringList{"-h"}}) {
    const TCliRun r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("usage: kavrilo-cli exchange --upload-from DIR"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  }
}

// With no host in the arguments and no settings file, the run exits with 1 and says that no
// exchange server is set.
TEST_F(ExchangeCli, WithoutAServerItSaysWhereToSetOne) {
  const TCliRun r = Run(Folders());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("no exchange server")) << r.err.toStdString();
}

// The local mine.json goes up as mine-SA1.json, and theirs.json, dated a day back, comes down.
// stdout holds exactly these two lines and the summary.
TEST_F(ExchangeCli, PrintsEachFileAndTheStatusAndKeepsThePasswordOut) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  WriteProfile(Path("up/mine.json"));
  server.Put("theirs.json", "t", QDateTime::currentDateTimeUtc().addDays(-1));
  const TCliRun r = Run(Folders() + Server(server) + QStringList{"--passive"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            "uploaded mine-SA1.json\ndownloaded theirs.json\nKavrilo downloaded 1 "
            "profiles to " +
                Path("down") + "/.\n");
  // The password came only from the environment, so it must appear in neither stream nor in the
  // ini. The ini must not be readable by group or others, and the exchange log must be created
  // under XDG_DATA_HOME.
  EXPECT_FALSE(r.out.contains(kPassword));
  EXPECT_FALSE(r.err.contains(kPassword));
  QFile ini(Path("config/Kavril/Kavrilo.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_FALSE(ini.readAll().contains(kPassword)) << "a password from the environment stays there";
  EXPECT_EQ(ini.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  EXPECT_TRUE(QFile::exists(Path("data/Kavrilo/exchange.log")));
}

TEST_F(ExchangeCli, TheServerComesFromTheSettingsAndAFailedFileFailsTheRun) {
  // The server drops transfers of names matching "broken". Host, user and password come only from
  // the ini, because the environment variable is removed for this run.
  TTestFtpServer server({"--drop-pattern", "broken", "--drop-after", "2"});
  KAVRILO_REQUIRE_SERVER(server);
  WriteIni("[Exchange]\nHost=127.0.0.1\nPort=" + QByteArray::number(server.Port()) +
           "\nUser=" + kUser + "\nPassword=" + kPassword + "\n");
  server.Put("broken.json", "cut off here", QDateTime::currentDateTimeUtc().addDays(-1));
  // One failed file makes the run exit with 1. stdout starts with the failed line and the server's
  // error text, and ends with a zero download count and the note about lowering the speed. No
  // partial file is left in the download folder.
  const TCliRun r = Run(Folders() + QStringList{"--speed", "10"}, false);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.startsWith("failed broken.json: Fejl under hentning af broken.json fra "))
      << r.out.toStdString();
  EXPECT_TRUE(
      r.out.endsWith("Kavrilo downloaded 0 profiles to " + Path("down") +
                     "/.\nNOTE! If you experience interrupted exchanges, try to reduce\nthe "
                     "exchange speed under \"Settings\" in the main window.\n"))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(kPassword));
  EXPECT_FALSE(QFile::exists(Path("down/broken.json")));
}

// Host and user come from the arguments and only the wrong password from the ini. Connecting fails
// with exit 1, and that password shows in neither stream.
TEST_F(ExchangeCli, AWrongPasswordFailsWithoutShowingIt) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  WriteIni("[Exchange]\nPassword=wrong-Pa55word-here\n");
  const TCliRun r = Run(Folders() + Server(server), false);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.startsWith("Could not connect: Forkert adgangskode til 127.0.0.1"))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("wrong-Pa55word-here"));
  EXPECT_FALSE(r.err.contains("wrong-Pa55word-here"));
}

}  // namespace
}  // namespace kavrilo::exchange
