// Reading and replacing files whatever a path names. Pipes, links and sparse files are made
// in a temporary folder; no system device is touched.
#include "profile/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace kavrilo::files {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a fresh folder under /tmp and removes it, with everything in it,
// afterwards; Path builds names inside that folder.
class FileAccess : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/kavrilo-files-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name of the
    // folder it made.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  // remove_all deletes links themselves, not what they point at, so the link to /proc/self/mem
  // removes nothing outside the folder.
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

  static void Write(const std::string& path, const std::string& text) {
    // A temporary stream: the text is written and the file closed at the end of this statement,
    // before the caller continues.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads every byte up to end of file, with no newline conversion.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static struct stat Stat(const std::string& path) {
    struct stat info {};
    // lstat reports on the name itself, so a link gives its own mode and inode, not those of its
    // target.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
  }
  // Names in the folder that a failed or finished write could leave behind.
  std::vector<std::string> Leftovers(const fs::path& folder) const {
    // Only names beginning with a dot are collected. Every name the tests create starts with a
    // letter, so any entry found here was made by the code under test.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().front() == '.') names.push_back(entry.path());
    return names;
  }

  // Set in SetUp. The table-driven tests remove and recreate it between cases, so each case starts
  // from an empty folder.
  fs::path m_dir;
};

// ---- reading ----------------------------------------------------------------------------

struct TReadCase {
  const char* name;
  std::function<std::string(FileAccess&)> make;  // returns the path to read
  // The problem ReadRegularFile must report; None means the read succeeds and the buffer holds the
  // small JSON text.
  TReadProblem problem;
  const char* words;  // part of the message
};

// Each case builds its path in an empty folder. A failure must name both the problem and the given
// path, and a success must yield the exact text.
TEST_F(FileAccess, ReadsOnlyRegularFilesWithinTheLimit) {
  const TReadCase cases[] = {
      {"RegularFile",
       [](FileAccess& t) {
         Write(t.Path("a.json"), "{\"a\":1}");
         return t.Path("a.json");
       },
       TReadProblem::None, ""},
      {"LinkToRegularFile",
       [](FileAccess& t) {
         Write(t.Path("a.json"), "{\"a\":1}");
         EXPECT_EQ(::symlink("a.json", t.Path("l.json").c_str()), 0);
         return t.Path("l.json");
       },
       TReadProblem::None, ""},
      {"Missing", [](FileAccess& t) { return t.Path("none.json"); }, TReadProblem::Missing,
       "does not exist"},
      {"DanglingLink",
       [](FileAccess& t) {
         EXPECT_EQ(::symlink("gone.json", t.Path("l.json").c_str()), 0);
         return t.Path("l.json");
       },
       TReadProblem::Missing, "does not exist"},
      {"Folder",
       [](FileAccess& t) {
         fs::create_directory(t.Path("d.json"));
         return t.Path("d.json");
       },
       TReadProblem::Folder, "is a folder"},
      {"LinkToFolder",
       [](FileAccess& t) {
         fs::create_directory(t.Path("d"));
         EXPECT_EQ(::symlink("d", t.Path("l.json").c_str()), 0);
         return t.Path("l.json");
       },
       TReadProblem::Folder, "is a folder"},
      // Opening a pipe for reading would wait for a writer: these must return at once.
      {"Pipe",
       [](FileAccess& t) {
         EXPECT_EQ(::mkfifo(t.Path("p.json").c_str(), 0644), 0);
         return t.Path("p.json");
       },
       TReadProblem::NotAFile, "is not a file"},
      {"LinkToPipe",
       [](FileAccess& t) {
         EXPECT_EQ(::mkfifo(t.Path("p").c_str(), 0644), 0);
         EXPECT_EQ(::symlink("p", t.Path("x.json").c_str()), 0);
         return t.Path("x.json");
       },
       TReadProblem::NotAFile, "is not a file"},
      // Sparse: the size is there, the disk blocks are not.
      {"SparseBeyondTheLimit",
       [](FileAccess& t) {
         Write(t.Path("big.json"), "{");
         // One byte past kMaxReadSize is the smallest size that must be refused.
         fs::resize_file(t.Path("big.json"), kMaxReadSize + 1);
         return t.Path("big.json");
       },
       TReadProblem::TooLarge, "too large"},
      {"LinkToSparseBeyondTheLimit",
       [](FileAccess& t) {
         Write(t.Path("big"), "{");
         // 3 << 30 is three gibibytes, more than a signed 32-bit count can hold, reached here
         // through a link.
         fs::resize_file(t.Path("big"), std::uintmax_t{3} << 30);
         EXPECT_EQ(::symlink("big", t.Path("l.json").c_str()), 0);
         return t.Path("l.json");
       },
       TReadProblem::TooLarge, "too large"},
      // Reading this one fails with an input/output error, whoever runs the test.
      {"ReadFails",
       [](FileAccess& t) {
         // The link keeps a .json name inside the folder, so the message is checked for the link's
         // path and not for /proc/self/mem.
         EXPECT_EQ(::symlink("/proc/self/mem", t.Path("mem.json").c_str()), 0);
         return t.Path("mem.json");
       },
       TReadProblem::Unreadable, "cannot be read"},
  };
  // One buffer serves every case, so a failed read must empty it even when an earlier case filled
  // it.
  TFileBuffer buffer;
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    // make runs only after the folder is recreated, so no file from an earlier case can satisfy
    // this one.
    const std::string path = c.make(*this);
    const TReadResult read = ReadRegularFile(path, buffer);
    EXPECT_EQ(read.problem, c.problem);
    if (c.problem == TReadProblem::None) {
      EXPECT_TRUE(read.message.empty());
      EXPECT_EQ(buffer.View(), "{\"a\":1}");
    } else {
      EXPECT_NE(read.message.find(c.words), std::string::npos) << read.message;
      // The message must name the path as passed, which for the link cases is the link and not its
      // target.
      EXPECT_NE(read.message.find(path), std::string::npos) << read.message;
      EXPECT_TRUE(buffer.View().empty());
    }
  }
}

TEST_F(FileAccess, TheReadItselfIsBounded) {
  // Files of /proc tell no size: only the read can find out they hold more than allowed.
  TFileBuffer buffer;
  // A 16-byte limit applies to what is actually read, so the status file must be refused even
  // though its reported size says nothing, and the buffer must stay empty.
  const TReadResult read = ReadRegularFile("/proc/self/status", buffer, 16);
  EXPECT_EQ(read.problem, TReadProblem::TooLarge);
  EXPECT_TRUE(buffer.View().empty());
  EXPECT_TRUE(ReadRegularFile("/proc/self/status", buffer).Ok());
  EXPECT_GT(buffer.View().size(), 16u);

  Write(Path("ten"), "0123456789");
  // The limit is inclusive: a 10-byte file passes a limit of 10 and fails a limit of 9.
  EXPECT_TRUE(ReadRegularFile(Path("ten"), buffer, 10).Ok());
  EXPECT_EQ(buffer.View(), "0123456789");
  EXPECT_EQ(ReadRegularFile(Path("ten"), buffer, 9).problem, TReadProblem::TooLarge);
}

// ---- writing ----------------------------------------------------------------------------

TEST_F(FileAccess, ReplacesARegularFileThroughANewFileAndKeepsItsMode) {
  const std::string target = Path("a.json");
  Write(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The inode is taken before the write, while the old file still holds it.
  const ino_t before = Stat(target).st_ino;
  ASSERT_TRUE(WriteFileReplacing(target, "new text").Ok());
  EXPECT_EQ(Read(target), "new text");
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);
  // A write in place would keep the inode: a reader holding the old file keeps it whole.
  EXPECT_NE(Stat(target).st_ino, before);
  EXPECT_TRUE(Leftovers(m_dir).empty());

  const std::string fresh = Path("new.json");
  // With mask 022 a new file is expected to get 0644, the mode 0666 gives under that mask; the
  // earlier mask is restored right after.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileReplacing(fresh, "x").Ok());
  ::umask(mask);
  EXPECT_EQ(Stat(fresh).st_mode & 07777, 0644u);
}

TEST_F(FileAccess, FollowsLinksAndReplacesTheTargetInItsOwnFolder) {
  fs::create_directory(Path("store"));
  fs::create_directory(Path("view"));
  Write(Path("store/real.json"), "old");
  // view/link.json points up one folder into store, and chain.json points at that link, so the
  // second write passes through two links.
  ASSERT_EQ(::symlink("../store/real.json", Path("view/link.json").c_str()), 0);
  ASSERT_EQ(::symlink("view/link.json", Path("chain.json").c_str()), 0);
  for (const char* through : {"view/link.json", "chain.json"}) {
    SCOPED_TRACE(through);
    // Taken while the old file exists, so the new one cannot reuse its number.
    const ino_t before = Stat(Path("store/real.json")).st_ino;
    const std::string text = std::string("via ") + through;
    ASSERT_TRUE(WriteFileReplacing(Path(through), text).Ok());
    // Both links must still be links after the write, so only the file at the end of the chain was
    // replaced.
    EXPECT_TRUE(S_ISLNK(Stat(Path("view/link.json")).st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(Path("chain.json")).st_mode));
    EXPECT_EQ(Read(Path("store/real.json")), text);
    // A new inode in store shows the replacement happened in the target's own folder, not beside
    // the link.
    EXPECT_NE(Stat(Path("store/real.json")).st_ino, before);
    // Leftovers are checked in both the link's folder and the target's folder, since a temporary
    // file could have been made in either.
    EXPECT_TRUE(Leftovers(Path("view")).empty());
    EXPECT_TRUE(Leftovers(Path("store")).empty());
  }

  // A link to a file not made yet makes it where the link points.
  ASSERT_EQ(::symlink("store/later.json", Path("later.json").c_str()), 0);
  ASSERT_TRUE(WriteFileReplacing(Path("later.json"), "made").Ok());
  EXPECT_TRUE(S_ISLNK(Stat(Path("later.json")).st_mode));
  EXPECT_EQ(Read(Path("store/later.json")), "made");
}

// A pipe is written into, not replaced by a new file, both when named directly and through a link;
// afterwards the name is still a pipe.
TEST_F(FileAccess, WritesThroughAPipeAndNeverReplacesIt) {
  const std::string pipe = Path("p.json");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::symlink("p.json", Path("l.json").c_str()), 0);
  for (const std::string& target : {pipe, Path("l.json")}) {
    SCOPED_TRACE(target);
    // A reader is there before the write, and the text fits the pipe's buffer.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WriteFileReplacing(target, "through").Ok());
    char got[32] = {};
    // 7 is the length of "through". The zero-filled array keeps got a terminated string for
    // EXPECT_STREQ.
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(reader);
    EXPECT_TRUE(S_ISFIFO(Stat(pipe).st_mode));
  }
  // Without a reader the write fails at once instead of waiting for one.
  const TWriteResult lonely = WriteFileReplacing(pipe, "nobody");
  EXPECT_FALSE(lonely.Ok());
  // The message must say why the write failed, not just that it did.
  EXPECT_NE(lonely.message.find("no program reads from it"), std::string::npos) << lonely.message;
  EXPECT_TRUE(S_ISFIFO(Stat(pipe).st_mode));
  EXPECT_TRUE(Leftovers(m_dir).empty());
}

// Like TReadCase, but every case must fail, so only the expected words of the message are kept.
struct TRefusal {
  const char* name;
  std::function<std::string(FileAccess&)> make;
  const char* words;
};

// Each case must fail with a message holding both the expected words and the path as given. No
// hidden temporary file may remain, and a read-only file must keep its text.
TEST_F(FileAccess, RefusesWhatCannotBeReplaced) {
  const TRefusal cases[] = {
      {"ReadOnlyFile",
       [](FileAccess& t) {
         Write(t.Path("ro.json"), "keep");
         EXPECT_EQ(::chmod(t.Path("ro.json").c_str(), 0444), 0);
         return t.Path("ro.json");
       },
       "read-only"},
      {"LinkToReadOnlyFile",
       [](FileAccess& t) {
         Write(t.Path("ro.json"), "keep");
         EXPECT_EQ(::chmod(t.Path("ro.json").c_str(), 0444), 0);
         EXPECT_EQ(::symlink("ro.json", t.Path("l.json").c_str()), 0);
         return t.Path("l.json");
       },
       "read-only"},
      {"Folder",
       [](FileAccess& t) {
         fs::create_directory(t.Path("d.json"));
         return t.Path("d.json");
       },
       "is a folder"},
      {"MissingFolder", [](FileAccess& t) { return t.Path("no/x.json"); },
       "No such file or directory"},
      {"LinkLoop",
       [](FileAccess& t) {
         EXPECT_EQ(::symlink("b.json", t.Path("a.json").c_str()), 0);
         EXPECT_EQ(::symlink("a.json", t.Path("b.json").c_str()), 0);
         return t.Path("a.json");
       },
       "Too many levels of symbolic links"},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    const std::string path = c.make(*this);
    const TWriteResult written = WriteFileReplacing(path, "new");
    EXPECT_FALSE(written.Ok());
    EXPECT_NE(written.message.find(c.words), std::string::npos) << written.message;
    EXPECT_NE(written.message.find(path), std::string::npos) << written.message;
    // ro.json exists only in the two read-only cases, where its text must survive the refused
    // write.
    if (fs::exists(Path("ro.json"))) {
      EXPECT_EQ(Read(Path("ro.json")), "keep");
    }
    EXPECT_TRUE(Leftovers(m_dir).empty());
  }
}

// ---- new files ------------------------------------------------------------------------

// A new file takes a free name only: whatever holds the name stays as it was, a link is not
// followed (not even a dangling one, which would create its target), and nothing is left
// behind.
TEST_F(FileAccess, NewFileNeverTakesAnOccupiedName) {
  // Each occupied name holds a different kind of thing: a file, a link, a dangling link, a pipe
  // and a folder.
  Write(Path("kept.json"), "old");
  Write(Path("aim.json"), "aimed at");
  ASSERT_EQ(::symlink("aim.json", Path("link.json").c_str()), 0);
  ASSERT_EQ(::symlink("gone.json", Path("dangling.json").c_str()), 0);
  ASSERT_EQ(::mkfifo(Path("pipe.json").c_str(), 0644), 0);
  fs::create_directory(Path("folder.json"));
  struct TCase {
    const char* name;
    bool written;
  };
  const TCase cases[] = {{"new.json", true},       {"kept.json", false}, {"link.json", false},
                         {"dangling.json", false}, {"pipe.json", false}, {"folder.json", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat before {};
    ::lstat(Path(c.name).c_str(), &before);
    // For new.json, before stays zeroed because lstat fails on a missing name; it is compared only
    // for the names that already exist.
    const TWriteResult result = WriteNewFile(Path(c.name), "fresh bytes");
    EXPECT_EQ(result.Ok(), c.written) << result.message;
    if (c.written) {
      EXPECT_EQ(Read(Path(c.name)), "fresh bytes");
      continue;
    }
    // error carries the errno value, EEXIST for every occupied name, including the dangling link
    // and the folder.
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_NE(result.message.find(c.name), std::string::npos) << result.message;
    const struct stat after = Stat(Path(c.name));
    // The same inode and mode show the name was neither replaced nor changed; for links, Stat
    // compares the link itself.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(Read(Path("kept.json")), "old");
  EXPECT_EQ(Read(Path("aim.json")), "aimed at");
  // The dangling link was not followed, so its target was never created.
  EXPECT_FALSE(fs::exists(Path("gone.json")));
  EXPECT_TRUE(Leftovers(m_dir).empty());
}

}  // namespace
}  // namespace kavrilo::files
