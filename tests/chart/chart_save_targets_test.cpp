// Where a picture goes: a link's target is replaced and the link stays, a pipe gets the
// picture and stays a pipe, a read-only file and a profile's name are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "chart/chart_save.h"
#include "chart/nice_chart.h"
#include "sample_charts.h"

namespace kavrilo::chart {
namespace {

// Each test gets a fresh temporary folder that is removed afterwards, and a roast chart to save.
class ChartSaveTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    testing::FillRoast(m_chart);
  }
  QString Path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }
  // POSIX calls need the path in the file system's 8-bit encoding.
  static std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
  // Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
  // contents.
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A failed ASSERT here returns only from this helper, not from the test.
  void Write(const QString& name, const QByteArray& text) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QTemporaryDir m_folder;
  TNiceChart m_chart;
};

TEST_F(ChartSaveTargets, FollowsLinksAndWritesThroughPipes) {
  ASSERT_TRUE(QDir(m_folder.path()).mkdir("pictures"));
  Write("pictures/old.png", "old");
  // The relative target is resolved from the link's own folder, which is the temporary folder.
  ASSERT_EQ(::symlink("pictures/old.png", Native(Path("link.png")).c_str()), 0);
  ASSERT_TRUE(SaveChart(Path("link.png"), m_chart).Ok());
  EXPECT_TRUE(QFileInfo(Path("link.png")).isSymLink());
  EXPECT_TRUE(ReadAll(Path("pictures/old.png")).startsWith("\x89PNG"));
  // Hidden files are listed too, so a temporary file left beside the target would show up here.
  EXPECT_EQ(QDir(Path("pictures")).entryList(QDir::Files | QDir::Hidden), QStringList({"old.png"}));

  // The picture may be larger than the pipe holds: the test reads while the save writes.
  ASSERT_EQ(::mkfifo(Native(Path("pipe.svg")).c_str(), 0644), 0);
  // O_NONBLOCK lets the open return before any writer exists. Once the pipe has a reader, the
  // save's open for writing does not block.
  const int reader = ::open(Native(Path("pipe.svg")).c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto saving =
      std::async(std::launch::async, [&] { return SaveChart(Path("pipe.svg"), m_chart); });
  QByteArray received;
  char chunk[4096];
  // The finished flag is taken before draining, so the pass that sees the save finished still
  // reads what it wrote last.
  for (bool done = false; !done;) {
    done = saving.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
    // Non-blocking reads end the inner loop with 0 or -1 whenever the pipe is momentarily empty.
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;) received.append(chunk, n);
  }
  ::close(reader);
  const ChartFileResult result = saving.get();
  ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  EXPECT_TRUE(received.contains("<svg"));
  struct stat info {};
  // lstat examines the name itself, so a pipe replaced by a regular file would fail here.
  ASSERT_EQ(::lstat(Native(Path("pipe.svg")).c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ChartSaveTargets, RefusesProfileNamesAndReadOnlyFiles) {
  Write("roast.json", "{\"sampleRate\":2}");
  Write("locked.png", "locked");
  ASSERT_EQ(::chmod(Native(Path("locked.png")).c_str(), 0444), 0);
  const struct {
    const char* name;
    const char* words;
    QByteArray kept;  // empty: no file may appear
  } cases[] = {
      {"roast.json", ".json", "{\"sampleRate\":2}"},
      {"new.JSON", ".json", ""},
      {"locked.png", "read-only", "locked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(QString::fromLatin1(c.name));
    const ChartFileResult result = SaveChart(path, m_chart);
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.error.contains(QLatin1String(c.words))) << result.error.toStdString();
    // An empty expectation means the refused save must not create the file at all.
    if (c.kept.isEmpty()) {
      EXPECT_FALSE(QFile::exists(path));
    } else {
      EXPECT_EQ(ReadAll(path), c.kept);
    }
  }
}

}  // namespace
}  // namespace kavrilo::chart
