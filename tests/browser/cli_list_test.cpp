// kavrilo-cli list run as a script runs it: on a generated folder, on the real recordings,
// and on a folder with a file that cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "samplegen/samplegen.h"

namespace {

// Result of one run of the list command: the exit code, or -1 when the process crashed; standard
// output split into lines; and standard error as one string.
struct TRun {
  int status;
  QStringList lines;
  QString err;
};

// Runs KAVRILO_CLI with "list" in front of the given arguments and waits up to 60 seconds. One
// trailing newline is dropped before splitting, so "a\nb\n" gives two lines, and an empty output
// gives an empty list rather than one empty line.
TRun List(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KAVRILO_CLI), QStringList{"list"} + args);
  p.waitForFinished(60000);
  QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.endsWith(u'\n')) out.chop(1);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          out.isEmpty() ? QStringList() : out.split(u'\n'),
          QString::fromUtf8(p.readAllStandardError())};
}

// Before each test, writes a generated folder named Roasts with 60 sample files into a fresh
// temporary directory. A failed write stops the test in SetUp.
class CliList : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = m_dir.filePath("Roasts");
    ASSERT_TRUE(kavrilo::samplegen::WriteSampleFiles(QFile::encodeName(m_folder).toStdString(),
                                                     kavrilo::samplegen::VariedFolder(60, 3)));
  }
  // The temporary directory, and the Roasts folder inside it, is removed when the fixture is
  // destroyed.
  QTemporaryDir m_dir;
  QString m_folder;
};

// The output is a caption line and then one row per file, so 60 files give 61 lines. A row has
// nine tab-separated fields: field 2 is the weight, field 5 the rate, field 6 the file name, and
// fields 7 and 8 are the words checked below.
TEST_F(CliList, CaptionThenOneLinePerRow) {
  const TRun run = List({m_folder});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  ASSERT_EQ(run.lines.size(), 61);
  EXPECT_EQ(run.lines.first(), "Kavrilo         | 60 profiles in Roasts");
  const QStringList mainWords = {"missing", "repaired", "playback", "-"};
  const QStringList stateWords = {"rate1", "rate2", "rate4", "-"};
  QSet<QString> seen;
  // mid(1) skips the caption line.
  for (const QString& line : run.lines.mid(1)) {
    SCOPED_TRACE(line.toStdString());
    const QStringList fields = line.split(u'\t');
    ASSERT_EQ(fields.size(), 9);
    EXPECT_TRUE(fields[2].endsWith("g"));
    EXPECT_TRUE(fields[6].endsWith(".json"));
    EXPECT_TRUE(mainWords.contains(fields[7]));
    EXPECT_TRUE(stateWords.contains(fields[8]));
    seen.insert(fields[7]);
    seen.insert(fields[8]);
    // Words and image positions agree with the file name's marker and the rate column.
    if (fields[6].contains("-KVP")) {
      EXPECT_EQ(fields[7], "playback");
    }
    // A rate of "1" maps to rate1, "2" to rate2, and any other value to rate4.
    EXPECT_EQ(fields[8], fields[5] == "1" ? "rate1" : (fields[5] == "2" ? "rate2" : "rate4"));
  }
  // The two word lists share "-", so 4 + 4 - 1 = 7 distinct words means that every word turns up
  // somewhere in the folder.
  EXPECT_EQ(seen.size(), 7);

  // Rows come in file-name order, as the window opens, whatever order the folder gives.
  QStringList names;
  // value(6) gives an empty name for a row with fewer fields, instead of failing.
  for (const QString& line : run.lines.mid(1)) names << line.split(u'\t').value(6);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(names, sorted);
}

TEST_F(CliList, SortWeightUnitAndThreshold) {
  const TRun byWeight = List({"--sort", "weight", "--descending", "--weight-unit", "oz", m_folder});
  ASSERT_EQ(byWeight.status, 0);
  // The first row is compared against INT_MAX, so it always passes. A "-" weight counts as 0, so
  // in descending order unweighed rows must come last.
  double previous = INT_MAX;
  for (const QString& line : byWeight.lines.mid(1)) {
    const QString weight = line.split(u'\t')[2];
    ASSERT_TRUE(weight.endsWith("oz") || weight == "-") << weight.toStdString();
    // chopped(2) strips the "oz" before the number is read.
    const double number = weight == "-" ? 0.0 : weight.chopped(2).toDouble();
    EXPECT_LE(number, previous);
    previous = number;
  }
  // Sorting by column number 2 must give exactly the same lines as sorting by the name weight.
  const TRun byNumber = List({"--sort", "2", "--descending", "--weight-unit", "oz", m_folder});
  EXPECT_EQ(byNumber.lines, byWeight.lines);

  // Counts the rows that end in "missing" followed by a rate word, at a given --ignore-data-secs
  // threshold.
  const auto missing = [&](const QString& seconds) {
    const TRun run = List({"--ignore-data-secs", seconds, m_folder});
    return static_cast<int>(std::count_if(run.lines.begin(), run.lines.end(), [](const QString& l) {
      return l.endsWith("\tmissing\trate1") || l.endsWith("\tmissing\trate2") ||
             l.endsWith("\tmissing\trate4");
    }));
  };
  // A threshold of 0 flags more rows than 10000 does, and at 10000 no row is flagged.
  EXPECT_GT(missing("0"), missing("10000"));
  EXPECT_EQ(missing("10000"), 0);
}

TEST_F(CliList, UnreadableFileFailsTheRunButNotTheList) {
  // The link points at a target that cannot be read as a profile. The run must still list the 60
  // good files, exit with 1 and name bad.json exactly once on standard error.
  ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(m_folder + "/bad.json").constData()), 0);
  const TRun run = List({m_folder});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.lines.size(), 61);
  EXPECT_EQ(run.err.count("bad.json"), 1) << run.err.toStdString();
}

// Usage errors exit with 2: no folder, sort column 7, an unknown sort name, unit or seconds value,
// and two folders. A folder that does not exist exits with 1.
TEST_F(CliList, Arguments) {
  EXPECT_EQ(List({}).status, 2);
  EXPECT_EQ(List({"--sort", "7", m_folder}).status, 2);
  EXPECT_EQ(List({"--sort", "colour", m_folder}).status, 2);
  EXPECT_EQ(List({"--weight-unit", "kg", m_folder}).status, 2);
  EXPECT_EQ(List({"--ignore-data-secs", "x", m_folder}).status, 2);
  EXPECT_EQ(List({m_folder, m_folder}).status, 2);
  EXPECT_EQ(List({m_dir.filePath("absent")}).status, 1);
}

TEST(CliListReal, EveryRecordingListsComplete) {
  const QDir real(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (!real.exists()) GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  const TRun run = List({"--sort", "filename", real.path()});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // QDir::Name order is expected to match --sort filename, so line i + 1 belongs to files[i].
  const QStringList files = real.entryList({"*.json"}, QDir::Files, QDir::Name);
  ASSERT_EQ(run.lines.size(), files.size() + 1);
  for (int i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const QStringList fields = run.lines[i + 1].split(u'\t');
    ASSERT_EQ(fields.size(), 9);
    EXPECT_FALSE(fields[0].isEmpty());
    // real-09 was never weighed.
    EXPECT_EQ(fields[2].endsWith("g"), files[i] != "real-09.json") << fields[2].toStdString();
    EXPECT_FALSE(fields[3].isEmpty());
    EXPECT_EQ(fields[5], "2");
    EXPECT_EQ(fields[6], files[i]);
    EXPECT_EQ(fields[8], "rate2");
  }
  // A tab inside a roast name is written as \t, so the columns stay in place.
  EXPECT_TRUE(run.lines.filter("real-14.json").first().contains("\\t"));
}

}  // namespace
