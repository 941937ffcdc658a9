// Importing from the recorder's folder: readable names, what counts as there already, names
// that are taken, junk beside the recordings, and the real recordings named as the recorder
// names them. Times are shown in UTC, set for this process before Qt reads the zone.
#include "browser/profile_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

namespace kavrilo::browser {
namespace {

// The lambda runs during static initialization of this file. setenv with overwrite 1 replaces any
// TZ the runner set, and tzset makes the C library take it up, so expected names and the file time
// set below read as UTC. The flag only records that the lambda ran; SetUp asserts it.
const bool kUtc = [] {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  return true;
}();

// A file that cannot be opened gives an empty array, so a comparison with expected bytes fails
// instead of stopping the test. An empty file and an unreadable one look the same here.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT in a void helper returns from the helper only; the calling test carries on
// without the file.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// The target is stored exactly as given, so a bare recording id as target resolves against the
// folder the link sits in. symlink fails if the link path already exists.
void Link(const QString& target, const QString& path) {
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
            0);
}

// Every name in the folder, hidden ones included, so a leftover temporary file shows.
QStringList Names(const QString& folder) {
  // Hidden and System add dot files and, on Unix, FIFOs, sockets and device files. Sorting by name
  // lets the result be compared with a sorted list.
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Names are capped at kImportNameMaxBytes of UTF-8, so the title gets whatever is left after the
// date, any copy suffix and ".json". With copy 12, " (12)" takes 5 bytes, leaving 120 − 16 − 5 − 5
// = 94 x's. 淺 is 3 bytes, so 99 bytes hold 33 of them, and the 95 left beside " (2)" hold 31.
TEST(ImportFileName, DateTitleCopyAndLength) {
  const QDateTime start(QDate(2020, 9, 20), QTime(17, 22, 20));
  const QString x99(99, u'x');
  const QString cjk = QString::fromUtf8("淺");
  const QString accent = QString::fromUtf8("e\xCC\x81");  // e and a combining acute accent
  struct TCase {
    QString title;
    int copy;
    QString expected;
  };
  // Leading and trailing whitespace is trimmed, while a backspace or tab inside the title becomes
  // _, as do slashes, backslashes and : * ? " < > |. Dots are kept, so the path case stays a
  // single name. Copy 1 adds no suffix. The accented case keeps 31 letter-and-accent pairs (93
  // bytes) though one more bare e would fit in 95, so a cut never parts a letter from its accent.
  const TCase cases[] = {
      {"Kenya AA", 1, "2020-09-20 1722 Kenya AA.json"},
      {"  Kenya AA\n", 1, "2020-09-20 1722 Kenya AA.json"},
      {"Kenya AA", 2, "2020-09-20 1722 Kenya AA (2).json"},
      {"", 1, "2020-09-20 1722.json"},
      {"", 3, "2020-09-20 1722 (3).json"},
      {"a/b\\c:d*e?f\"g<h>i|j", 1, "2020-09-20 1722 a_b_c_d_e_f_g_h_i_j.json"},
      {QString::fromUtf8("\b(淺中)桃\t可可"), 1,
       QString::fromUtf8("2020-09-20 1722 _(淺中)桃_可可.json")},
      {"../../etc/passwd", 1, "2020-09-20 1722 .._.._etc_passwd.json"},
      // 120 bytes at most: 16 for the date and a blank, 5 for ".json", the title the rest.
      {QString(200, u'x'), 1, "2020-09-20 1722 " + x99 + ".json"},
      {QString(200, u'x'), 12, "2020-09-20 1722 " + QString(94, u'x') + " (12).json"},
      {cjk.repeated(50), 1, "2020-09-20 1722 " + cjk.repeated(33) + ".json"},
      {cjk.repeated(50), 2, "2020-09-20 1722 " + cjk.repeated(31) + " (2).json"},
      {accent.repeated(50), 2, "2020-09-20 1722 " + accent.repeated(31) + " (2).json"},
      {QString(98, u'x') + " yz", 1, "2020-09-20 1722 " + QString(98, u'x') + ".json"},
  };
  // The last case cuts at 99 bytes, leaving 98 x's and a blank; the trailing blank is dropped too.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const QString name = ImportFileName(start, c.title, c.copy);
    EXPECT_EQ(name, c.expected);
    // The bound is on UTF-8 bytes, not on QChar count, which is why the CJK and accented cases
    // give fewer characters.
    EXPECT_LE(name.toUtf8().size(), kImportNameMaxBytes);
  }
}

// A small profile: what the import reads of a roast.
QByteArray Profile(const QByteArray& fields) {
  // The fields are spliced in as raw JSON text, so callers supply their own quoting and commas.
  // Two calls with the same fields give identical bytes, which the "plain" case relies on.
  return "{\"sampleRate\": 2, " + fields + "}\n";
}

// Each test gets a fresh temporary folder holding an empty recorder folder as the import's source
// and an empty profiles folder as its destination. QTemporaryDir deletes both when the fixture is
// destroyed.
class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kUtc);
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("recorder"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("profiles"));
  }
  // With no name the path ends in a slash and names the folder itself, which is what
  // ImportRecordings is given.
  QString Source(const QString& name = {}) const { return m_dir.filePath("recorder/" + name); }
  QString Dest(const QString& name = {}) const { return m_dir.filePath("profiles/" + name); }

  QTemporaryDir m_dir;
};

// The recorder folder holds 18 entries. Twelve recordings are imported. The link "latest" repeats
// one imported earlier in the same run. Five are junk: a picture, an ini file, a cut-off
// recording, a JSON array and a link to a device.
TEST_F(Import, RealRecordingsNamedByIdAmongJunkTwice) {
  const QString real = QStringLiteral(KAVRILO_REAL_FIXTURES);
  // GTEST_SKIP returns from the test, so nothing below runs without the real recordings.
  if (!QDir(real).exists())
    GTEST_SKIP() << "real recordings not found at " << KAVRILO_REAL_FIXTURES;
  struct TRecording {
    const char* fixture;
    const char* id;  // the recorder's name for it
    const char* name;
  };
  const TRecording recordings[] = {
      {"real-01.json", "9602bad9-333d-4517-a0b8-ed4ba069eb93",
       "2020-09-20 1722 #18 Eithopian DP Shakios Korommii with sm new DP mix.json"},
      {"real-02.json", "A6CkZGdpoZ0NoSXoiC4NF",
       "2021-01-23 0108 #45 Kenya Rao's with little to no fan. still crashed 40s after FC.json"},
      {"real-03.json", "3MhG8ok8hLPEeLL3XiRe_",
       "2020-07-23 1843 Airflow Only with new Aillio Roast Exhaust Sensor.json"},
      {"real-04.json", "jnygDWoTZeorR9n6poBy", "2021-01-21 2313 Peru Union y Fe Medium Roast.json"},
      {"real-05.json", "zl9ZdStWgBkMIm5TrsOR", "2019-10-29 1758 Roast 49.json"},
      {"real-06.json", "a455d0a0-23a7-4425-9ce5-950fd97e238e",
       "2020-07-29 0049 2nd Ethopia Extended Dev.json"},
      {"real-07.json", "8NwdAgzVrXDF3_9lXvYWd", "2020-08-11 1840 Timoteos fAST.json"},
      {"real-08.json", "127d7016-b470-41dc-af3d-292ea3ef8f94",
       "2020-10-04 2352 #22 Ethiopia Gengi Challa DP.json"},
      // No roast name: the roast's number.
      {"real-09.json", "qVSkJ4jwtkZ8yrWpOXSsJ", "2025-11-12 1305 Roast 6120.json"},
      {"real-11.json", "feg8oM5U2eIsqfETEfxVM", "2022-10-31 1353 (淺中)畢洛雅.json"},
      // A backspace before the name, a tab inside it.
      {"real-13.json", "ypGUnE8hBEK5mTAJZC7wS", "2022-04-07 1223 _(淺中)桃可可.json"},
      {"real-14.json", "im-6rXNWpE5oyYZMB__VZ", "2023-02-08 1412 花蝶•罕貝拉_淺.json"},
  };
  QStringList expectedNames;
  for (const TRecording& r : recordings) {
    // Copies carry the recorder's id and no extension, so the import has to tell profiles apart by
    // content rather than by file name.
    ASSERT_TRUE(QFile::copy(real + u'/' + r.fixture, Source(r.id)));
    expectedNames << QString::fromUtf8(r.name);
  }
  Write(Source("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  Write(Source("Recorder.ini"), "[General]\nunits=metric\n");
  // Only the first 4000 bytes of a real recording, which the test expects to be reported as no
  // roast profile.
  Write(Source("broken"), ReadAll(real + "/real-05.json").left(4000));
  Write(Source("list"), "[2, 4]");
  Link("A6CkZGdpoZ0NoSXoiC4NF", Source("latest"));  // the same roast once more
  Link("/dev/zero", Source("zero"));                // a link onto a device is never opened

  const TImportReport first = ImportRecordings(Source(), Dest());
  ASSERT_TRUE(first.folderProblem.isEmpty()) << first.folderProblem.toStdString();
  // 12 + 1 + 5 = 18, one result per entry in the recorder folder.
  EXPECT_EQ(first.Summary(), "12 imported, 1 already there, 5 not roast profiles");
  EXPECT_TRUE(first.Ok());
  const profile::TUserMessage message = first.Message();
  EXPECT_EQ(message.text, "12 imported, 1 already there, 5 not roast profiles");
  EXPECT_EQ(message.caption, "Import recordings");
  EXPECT_EQ(message.icon, profile::TUserMessage::Icon::Information);
  // Names() is sorted, so the expected list is sorted before comparing. Equality also shows no
  // temporary or extra file was left in the destination.
  expectedNames.sort();
  EXPECT_EQ(Names(Dest()), expectedNames);
  for (const TRecording& r : recordings) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(ReadAll(Dest(QString::fromUtf8(r.name))), ReadAll(real + u'/' + r.fixture))
        << "a copied recording keeps every byte";
  }
  // Links are reported under their own name, so "latest" and the copy of real-02 each get a
  // result.
  for (const TImportResult& r : first.results) {
    const QString name = QFileInfo(r.source).fileName();
    SCOPED_TRACE(name.toStdString());
    if (name == "latest") {
      EXPECT_EQ(r.outcome, TImportOutcome::AlreadyThere);
      // The link's result points at the name real-02 was given earlier in this same run. Files
      // written moments before already count as there.
      EXPECT_EQ(QFileInfo(r.target).fileName(), QString::fromUtf8(recordings[1].name));
    } else if (QStringList{"photo.jpg", "Recorder.ini", "broken", "list", "zero"}.contains(name)) {
      EXPECT_EQ(r.outcome, TImportOutcome::NotAProfile);
    } else {
      EXPECT_EQ(r.outcome, TImportOutcome::Imported);
    }
  }

  // A second run over the same folders: the twelve recordings and the link are all already there,
  // and the destination's names do not change.
  const TImportReport second = ImportRecordings(Source(), Dest());
  EXPECT_EQ(second.Summary(), "0 imported, 13 already there, 5 not roast profiles");
  EXPECT_EQ(Names(Dest()), expectedNames);
}

// A match is reported against the existing file's own name (kenya.json, peru.json, plain.json),
// not a name made from the incoming date and title.
TEST_F(Import, KnowsWhatIsThereAndNeverTakesAName) {
  // There already: the same uid in a rewritten file, the same guid, the same bytes.
  Write(Dest("kenya.json"), Profile(R"("uid": "K1", "roastName": "Kenya", "rating": 4)"));
  // The guid G2 matches even though this uid, P-old, differs from the incoming P-new.
  Write(Dest("peru.json"), Profile(R"("uid": "P-old", "guid": "G2", "roastName": "Peru")"));
  const QByteArray plain = Profile(R"("roastName": "Plain", "dateTime": 1600622540630)");
  Write(Dest("plain.json"), plain);
  // 1600622540630 ms after the epoch, in UTC, is 2020-09-20 17:22, the minute every dated name
  // below starts with.
  Write(Source("k1"), Profile(R"("uid": "K1", "roastName": "Kenya", "dateTime": 1600622540630)"));
  Write(Source("g2"), Profile(R"("uid": "P-new", "guid": "G2", "roastName": "Peru")"));
  Write(Source("plain"), plain);
  // New: the name is held by a link to a file elsewhere and by a picture, so the third is
  // free. Two roasts with the same name and minute both arrive.
  Write(m_dir.filePath("elsewhere.json"), "not to be touched");
  // A link pointing outside the destination still occupies its name; the import neither writes
  // through it nor replaces it.
  Link(m_dir.filePath("elsewhere.json"), Dest("2020-09-20 1722 Yirga.json"));
  Write(Dest("2020-09-20 1722 Yirga (2).json"), "\x89PNG picture");
  Write(Source("y1"), Profile(R"("uid": "Y1", "roastName": "Yirga", "dateTime": 1600622540630)"));
  // This is 14370 ms after y1's time, the same minute, so both Yirga roasts want the same name;
  // they take (3) and (4) in order.
  Write(Source("y2"), Profile(R"("uid": "Y2", "roastName": "Yirga", "dateTime": 1600622555000)"));
  // No name: the number; neither: the time alone; no date: when the file was written.
  Write(Source("n"), Profile(R"("uid": "N", "roastNumber": "7", "dateTime": 1600622540630)"));
  Write(Source("t"), Profile(R"("uid": "T", "roastName": " ", "dateTime": 1600622540630)"));
  // No dateTime key, so the name has to come from the file's modification time set below.
  Write(Source("d"), Profile(R"("uid": "D", "roastName": "Undated")"));
  // QFile::setFileTime needs an open file, hence the ReadWrite open before setting 06:05 UTC on 29
  // February 2024.
  QFile undated(Source("d"));
  ASSERT_TRUE(undated.open(QIODevice::ReadWrite));
  ASSERT_TRUE(undated.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(6, 5), QTimeZone::utc()),
                                  QFileDevice::FileModificationTime));
  undated.close();

  const TImportReport report = ImportRecordings(Source(), Dest());
  // Eight results: d, n, t, y1 and y2 are new; g2, k1 and plain match.
  EXPECT_EQ(report.Summary(), "5 imported, 3 already there, 0 not roast profiles");
  // The expected list is in source-name order, each source paired with the destination file it
  // matched or was written to.
  QStringList outcomes;
  for (const TImportResult& r : report.results)
    outcomes << QFileInfo(r.source).fileName() + " " + QFileInfo(r.target).fileName();
  EXPECT_EQ(
      outcomes,
      QStringList({"d 2024-02-29 0605 Undated.json", "g2 peru.json", "k1 kenya.json",
                   "n 2020-09-20 1722 Roast 7.json", "plain plain.json", "t 2020-09-20 1722.json",
                   "y1 2020-09-20 1722 Yirga (3).json", "y2 2020-09-20 1722 Yirga (4).json"}));
  // The file behind the link keeps its text, the link stays a link and the picture keeps its
  // bytes.
  EXPECT_EQ(ReadAll(m_dir.filePath("elsewhere.json")), "not to be touched");
  EXPECT_TRUE(QFileInfo(Dest("2020-09-20 1722 Yirga.json")).isSymLink());
  EXPECT_EQ(ReadAll(Dest("2020-09-20 1722 Yirga (2).json")), "\x89PNG picture");
  EXPECT_EQ(ReadAll(Dest("2020-09-20 1722 Yirga (4).json")), ReadAll(Source("y2")));
}

// The hook receives the count done before each file, and returning false stops the import. At done
// 0 and 1 it returns true, so a and b are imported. At done 2 it returns false, leaving c, d and e
// NotStarted.
TEST_F(Import, CancelLeavesTheRestAndSaysSo) {
  for (const char* id : {"a", "b", "c", "d", "e"})
    Write(Source(id), Profile(QByteArray(R"("uid": ")") + id + R"(", "roastName": ")" + id +
                              R"(", "dateTime": 1600622540630)"));
  profile::TFileOperationHooks hooks;
  std::vector<int> seen;
  hooks.progress = [&](int done, int total) {
    // total counts all five files on every call, including those never reached.
    EXPECT_EQ(total, 5);
    seen.push_back(done);
    return done < 2;
  };
  const TImportReport report = ImportRecordings(Source(), Dest(), hooks);
  // No call follows the one that said stop.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.Count(TImportOutcome::NotStarted), 3);
  EXPECT_EQ(Names(Dest()), QStringList({"2020-09-20 1722 a.json", "2020-09-20 1722 b.json"}));
  const profile::TUserMessage message = report.Message();
  // The message keeps the usual summary, adds the count of files not looked at, and carries a
  // Warning icon instead of Information.
  EXPECT_EQ(message.text,
            "2 imported, 0 already there, 0 not roast profiles\n\n"
            "The import was cancelled; 3 file(s) were not looked at.");
  EXPECT_EQ(message.icon, profile::TUserMessage::Icon::Warning);
}

TEST_F(Import, FolderProblemsAndFilesThatCannotBeRead) {
  // A source folder that does not exist is a folder problem naming the quoted path, shown with an
  // Error icon, and Ok() is false.
  const TImportReport absent = ImportRecordings(m_dir.filePath("none"), Dest());
  EXPECT_EQ(absent.folderProblem, "\"" + m_dir.filePath("none") + "\" does not exist.");
  EXPECT_EQ(absent.Message().icon, profile::TUserMessage::Icon::Error);
  EXPECT_FALSE(absent.Ok());
  Write(m_dir.filePath("file"), "x");
  // A destination that is a regular file is a folder problem too; only its presence is checked,
  // not its text.
  EXPECT_FALSE(ImportRecordings(Source(), m_dir.filePath("file")).folderProblem.isEmpty());

  // Mode 0 stops neither reads nor writes for root, so the failure below would not occur. The
  // folder checks above have already run before this skip.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads and writes whatever the modes say";
  Write(Source("locked"), Profile(R"("uid": "L")"));
  Write(Source("open"), Profile(R"("uid": "O", "dateTime": 1600622540630)"));
  // Mode 0 makes "locked" unreadable to this user. It is counted as Failed and named in the
  // message, while "open" is still imported.
  ASSERT_EQ(::chmod(QFile::encodeName(Source("locked")).constData(), 0), 0);
  const TImportReport report = ImportRecordings(Source(), Dest());
  EXPECT_FALSE(report.Ok());
  EXPECT_EQ(report.Count(TImportOutcome::Failed), 1);
  EXPECT_EQ(report.Count(TImportOutcome::Imported), 1);
  EXPECT_TRUE(report.Message().text.contains("1 file(s) could not be imported:\n\"" +
                                             Source("locked") + "\" cannot be read"))
      << report.Message().text.toStdString();
}

}  // namespace
}  // namespace kavrilo::browser
