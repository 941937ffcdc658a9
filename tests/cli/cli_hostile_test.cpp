// kavrilo-cli on what a hostile or careless folder holds: pipes and links, sparse giants,
// folders named like profiles, a full standard output, an unreadable folder, and targets
// that are links, pipes, read-only files or profiles. Everything is made in a temporary
// folder; the only device used is /dev/full, as standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "samplegen/samplegen.h"

namespace {

struct TRun {
  int status;
  QByteArray out;
  QByteArray err;
};

// Runs kavrilo-cli; reader, when open, is drained while the command runs, so a command
// writing more than a pipe holds cannot stall.
TRun Cli(const QStringList& args, const QString& outputFile = {}, int reader = -1,
         QByteArray* fromReader = nullptr, const QStringList& prefix = {}) {
  QProcess p;
  if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
  if (prefix.isEmpty()) {
    p.start(QStringLiteral(KAVRILO_CLI), args);
  } else {
    p.start(prefix.front(), prefix.mid(1) + QStringList{QStringLiteral(KAVRILO_CLI)} + args);
  }
  for (int waited = 0; waited < 60000; waited += 20) {
    if (reader >= 0) {
      char chunk[65536];
      for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) fromReader->append(chunk, n);
    }
    if (p.waitForFinished(20)) break;
  }
  if (reader >= 0) {
    char chunk[65536];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) fromReader->append(chunk, n);
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

class CliHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("d")));
    kavrilo::samplegen::TSampleOptions o;
    o.roastName = "Kenya";
    o.pretty = false;
    ASSERT_TRUE(kavrilo::samplegen::WriteSampleFiles(Native(Path("d")), {{"good.json", o}}));
    m_good = ReadAll(Path("d/good.json"));
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  void Write(const QString& name, const QByteArray& text) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void Fifo(const QString& name) { ASSERT_EQ(::mkfifo(Native(Path(name)).c_str(), 0644), 0); }
  void Link(const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(Native(target).c_str(), Native(Path(name)).c_str()), 0);
  }

  QTemporaryDir m_dir;
  QByteArray m_good;
};

// Reading: what is not a regular file, or too large, is refused with a message and status
// 1 by the commands of one file, and skipped (too large: reported once) by the list.
TEST_F(CliHostile, ReadsOnlyRegularFilesOfBoundedSize) {
  Fifo("d/p");
  Link("p", "d/x.json");  // a link to a pipe: opening it would wait for a writer
  Link(".", "d/loop.json");
  Write("d/big.json", "{\"sampleRate\":2}");
  ASSERT_EQ(::truncate(Native(Path("d/big.json")).c_str(), 65LL << 20), 0);
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.json")));

  const TRun list = Cli({QStringLiteral("list"), Path("d")});
  EXPECT_EQ(list.status, 1) << "a file was too large to list";
  EXPECT_TRUE(list.out.startsWith("Kavrilo         | 1 profiles in d\n")) << list.out.data();
  EXPECT_TRUE(list.out.contains("\tgood.json\t"));
  EXPECT_EQ(list.err.count("big.json"), 1) << list.err.data();
  EXPECT_TRUE(list.err.contains("too large")) << list.err.data();
  EXPECT_FALSE(list.err.contains("x.json")) << list.err.data();

  struct TCase {
    QStringList args;
    const char* words;
  };
  const QString picture = Path("out.png");
  const TCase cases[] = {
      {{"info", Path("d/x.json")}, "is not a file"},
      {{"rewrite", Path("d/x.json")}, "is not a file"},
      {{"chart", "-o", picture, Path("d/x.json")}, "is not a file"},
      {{"info", Path("d/big.json")}, "too large"},
      {{"info", "--json", Path("d/big.json")}, "too large"},
      {{"rewrite", Path("d/big.json")}, "too large"},
      {{"chart", "-o", picture, Path("d/big.json")}, "too large"},
      {{"rewrite", Path("folder.json")}, "is a folder"},
      {{"info", Path("d")}, "is a folder"},
      {{"chart", "--layout-json", Path("d/loop.json")}, "is a folder"},
      {{"info", Path("absent.json")}, "does not exist"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(c.words)) << run.err.data();
    EXPECT_EQ(run.err.count("kavrilo-cli: "), 1) << run.err.data();
  }
  EXPECT_FALSE(QFile::exists(picture));
}

// A command whose output is lost says so and fails, however little it writes.
TEST_F(CliHostile, LostStandardOutputFails) {
  const QString good = Path("d/good.json");
  const QStringList commands[] = {
      {"rewrite", good},
      {"list", Path("d")},
      {"info", good},
      {"info", "--json", good},
      {"chart", "--layout-json", good},
      {"import", Path("d"), Path("imported")},
  };
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("imported")));
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TRun run = Cli(args, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("cannot write to standard output: No space left on device"))
        << run.err.data();
  }
}

TEST_F(CliHostile, UnreadableFolderFails) {
  const QString folder = Path("locked");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
  ASSERT_EQ(::chmod(Native(m_dir.path()).c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Native(folder).c_str(), 0), 0);
  // The superuser reads any folder: the test runs the command as nobody then.
  QStringList prefix;
  if (::geteuid() == 0) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "running as root without setpriv to become nobody";
    prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const TRun run = Cli({QStringLiteral("list"), folder}, {}, -1, nullptr, prefix);
  ::chmod(Native(folder).c_str(), 0700);
  EXPECT_EQ(run.status, 1) << run.err.data();
  EXPECT_TRUE(run.err.contains("cannot be read: Permission denied")) << run.err.data();
  EXPECT_TRUE(run.out.startsWith("Kavrilo         | 0 profiles in locked"));
}

// A recording that cannot be read fails the import, after the others are imported; one
// that is no file at all (a pipe, a link onto a device) is no profile and never opened.
TEST_F(CliHostile, ImportFailsOnAnUnreadableRecording) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("profiles")));
  Write("d/locked", m_good);
  Fifo("d/pipe");
  Link(QStringLiteral("/dev/zero"), "d/zero");
  ASSERT_EQ(::chmod(Native(Path("d/locked")).c_str(), 0), 0);
  ASSERT_EQ(::chmod(Native(m_dir.path()).c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Native(Path("d")).c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Native(Path("profiles")).c_str(), 0777), 0);
  QStringList prefix;
  if (::geteuid() == 0) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "running as root without setpriv to become nobody";
    prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const TRun run =
      Cli({QStringLiteral("import"), Path("d"), Path("profiles")}, {}, -1, nullptr, prefix);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("locked\" cannot be read: Permission denied")) << run.err.data();
  EXPECT_EQ(run.err.count("kavrilo-cli: "), 1) << run.err.data();
  EXPECT_TRUE(run.out.contains("imported good.json -> ")) << run.out.data();
  EXPECT_TRUE(run.out.contains("not a profile pipe\n")) << run.out.data();
  EXPECT_TRUE(run.out.endsWith("1 imported, 0 already there, 2 not roast profiles\n"))
      << run.out.data();
}

// Writing: a link keeps being a link to the new file, a pipe gets the bytes and stays a
// pipe, a read-only file and a profile are kept.
TEST_F(CliHostile, WritesThroughLinksAndPipesAndKeepsWhatItMayNotReplace) {
  const QString good = Path("d/good.json");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("store")));
  Write("store/old.json", "{}");
  Link(Path("store/old.json"), "link.json");
  Write("store/old.png", "old picture");
  Link(QStringLiteral("store/old.png"), "link.png");

  const TRun rewritten = Cli({QStringLiteral("rewrite"), good, Path("link.json")});
  ASSERT_EQ(rewritten.status, 0) << rewritten.err.data();
  EXPECT_TRUE(QFileInfo(Path("link.json")).isSymLink());
  EXPECT_TRUE(ReadAll(Path("store/old.json")).startsWith("{\"uid\":"));
  EXPECT_EQ(ReadAll(Path("store/old.json")), Cli({QStringLiteral("rewrite"), good}).out);

  const TRun pictured =
      Cli({QStringLiteral("chart"), QStringLiteral("-o"), Path("link.png"), good});
  ASSERT_EQ(pictured.status, 0) << pictured.err.data();
  EXPECT_TRUE(QFileInfo(Path("link.png")).isSymLink());
  EXPECT_TRUE(ReadAll(Path("store/old.png")).startsWith("\x89PNG"));

  for (const QStringList& args : {QStringList{"rewrite", good, Path("pipe")},
                                  QStringList{"chart", "-o", Path("pipe"), good}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    ::unlink(Native(Path("pipe")).c_str());
    Fifo("pipe");
    const int reader = ::open(Native(Path("pipe")).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QByteArray received;
    const TRun run = Cli(args, {}, reader, &received);
    ::close(reader);
    EXPECT_EQ(run.status, 0) << run.err.data();
    EXPECT_TRUE(received.startsWith(args.front() == "rewrite" ? "{\"uid\":" : "\xFF\xD8\xFF"));
    struct stat info {};
    ASSERT_EQ(::lstat(Native(Path("pipe")).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }

  Write("ro.json", "read-only");
  ASSERT_EQ(::chmod(Native(Path("ro.json")).c_str(), 0444), 0);
  Write("recording", m_good);  // a profile named as recorders name them, without extension
  Write("profile.json", m_good);
  struct TCase {
    QStringList args;
    QString kept;
    const char* words;
  };
  const TCase cases[] = {
      {{"rewrite", good, Path("ro.json")}, Path("ro.json"), "read-only"},
      {{"chart", "-o", Path("ro.json"), good}, Path("ro.json"), ".json"},
      {{"chart", "-o", Path("profile.json"), good}, Path("profile.json"), ".json"},
      {{"chart", "-o", Path("recording"), good}, Path("recording"), "holds a roast profile"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const QByteArray before = ReadAll(c.kept);
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(c.words)) << run.err.data();
    EXPECT_EQ(ReadAll(c.kept), before);
  }
}

}  // namespace
