// Loading and saving profiles: every way a path can fail is a problem in the user's words,
// never an exception, and a picture never takes a profile's place.
#include "profile/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace kavrilo::profile {
namespace {

// Each test gets a fresh QTemporaryDir, so paths made by Path start from an empty folder and are
// removed with the fixture.
class ProfileFile : public ::testing::Test {
 public:
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  // ASSERT_TRUE inside a void helper only leaves Write itself; the test records the failure but
  // the caller goes on with a file that was never written.
  static void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // An unopenable file gives an empty array, so a missing file and an empty file compare the same
  // here.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The POSIX calls below (mkfifo, symlink, truncate, chmod) take char paths, so names go through
  // Qt's local file-name encoding first.
  static std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

  QTemporaryDir m_dir;
};

// One load scenario: make builds whatever is needed on disk and returns the path to load; problem
// is the expected classification and words a fragment the user message must contain.
struct TLoadCase {
  const char* name;
  std::function<QString(ProfileFile&)> make;
  TProfileFileProblem problem;
  const char* words;
};

TEST_F(ProfileFile, LoadSaysWhyAFileGaveNoProfile) {
  const TLoadCase cases[] = {
      {"Profile",
       [](ProfileFile& t) {
         Write(t.Path("a.json"), "{\"sampleRate\":2,\"roastName\":\"Kenya\"}");
         return t.Path("a.json");
       },
       TProfileFileProblem::None, ""},
      {"Missing", [](ProfileFile& t) { return t.Path("none.json"); }, TProfileFileProblem::Missing,
       "does not exist"},
      {"Folder",
       [](ProfileFile& t) {
         QDir(t.m_dir.path()).mkdir("d.json");
         return t.Path("d.json");
       },
       TProfileFileProblem::Folder, "is a folder, not a file"},
      {"LinkToPipe",
       [](ProfileFile& t) {
         EXPECT_EQ(::mkfifo(Native(t.Path("p")).c_str(), 0644), 0);
         // The relative link points at the FIFO beside it, so the expected NotAFile shows the link
         // is judged by what it leads to, not reported as a link or as missing.
         EXPECT_EQ(::symlink("p", Native(t.Path("x.json")).c_str()), 0);
         return t.Path("x.json");
       },
       TProfileFileProblem::NotAFile, "is not a file"},
      {"SparseTooLarge",
       [](ProfileFile& t) {
         Write(t.Path("big.json"), "{\"sampleRate\":2}");
         // truncate grows the file to 65 << 20 bytes (65 MiB) without writing them, so the size
         // limit is reached cheaply; the text stays a valid start followed by zero bytes.
         EXPECT_EQ(::truncate(Native(t.Path("big.json")).c_str(), (65 << 20)), 0);
         return t.Path("big.json");
       },
       TProfileFileProblem::TooLarge, "too large"},
      {"NotJson",
       [](ProfileFile& t) {
         Write(t.Path("bad.json"), "{\"sampleRate\":2,");
         return t.Path("bad.json");
       },
       TProfileFileProblem::NotJson, "is not JSON text"},
      {"List",
       [](ProfileFile& t) {
         Write(t.Path("list.json"), "[1,2]");
         return t.Path("list.json");
       },
       TProfileFileProblem::NotProfile, "is not a roast profile"},
      {"NoSampleRate",
       [](ProfileFile& t) {
         Write(t.Path("o.json"), "{\"roastName\":\"x\"}");
         return t.Path("o.json");
       },
       TProfileFileProblem::NotProfile, "is not a roast profile"},
      {"HostileSampleRate",
       [](ProfileFile& t) {
         // A sampleRate that is a plain number and still has to be refused as not a roast profile.
         Write(t.Path("h.json"), "{\"sampleRate\":143165577}");
         return t.Path("h.json");
       },
       TProfileFileProblem::NotProfile, "is not a roast profile"},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one temporary folder; each uses its own file names, so earlier cases cannot
    // change later ones.
    const QString path = c.make(*this);
    const TLoadedProfile loaded = LoadProfile(path);
    EXPECT_EQ(loaded.problem, c.problem);
    EXPECT_EQ(loaded.Ok(), c.problem == TProfileFileProblem::None);
    if (loaded.Ok()) {
      EXPECT_EQ(ReadText(*loaded.document, key::roastName), "Kenya");
      EXPECT_TRUE(loaded.message.isEmpty());
    } else {
      // A failed load must name both the reason and the path itself, so the message alone tells
      // the user which file is meant.
      EXPECT_TRUE(loaded.message.contains(QLatin1String(c.words))) << loaded.message.toStdString();
      EXPECT_TRUE(loaded.message.contains(path)) << loaded.message.toStdString();
    }
  }
}

TEST_F(ProfileFile, SaveReturnsItsProblemAndKeepsTheOldFile) {
  const TLoadedJson loaded = [&] {
    Write(Path("a.json"), "{ \"sampleRate\": 2, \"x\": [1, 2] }");
    // LoadJson is used rather than LoadProfile; its value is only cast to an object after
    // ASSERT_TRUE on Ok below.
    return LoadJson(Path("a.json"));
  }();
  ASSERT_TRUE(loaded.Ok());
  const auto& doc = *static_cast<const TqsJSONobject*>(loaded.value.get());
  EXPECT_EQ(SaveProfile(doc, Path("a.json")), std::nullopt);
  // The saved text is compact: the spaces of the input are gone while key order and values are
  // kept.
  EXPECT_EQ(Read(Path("a.json")), "{\"sampleRate\":2,\"x\":[1,2]}");

  Write(Path("ro.json"), "old");
  // With 0444 the owner has no write right; the save must then report read-only and leave the old
  // content exactly as it was.
  ASSERT_EQ(::chmod(Native(Path("ro.json")).c_str(), 0444), 0);
  const auto readOnly = SaveProfile(doc, Path("ro.json"));
  ASSERT_TRUE(readOnly.has_value());
  EXPECT_TRUE(readOnly->contains("read-only")) << readOnly->toStdString();
  EXPECT_EQ(Read(Path("ro.json")), "old");

  QDir(m_dir.path()).mkdir("d.json");
  // SaveJson against a folder reports the same folder wording that loading uses.
  const auto folder = SaveJson(doc, Path("d.json"));
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->contains("is a folder")) << folder->toStdString();
}

TEST_F(ProfileFile, APictureNeverTakesAProfilesPlace) {
  Write(Path("recording"), "{\"sampleRate\":2,\"beanTemperature\":[20,21]}");
  Write(Path("settings"), "{\"unknown\":1}");
  Write(Path("old.png"), "\x89PNG....");
  ASSERT_EQ(::mkfifo(Native(Path("pipe")).c_str(), 0644), 0);
  struct TCase {
    const char* name;
    bool refused;
  };
  // a.json and A.JSON do not exist and are refused by their extension in either letter case;
  // recording and settings exist and hold JSON, the second not even a profile, and are refused by
  // content; the picture file, a new name, the FIFO and a name without extension are accepted.
  const TCase cases[] = {
      {"a.json", true},   {"A.JSON", true},   {"recording", true}, {"settings", true},
      {"old.png", false}, {"new.jpg", false}, {"pipe", false},     {"noext", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureTargetProblem(Path(QString::fromLatin1(c.name))).has_value(), c.refused);
  }
}

}  // namespace
}  // namespace kavrilo::profile
