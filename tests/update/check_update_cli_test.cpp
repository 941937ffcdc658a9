// kavrilo-cli check-update against real servers: Python's http.server on 127.0.0.1, plain
// and with a self-signed certificate made by openssl for the test.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

namespace {

// Result of one CLI run: the exit code, or -1 when the process did not exit normally (crashed or
// was killed), so it never matches an expected 0 or 1; plus its decoded stdout and stderr.
struct TRun {
  int status;
  QString out;
  QString err;
};

// Creates the parent folders first, so nested paths such as www/kavrilo/... can be written into an
// empty temporary folder. The ASSERT only leaves this helper, so a failed open does not stop the
// calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A version server started for the test and stopped with it.
class TServer {
 public:
  // Runs the KAVRILO_VERSION_SERVER script with python3 to serve root. The certificate and key are
  // appended only when a certificate is given, which makes the server speak https.
  TServer(const QString& root, const QString& cert = {}, const QString& key = {}) {
    QStringList args = {QStringLiteral(KAVRILO_VERSION_SERVER), root};
    if (!cert.isEmpty()) args << cert << key;
    m_process.start(QStringLiteral("python3"), args);
    // The server's first printed line is taken as its port. If nothing arrives within 20 s the
    // port stays 0, which the tests catch with ASSERT_GT before using it.
    if (m_process.waitForReadyRead(20000)) m_port = m_process.readLine().trimmed().toInt();
  }
  // Kill, then wait, so the server process is reaped before the QProcess is destroyed and no
  // server outlives its test.
  ~TServer() {
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  int Port() const { return m_port; }

 private:
  QProcess m_process;
  int m_port = 0;
};

// Each test gets its own temporary folder: the served tree under www, the CLI's data home under
// data, its config home under config, and any certificate made for it.
class CheckUpdateCli : public testing::Test {
 protected:
  // Puts a known installer next to where WritePage puts the version page, so a download can be
  // compared byte for byte with m_installer.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("www"));
    m_data = m_dir.filePath(QStringLiteral("data"));
    m_installer = "the installer's bytes";
    WriteFile(m_root + QStringLiteral("/kavrilo/KavriloSetup.exe"), m_installer);
  }

  // A self-signed certificate for 127.0.0.1, made fresh for the test.
  void MakeCertificate() {
    m_cert = m_dir.filePath(QStringLiteral("cert.pem"));
    m_key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   m_key, QStringLiteral("-out"), m_cert, QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, because these ASSERTs only leave the
    // helper. A non-zero exit shows openssl's stderr in the failure message.
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
  }

  // Rewrites the page in place, so one running server can serve a fresh page for each case of a
  // loop.
  void WritePage(const QByteArray& page) {
    WriteFile(m_root + QStringLiteral("/kavrilo/versionstjek.htm"), page);
  }

  // Lower-case hex digits, the form the page's sha256 marker carries.
  static QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
  }

  QString Url(const char* scheme, int port) const {
    return QStringLiteral("%1://127.0.0.1:%2/kavrilo/versionstjek.htm")
        .arg(QString::fromLatin1(scheme))
        .arg(port);
  }

  // Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into the temporary folder. The CLI then reads
  // settings only from config/ and keeps downloads only under data/. The check-update subcommand
  // always comes before args.
  TRun Cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KAVRILO_CLI), QStringList{QStringLiteral("check-update")} + args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Where a verified download is expected to end up, under the data home set in Cli.
  QString InstallerPath() const { return m_data + QStringLiteral("/Kavrilo/KavriloSetup.exe"); }

  QTemporaryDir m_dir;
  QString m_root, m_data, m_cert, m_key;
  QByteArray m_installer;
};

TEST_F(CheckUpdateCli, ComparesThePageVersionWithTheCurrentOne) {
  WritePage("<html><head><!--ver1.10.0.0--></head></html>");
  TServer server(m_root);
  ASSERT_GT(server.Port(), 0);
  struct TCase {
    const char* current;
    const char* out;
  } cases[] = {{"1.9.0.0", "newer: 1.10.0.0\n"},
               {"1.10.0.0", "no update\n"},
               {"1.10", "no update\n"},
               {"2.0", "no update\n"}};
  for (const TCase& c : cases) {
    // Labels any failure with the current version under test.
    SCOPED_TRACE(c.current);
    const TRun run = Cli({QStringLiteral("--url"), Url("http", server.Port()),
                          QStringLiteral("--current"), QString::fromLatin1(c.current)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString::fromLatin1(c.out));
  }
}

// Without --current the CLI compares against its own build version. A page version of 0.0.1 is
// expected to be no newer than any build.
TEST_F(CheckUpdateCli, ProgramVersionIsTheBuildVersion) {
  WritePage("<!--ver0.0.1-->");
  TServer server(m_root);
  const TRun run = Cli({QStringLiteral("--url"), Url("http", server.Port())});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, QStringLiteral("no update\n"));
}

// Every case must exit 1, print nothing on stdout and name its reason on stderr. The cases are a
// page without a marker, a 404, a non-http scheme, and no address at all, since config/ holds no
// settings here.
TEST_F(CheckUpdateCli, SaysWhyItCannotCheck) {
  WritePage("<html>no marker</html>");
  TServer server(m_root);
  struct TCase {
    QString url;
    const char* reason;
  } cases[] = {
      {Url("http", server.Port()), "the page carries no version"},
      {QStringLiteral("http://127.0.0.1:%1/kavrilo/missing.htm").arg(server.Port()), "HTTP 404"},
      {QStringLiteral("ftp://127.0.0.1/kavrilo/versionstjek.htm"), "not an http or https address"},
      {QString(), "no version page address"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    // An empty url stands for passing no --url argument at all.
    const TRun run =
        Cli(c.url.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--url"), c.url});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
  }
}

// Both servers serve the same tree, one over plain http and one with the fresh certificate. Page
// version 9.0 beats current 1.0, so "newer: 9.0" always comes first. Only a matching checksum on a
// page served over https may keep the installer and exit 0.
TEST_F(CheckUpdateCli, KeepsOnlyAVerifiedInstallerFromAnHttpsPage) {
  ASSERT_NO_FATAL_FAILURE(MakeCertificate());
  TServer plain(m_root);
  TServer secure(m_root, m_cert, m_key);
  ASSERT_GT(plain.Port(), 0);
  ASSERT_GT(secure.Port(), 0);
  const QByteArray good = Sha256(m_installer);
  const QByteArray wrong = Sha256("something else");
  struct TCase {
    const char* name;
    QByteArray page;
    bool https;
    int status;
    QString out;
  } cases[] = {
      {"Matching", "<!--ver9.0--><!--sha256 " + good + "-->", true, 0,
       QStringLiteral("newer: 9.0\nverified %1\n").arg(InstallerPath())},
      {"Mismatch", "<!--ver9.0--><!--sha256 " + wrong + "-->", true, 1,
       QStringLiteral("newer: 9.0\nrejected: checksum mismatch\n")},
      {"NoChecksum", "<!--ver9.0-->", true, 1,
       QStringLiteral("newer: 9.0\nrejected: no checksum on the page\n")},
      {"PlainHttp", "<!--ver9.0--><!--sha256 " + good + "-->", false, 1,
       QStringLiteral("newer: 9.0\nrejected: page not over https\n")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The running servers pick up the rewritten page for this case.
    WritePage(c.page);
    // A stale installer from an earlier check is never taken for the new one.
    WriteFile(InstallerPath(), "stale");
    // --cacert makes the CLI trust the self-signed certificate, and --download makes it fetch the
    // installer and check it against the page.
    const TRun run = Cli({QStringLiteral("--url"),
                          c.https ? Url("https", secure.Port()) : Url("http", plain.Port()),
                          QStringLiteral("--current"), QStringLiteral("1.0"),
                          QStringLiteral("--cacert"), m_cert, QStringLiteral("--download")});
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_EQ(run.out, c.out);
    QFile kept(InstallerPath());
    // On success the kept file must hold the served bytes, not the "stale" placeholder. On any
    // rejection no file may remain at that path.
    if (c.status == 0) {
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), m_installer);
    } else {
      EXPECT_FALSE(kept.exists()) << "a rejected download or a stale installer was kept";
    }
    // No partial .tmp download may be left in the data folder, whatever the outcome.
    EXPECT_EQ(QDir(m_data + QStringLiteral("/Kavrilo")).entryList(QDir::Files).filter(u".tmp"),
              QStringList());
  }
}

// Without --cacert the self-signed certificate is not trusted, so the page itself cannot be read:
// exit 1, nothing on stdout, "cannot check" on stderr, and nothing downloaded.
TEST_F(CheckUpdateCli, RefusesAnHttpsServerWithoutTheAuthority) {
  ASSERT_NO_FATAL_FAILURE(MakeCertificate());
  WritePage("<!--ver9.0--><!--sha256 " + Sha256(m_installer) + "-->");
  TServer secure(m_root, m_cert, m_key);
  const TRun run =
      Cli({QStringLiteral("--url"), Url("https", secure.Port()), QStringLiteral("--current"),
           QStringLiteral("1.0"), QStringLiteral("--download")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, QString());
  EXPECT_TRUE(run.err.contains(QStringLiteral("cannot check"))) << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(InstallerPath()));
}

// Neither --url nor --cacert is passed. The run succeeds only if the CLI takes VersionUrl and
// CaFile from the [Update] group of this settings file under the config home.
TEST_F(CheckUpdateCli, ReadsTheAddressAndAuthorityFromTheSettings) {
  ASSERT_NO_FATAL_FAILURE(MakeCertificate());
  WritePage("<!--ver9.0--><!--sha256 " + Sha256(m_installer) + "-->");
  TServer secure(m_root, m_cert, m_key);
  WriteFile(m_dir.filePath(QStringLiteral("config/Kavril/Kavrilo.ini")),
            "[Update]\nVersionUrl=" + Url("https", secure.Port()).toUtf8() +
                "\nCaFile=" + m_cert.toUtf8() + "\n");
  const TRun run =
      Cli({QStringLiteral("--current"), QStringLiteral("1.0"), QStringLiteral("--download")});
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("newer: 9.0\nverified %1\n").arg(InstallerPath()));
}

}  // namespace
