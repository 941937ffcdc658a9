// Copying, moving and trashing profile files on temporary folders: replace answers, cancels,
// failures with their reasons, and how the list and the path label follow what really
// happened. The trash is a temporary one (XDG_DATA_HOME).
#include "browser/profile_file_operations.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "browser/profile_list.h"
#include "browser/profile_list_edit_model.h"
#include "samplegen/samplegen.h"

namespace kavrilo::browser {
namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a comparison
// against the expected text fails visibly instead of matching an empty array.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Succeeds only when the file opens and every byte is written. WriteOnly truncates an existing
// file, so a second write fully replaces the old text.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Keeps the order of report.results, so a whole run can be checked against one expected vector
// with a single EXPECT_EQ.
std::vector<TFileOutcome> Outcomes(const TFileOperationReport& report) {
  std::vector<TFileOutcome> out;
  for (const TFileResult& r : report.results) out.push_back(r.outcome);
  return out;
}

// Each test gets a fresh temporary folder holding a source folder and a target folder.
// XDG_DATA_HOME is pointed inside it, so trashing never touches the real user trash.
class FileOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    // Both the value and whether the variable is set are saved, because an unset variable and an
    // empty one differ and TearDown must restore exactly the earlier state.
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // A data folder that does not exist yet: the operations must create it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_temp.filePath(QStringLiteral("data"))));
    // Only source and target are created here; the data folder is left missing on purpose.
    m_source = m_temp.filePath(QStringLiteral("source"));
    m_target = m_temp.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(m_source));
    ASSERT_TRUE(QDir().mkpath(m_target));
  }
  // Restores the environment so that later tests in the same process see the original trash
  // location.
  void TearDown() override {
    if (m_hadDataHome)
      qputenv("XDG_DATA_HOME", m_oldDataHome);
    else
      qunsetenv("XDG_DATA_HOME");
  }

  // Files a, b, c in the source folder, with the same names in the target folder when asked.
  QStringList ThreeFiles(bool inTargetToo) {
    // Source files hold "new <name>" and target files hold "old <name>", for example "new a.json"
    // and "old a.json". After an operation, the text alone shows which copy ended up where.
    QStringList paths;
    for (const char* name : {"a.json", "b.json", "c.json"}) {
      const QString path = QDir(m_source).filePath(QString::fromLatin1(name));
      EXPECT_TRUE(Write(path, QByteArray("new ") + name));
      if (inTargetToo)
        EXPECT_TRUE(
            Write(QDir(m_target).filePath(QString::fromLatin1(name)), QByteArray("old ") + name));
      paths.append(path);
    }
    return paths;
  }

  // Follows the freedesktop trash layout under the data folder: trashed files go in Trash/files
  // and their records go in Trash/info.
  QString TrashFolder() const { return m_temp.filePath(QStringLiteral("data/Trash/files")); }

  QTemporaryDir m_temp;
  QString m_source;
  QString m_target;
  QByteArray m_oldDataHome;
  bool m_hadDataHome = false;
};

// Each command and each way of answering the replace question, on three files whose names
// are all taken in the target folder.
TEST_F(FileOperationsTest, ReplaceAnswersDecideEachFile) {
  using A = TReplaceAnswer;
  using O = TFileOutcome;
  // The answers are handed out in order by the askReplace hook. asked is the expected number of
  // questions, and outcomes lists one entry per file in path order.
  const struct {
    const char* name;
    TReplacePolicy policy;
    bool withQuestion;
    std::vector<A> answers;
    std::vector<O> outcomes;
    int asked;
    bool cancelled;
  } cases[] = {
      {"yes, no, yes",
       TReplacePolicy::Ask,
       true,
       {A::Yes, A::No, A::Yes},
       {O::Done, O::Kept, O::Done},
       3,
       false},
      {"yes to all asks once",
       TReplacePolicy::Ask,
       true,
       {A::YesToAll},
       {O::Done, O::Done, O::Done},
       1,
       false},
      {"no, then cancel",
       TReplacePolicy::Ask,
       true,
       {A::No, A::Cancel},
       {O::Kept, O::NotStarted, O::NotStarted},
       2,
       true},
      {"cancel at once",
       TReplacePolicy::Ask,
       true,
       {A::Cancel},
       {O::NotStarted, O::NotStarted, O::NotStarted},
       1,
       true},
      {"nobody to ask keeps",
       TReplacePolicy::Ask,
       false,
       {},
       {O::Kept, O::Kept, O::Kept},
       0,
       false},
      {"always replaces", TReplacePolicy::Always, true, {}, {O::Done, O::Done, O::Done}, 0, false},
      {"never fails", TReplacePolicy::Never, true, {}, {O::Failed, O::Failed, O::Failed}, 0, false},
  };
  // Every case runs once as a copy and once as a move, since both commands must treat replace
  // answers the same way.
  for (TFileCommand command : {TFileCommand::Copy, TFileCommand::Move}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command == TFileCommand::Copy ? "copy: " : "move: ") + c.name);
      // Both folders are rebuilt on each pass, because the previous case may have moved sources
      // away or replaced targets.
      QDir(m_source).removeRecursively();
      QDir(m_target).removeRecursively();
      QDir().mkpath(m_source);
      QDir().mkpath(m_target);
      const QStringList paths = ThreeFiles(true);
      int asked = 0;
      TFileOperationHooks hooks;
      hooks.replace = c.policy;
      if (c.withQuestion)
        hooks.askReplace = [&](const QString& target) {
          EXPECT_TRUE(QFileInfo::exists(target));
          const std::size_t i = static_cast<std::size_t>(asked++);
          // For "yes to all asks once", the first call returns YesToAll and no further call may
          // come, so asked ends at 1 while all three files are Done.
          return i < c.answers.size() ? c.answers[i] : A::Cancel;
        };
      const TFileOperationReport report = command == TFileCommand::Copy
                                              ? CopyFiles(paths, m_target, hooks)
                                              : MoveFiles(paths, m_target, hooks);
      EXPECT_EQ(Outcomes(report), c.outcomes);
      EXPECT_EQ(asked, c.asked);
      EXPECT_EQ(report.cancelled, c.cancelled);
      // Every file is checked against its expected outcome, including the ones that were never
      // started.
      for (int i = 0; i < 3; ++i) {
        const QString name = QFileInfo(paths[i]).fileName();
        const QByteArray fresh = "new " + name.toLatin1();
        // In "no, then cancel", a.json is Kept and b.json and c.json are NotStarted. So the target
        // keeps "old …" for all three and every source keeps "new …".
        const bool done = c.outcomes[static_cast<std::size_t>(i)] == O::Done;
        // Nothing is ever lost: the new text is at the source or the target, the old text
        // is gone only when replaced.
        EXPECT_EQ(Contents(QDir(m_target).filePath(name)), done ? fresh : "old " + name.toLatin1())
            << name.toStdString();
        // A move removes the source only for a Done file; a copy always leaves it.
        const bool sourceStays = command == TFileCommand::Copy || !done;
        EXPECT_EQ(QFileInfo::exists(paths[i]), sourceStays) << name.toStdString();
        if (sourceStays) EXPECT_EQ(Contents(paths[i]), fresh);
      }
      // Kept files from a No answer are not problems, so a report only has problems when the run
      // was cancelled or the Never policy failed files.
      const bool anyProblem = c.cancelled || c.policy == TReplacePolicy::Never;
      EXPECT_EQ(report.Problems().has_value(), anyProblem);
    }
  }
}

// Three kinds of failure, each run as a copy and as a move. Each failed file must carry a
// non-empty reason and keep its source, and the report text must name the cause.
TEST_F(FileOperationsTest, FailuresKeepEveryFileAndSayWhy) {
  // A folder named b.json inside "occupied" means a file of that name cannot be placed there.
  const QString occupied = m_temp.filePath(QStringLiteral("occupied"));
  ASSERT_TRUE(
      QDir().mkpath(QDir(occupied).filePath(QStringLiteral("b.json"))));  // a folder takes the name
  // reasonPart is a piece of text the problem report must contain, such as the missing folder's
  // name or the clashing file name.
  const struct {
    const char* name;
    QString folder;
    bool removeA;  // a.json is gone before the operation
    std::vector<TFileOutcome> outcomes;
    const char* reasonPart;
  } cases[] = {
      {"missing source",
       m_target,
       true,
       {TFileOutcome::Failed, TFileOutcome::Done, TFileOutcome::Done},
       "does not exist"},
      {"target folder missing",
       m_temp.filePath(QStringLiteral("nowhere")),
       false,
       {TFileOutcome::Failed, TFileOutcome::Failed, TFileOutcome::Failed},
       "nowhere"},
      {"name taken by a folder",
       occupied,
       false,
       {TFileOutcome::Done, TFileOutcome::Failed, TFileOutcome::Done},
       "b.json"},
  };
  for (TFileCommand command : {TFileCommand::Copy, TFileCommand::Move}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command == TFileCommand::Copy ? "copy: " : "move: ") + c.name);
      QDir(m_source).removeRecursively();
      QDir(m_target).removeRecursively();
      QDir().mkpath(m_source);
      QDir().mkpath(m_target);
      // Removes the a.json and c.json placed in "occupied" by the previous pass. Without this,
      // later passes would meet replacements instead of a folder holding only the b.json
      // directory.
      for (const char* name : {"a.json", "c.json"})
        QFile::remove(QDir(occupied).filePath(QString::fromLatin1(name)));
      const QStringList paths = ThreeFiles(false);
      // a.json stays in the path list but is deleted from disk, giving a listed source that does
      // not exist.
      if (c.removeA) ASSERT_TRUE(QFile::remove(paths[0]));
      TFileOperationHooks hooks;
      // Any replace question gets a Yes, so a Failed outcome cannot come from a kept file.
      hooks.askReplace = [](const QString&) { return TReplaceAnswer::Yes; };
      const TFileOperationReport report = command == TFileCommand::Copy
                                              ? CopyFiles(paths, c.folder, hooks)
                                              : MoveFiles(paths, c.folder, hooks);
      EXPECT_EQ(Outcomes(report), c.outcomes);
      for (std::size_t i = 0; i < 3; ++i) {
        const TFileResult& r = report.results[i];
        if (r.outcome == TFileOutcome::Failed) {
          EXPECT_FALSE(r.reason.isEmpty());
          // The deleted a.json never existed during the operation, so the "source still there"
          // check is skipped for it.
          if (!(c.removeA && i == 0))
            EXPECT_TRUE(QFileInfo::exists(r.source)) << "a failed file was lost";
        } else {
          EXPECT_TRUE(QFileInfo(r.target).isFile());
        }
      }
      // The operation must not remove the folder that is in its way.
      EXPECT_TRUE(QFileInfo(QDir(occupied).filePath(QStringLiteral("b.json"))).isDir());
      const auto problems = report.Problems();
      ASSERT_TRUE(problems.has_value());
      EXPECT_TRUE(problems->text.contains(QLatin1String(c.reasonPart)))
          << problems->text.toStdString();
      // The caption depends on the command, so the same report type serves both copy and move.
      EXPECT_EQ(problems->caption,
                command == TFileCommand::Copy ? "Copy profiles" : "Move profiles");
    }
  }
}

// A replaced target is swapped for a complete new file, never written over: a reader that
// has the old file open still reads it whole.
TEST_F(FileOperationsTest, ReplacedTargetIsSwappedWhole) {
  // Checks that replacing a target swaps in a complete new file rather than writing over the old
  // one.
  for (TFileCommand command : {TFileCommand::Copy, TFileCommand::Move}) {
    SCOPED_TRACE(command == TFileCommand::Copy ? "copy" : "move");
    QDir(m_source).removeRecursively();
    QDir(m_target).removeRecursively();
    QDir().mkpath(m_source);
    QDir().mkpath(m_target);
    const QStringList paths = ThreeFiles(true);
    // The old target is opened before the operation and read only afterwards.
    QFile reader(QDir(m_target).filePath(QStringLiteral("a.json")));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    TFileOperationHooks hooks;
    hooks.replace = TReplacePolicy::Always;
    const TFileOperationReport report = command == TFileCommand::Copy
                                            ? CopyFiles(paths, m_target, hooks)
                                            : MoveFiles(paths, m_target, hooks);
    EXPECT_EQ(Outcomes(report), std::vector<TFileOutcome>(3, TFileOutcome::Done));
    // The path now shows the new text while the already-open handle still reads the old text
    // whole. On a POSIX file system this holds only when the old file is replaced by a rename
    // rather than truncated and rewritten.
    EXPECT_EQ(Contents(reader.fileName()), "new a.json");
    EXPECT_EQ(reader.readAll(), "old a.json");
    // Hidden files are counted too, so any temporary file left behind by the swap would raise the
    // count above 3.
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no leftovers
  }
}

// The target folder gets owner read and execute permission only, so creating files in it must
// fail.
TEST_F(FileOperationsTest, ReadOnlyTargetFolderFails) {
  const QStringList paths = ThreeFiles(false);
  ASSERT_TRUE(QFile::setPermissions(m_target, QFile::ReadOwner | QFile::ExeOwner));
  // Some users, such as root, can write into such a folder anyway. Write permission is restored
  // before skipping so that QTemporaryDir can still delete the folder.
  if (Write(QDir(m_target).filePath(QStringLiteral("probe")), "x")) {
    QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  // Empty hooks are passed here; the failures come from the permissions alone.
  for (TFileCommand command : {TFileCommand::Copy, TFileCommand::Move}) {
    const TFileOperationReport report = command == TFileCommand::Copy
                                            ? CopyFiles(paths, m_target, {})
                                            : MoveFiles(paths, m_target, {});
    EXPECT_EQ(Outcomes(report), std::vector<TFileOutcome>(3, TFileOutcome::Failed));
    // Nothing may be lost: every source survives both the failed copy and the failed move.
    for (const QString& path : paths) EXPECT_TRUE(QFileInfo::exists(path));
  }
  // Restores write permission so that the temporary folder can be removed.
  QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A rename cannot cross file systems, so a move there must copy each file and then delete its
// source.
TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenRemoves) {
  // /dev/shm is usually a separate in-memory file system on Linux. The test is skipped when the
  // folder cannot be made there or when it shares a device with the source.
  QTemporaryDir other(QStringLiteral("/dev/shm/kavrilo-XXXXXX"));
  if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(m_source).device())
    GTEST_SKIP() << "no second file system";
  const QStringList paths = ThreeFiles(false);
  const TFileOperationReport report = MoveFiles(paths, other.path(), {});
  EXPECT_EQ(Outcomes(report), std::vector<TFileOutcome>(3, TFileOutcome::Done));
  for (const QString& path : paths) {
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(Contents(QDir(other.path()).filePath(QFileInfo(path).fileName())),
              "new " + QFileInfo(path).fileName().toLatin1());
  }
}

// Copying or moving files into their own folder must not ask, change or report anything.
TEST_F(FileOperationsTest, OntoItselfIsNothingToDo) {
  const QStringList paths = ThreeFiles(false);
  int asked = 0;
  TFileOperationHooks hooks;
  // The comma expression counts the call and then returns Yes. asked must stay 0, because SameFile
  // is decided before any replace question.
  hooks.askReplace = [&](const QString&) { return ++asked, TReplaceAnswer::Yes; };
  // The same folder written another way.
  const QString sameFolder = m_source + QStringLiteral("/../source/");
  // Both reports are built before the loop, so the move runs on the same untouched files right
  // after the copy.
  for (const TFileOperationReport& report :
       {CopyFiles(paths, sameFolder, hooks), MoveFiles(paths, sameFolder, hooks)}) {
    EXPECT_EQ(Outcomes(report), std::vector<TFileOutcome>(3, TFileOutcome::SameFile));
    EXPECT_FALSE(report.Problems().has_value());
    EXPECT_FALSE(report.AnyDone());
  }
  EXPECT_EQ(asked, 0);
  for (const QString& path : paths)
    EXPECT_EQ(Contents(path), "new " + QFileInfo(path).fileName().toLatin1());
}

// Checks that cancelling through the progress hook stops the run between files.
TEST_F(FileOperationsTest, CancelInProgressLeavesTheRest) {
  const QStringList paths = ThreeFiles(false);
  std::vector<std::pair<int, int>> calls;
  TFileOperationHooks hooks;
  // The hook is called before each file with the number done so far and the total. Returning false
  // stops the run. The call (0,3) returns true, so a.json moves; (1,3) returns false, so b.json
  // and c.json are NotStarted.
  hooks.progress = [&](int done, int total) {
    calls.emplace_back(done, total);
    return done < 1;
  };
  const TFileOperationReport report = MoveFiles(paths, m_target, hooks);
  EXPECT_EQ(Outcomes(report),
            (std::vector<TFileOutcome>{TFileOutcome::Done, TFileOutcome::NotStarted,
                                       TFileOutcome::NotStarted}));
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
  EXPECT_TRUE(QFileInfo::exists(paths[1]));
  EXPECT_TRUE(QFileInfo::exists(paths[2]));
  ASSERT_TRUE(report.Problems().has_value());
  // The message counts the two files that were not started, and uses the verb for the command that
  // ran.
  EXPECT_TRUE(
      report.Problems()->text.contains(QLatin1String("cancelled; 2 profile(s) were not moved")));
}

// Trashed files are kept in the trash folder with their records, not deleted outright.
TEST_F(FileOperationsTest, TrashKeepsFilesRecoverable) {
  const QStringList paths = ThreeFiles(false);
  // b.json is removed beforehand, giving one failure between two successes.
  ASSERT_TRUE(QFile::remove(paths[1]));
  const TFileOperationReport report = TrashFiles(paths, {});
  EXPECT_EQ(Outcomes(report), (std::vector<TFileOutcome>{TFileOutcome::Done, TFileOutcome::Failed,
                                                         TFileOutcome::Done}));
  for (int i : {0, 2}) {
    const QString name = QFileInfo(paths[i]).fileName();
    EXPECT_FALSE(QFileInfo::exists(paths[i]));
    EXPECT_EQ(Contents(QDir(TrashFolder()).filePath(name)), "new " + name.toLatin1());
    // Each trashed file gets a matching .trashinfo record under info/, which is what lets a trash
    // tool restore it.
    EXPECT_TRUE(QFileInfo::exists(
        m_temp.filePath(QStringLiteral("data/Trash/info/") + name + ".trashinfo")));
    // The reported target is the file's place in the trash. Canonical paths are compared because
    // the temporary path may pass through symlinks.
    EXPECT_EQ(QFileInfo(report.results[static_cast<std::size_t>(i)].target).canonicalFilePath(),
              QFileInfo(QDir(TrashFolder()).filePath(name)).canonicalFilePath());
  }
  const auto problems = report.Problems();
  ASSERT_TRUE(problems.has_value());
  EXPECT_EQ(problems->caption, "Delete profiles");
  // The text starts with the failure count out of the total, then lists each failed name with its
  // reason.
  EXPECT_TRUE(problems->text.startsWith(
      QLatin1String("1 of 3 profile(s) could not be deleted:\nb.json: The file does not exist.")))
      << problems->text.toStdString();
}

// The list and the label follow the files: rows go only for files that are no longer there.
TEST_F(FileOperationsTest, ListAndLabelFollowWhatHappened) {
  // The sample files are renamed p0.json to p3.json so that rows can be found by name.
  std::vector<samplegen::TSampleFile> files = samplegen::VariedFolder(4, 3);
  for (std::size_t i = 0; i < files.size(); ++i)
    files[i].fileName = "p" + std::to_string(i) + ".json";
  ASSERT_TRUE(samplegen::WriteSampleFiles(QFile::encodeName(m_source).toStdString(), files));
  TProfileList list;
  // Fill returns the number of profiles read from the folder.
  ASSERT_EQ(list.Fill(m_source, settings::TUserSettings()), 4);
  // Sorting by file name gives a row order that does not depend on the folder listing order.
  list.SortBy(colFileName, false);
  // Looks up a profile's current row by its file name.
  auto rowOf = [&](const char* name) { return list.FindRow(QString::fromLatin1(name), false); };
  const QString p1 = QDir(m_source).filePath(QStringLiteral("p1.json"));
  const QString p2 = QDir(m_source).filePath(QStringLiteral("p2.json"));

  // Selection: paths in list order, whatever order the rows came in.
  TFileCommandTargets targets =
      FileCommandTargets(list, m_source, {rowOf("p2.json"), rowOf("p1.json")}, p1);
  // Rows were passed in, so the targets come from the selection rather than from the current file.
  EXPECT_TRUE(targets.fromSelection);
  // The paths follow list order, p1 before p2, even though p2's row was given first.
  EXPECT_EQ(targets.paths, (QStringList{p1, p2}));
  // A clash: p2 exists in the target and the user keeps it there.
  ASSERT_TRUE(Write(QDir(m_target).filePath(QStringLiteral("p2.json")), "theirs"));
  TFileOperationHooks hooks;
  hooks.askReplace = [](const QString&) { return TReplaceAnswer::No; };
  // p1 is moved, and p2 is Kept because the hook answers No.
  TFileOperationReport report = MoveFiles(targets.paths, m_target, hooks);
  // Only p1's row goes, because p2's file is still in the source folder.
  EXPECT_EQ(RowsToRemove(targets), (std::vector<int>{rowOf("p1.json")}));
  // The label follows a moved current file to its new place; a kept file leaves the label
  // unchanged.
  EXPECT_EQ(CurrentFileAfter(p1, report), QDir(m_target).filePath(QStringLiteral("p1.json")));
  EXPECT_EQ(CurrentFileAfter(p2, report), p2);

  // No selection: the current profile, with its row when it is in the list's folder.
  targets = FileCommandTargets(list, m_source, {}, p2);
  // With no selection, the current file is the only target.
  EXPECT_FALSE(targets.fromSelection);
  EXPECT_EQ(targets.paths, QStringList{p2});
  EXPECT_EQ(targets.rows, std::vector<int>{rowOf("p2.json")});
  // The current file lies outside the list's folder, so it is a target with row -1, meaning it has
  // no row in the list.
  targets = FileCommandTargets(list, m_target, {}, p2);
  EXPECT_EQ(targets.rows, std::vector<int>{-1});
  // With neither a selection nor a current file, there is nothing to act on.
  EXPECT_TRUE(FileCommandTargets(list, m_source, {}, QString()).Empty());

  // A trashed current file empties the label; one that failed leaves it.
  targets = FileCommandTargets(list, m_source, {}, p2);
  // The current file p2 is trashed successfully, so the label is cleared and its row is removed.
  report = TrashFiles(targets.paths, {});
  EXPECT_EQ(CurrentFileAfter(p2, report), QString());
  EXPECT_EQ(RowsToRemove(targets), std::vector<int>{rowOf("p2.json")});
  // Trashing the now-missing p2 again fails, and the label keeps p2 because the failed report did
  // not remove the file.
  report = TrashFiles(targets.paths, {});
  EXPECT_EQ(Outcomes(report), std::vector<TFileOutcome>{TFileOutcome::Failed});
  EXPECT_EQ(CurrentFileAfter(p2, report), p2);
}

// Tracing the cases: first 5 with 5 rows left gives 4, the last remaining row; 2 with 1 left gives
// 0; no rows left, or a negative first row, gives -1.
TEST(FileCommandRules, RowToSelectAfterDelete) {
  const struct {
    int first, left, expected;
  } cases[] = {{0, 5, 0}, {3, 5, 3}, {5, 5, 4}, {2, 1, 0}, {0, 0, -1}, {4, 0, -1}, {-1, 3, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " of " << c.left);
    EXPECT_EQ(RowToSelectAfterDelete(c.first, c.left), c.expected);
  }
}

// A selection count wins over the current file. With nothing selected, a non-empty current path
// counts as 1 and an empty one as 0.
TEST(FileCommandRules, DeleteQuestionCountsWhatIsDeleted) {
  const struct {
    int selected;
    const char* current;
    int count;
  } cases[] = {{3, "/f/a.json", 3}, {3, "", 3}, {0, "/f/a.json", 1}, {0, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " selected, current '" << c.current << "'");
    EXPECT_EQ(DeleteCount(c.selected, QString::fromLatin1(c.current)), c.count);
  }
  // The question text includes the count that was passed in.
  EXPECT_EQ(DeleteQuestion(3).text, "Are you sure you want to delete 3 selected profile(s)?");
  EXPECT_EQ(DeleteQuestion(3).caption, "Delete profiles");
  EXPECT_EQ(NoProfileSelectedMessage().caption, "No roasting profile(s) selected.");
}

// Checks that removing rows updates the model consistently and that the selection stays on the
// same profile.
TEST(ProfileListEditModel, RemovesRowsAndKeepsTheOthersSelected) {
  QTemporaryDir dir;
  ASSERT_TRUE(samplegen::WriteSampleFiles(QFile::encodeName(dir.path()).toStdString(),
                                          samplegen::VariedFolder(8, 5)));
  TProfileListEditModel model;
  // The tester checks every signal and row count the model emits, and Fatal stops the test at the
  // first inconsistency.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.Fill(dir.path(), settings::TUserSettings()), 8);
  QStringList names;
  // Names are recorded before removal so the expected remaining rows can be compared by text.
  for (int r = 0; r < 8; ++r) names.append(model.List().Row(r).Text(colFileName));
  QItemSelectionModel selection(&model);
  // Row 5 is selected to see whether the selection follows its profile after the removal.
  selection.select(model.index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The list is unsorted and has a duplicate 3 and the out-of-range values 42 and -1. Four rows
  // remaining shows that only rows 0, 2, 3 and 7 were removed, leaving old rows 1, 4, 5 and 6.
  model.RemoveProfileRows({7, 0, 2, 3, 3, 42, -1});
  ASSERT_EQ(model.rowCount(), 4);
  const QStringList expected{names[1], names[4], names[5], names[6]};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(model.index(r, colFileName).data().toString(), expected[r]);
  ASSERT_EQ(selection.selectedRows().size(), 1);
  // Three removed rows (0, 2 and 3) lay before old row 5, so it is now row 2.
  EXPECT_EQ(selection.selectedRows().front().row(), 2);
  // Removing every remaining row must empty the model.
  model.RemoveProfileRows({0, 1, 2, 3});
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace kavrilo::browser
