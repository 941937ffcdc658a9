// The start-up marking pass meets a folder that holds pipes named like profiles, directly
// and behind links: it must neither open them (the start would wait for a writer) nor
// rename them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "conversions/mark_rate1_files.h"

namespace kavrilo::conversions {
namespace {

TEST(MarkRate1Pipes, PipesAndLinksToThemAreNoProfiles) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  {
    QFile f(dir.filePath("a.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"sampleRate\":1}");
  }
  const std::string pipe = QFile::encodeName(dir.filePath("p.json")).toStdString();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("p.json", QFile::encodeName(dir.filePath("x.json")).constData()), 0);

  auto pass = std::async(std::launch::async, [&] { return MarkRate1Files(temp.path()); });
  if (pass.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // A writer releases the pass that waits on the pipe, so the test ends and says why.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    FAIL() << "the pass waited on a pipe";
  }
  EXPECT_EQ(pass.get(), QStringList({"a-SA1.json"}));
  EXPECT_TRUE(QFileInfo(dir.filePath("x.json")).isSymLink());
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace kavrilo::conversions
