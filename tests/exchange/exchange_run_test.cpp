/*
 * Runs RunExchange end to end against a local test FTP server, with each Owner giving one side its
 * own upload, download and data folders and settings store. The tests check which profiles go up
 * and under which server names, how downloads avoid replacing files the exchange did not write,
 * and how the stored download stamp and the value::ManglerPaaDato count move after complete,
 * cancelled and failing runs. They also check names refused from the listing, the block appended
 * to the exchange log, waits per transfer by speed, and that the password appears in no output.
 * The ExchangeServer tests read and write the Exchange settings section and the TLS texts.
 */
#include "exchange/exchange_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <ctime>

#include "ftp_test_server.h"
#include "samplegen/samplegen.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::exchange {
namespace {

using testing::kPassword;
using testing::kUser;
using testing::Read;
using testing::TTestFtpServer;
using testing::Write;
namespace value = settings::value;

// Generates a 40-second profile with the given rating. Different seeds give different content, so
// two profiles never share a digest.
QByteArray Profile(int rating, unsigned seed = 1) {
  samplegen::TSampleOptions options;
  options.seed = seed;
  options.roastSeconds = 40;
  options.rating = rating;
  return QByteArray::fromStdString(samplegen::GenerateProfileText(options));
}

// Reads the top-level sampleRate; gives 0 when the key is missing or the text is not JSON.
int SampleRate(const QByteArray& text) {
  return QJsonDocument::fromJson(text).object().value("sampleRate").toInt();
}

// Hidden files are included and the names are sorted, so the comparisons with expected lists are
// exact and catch stray files.
QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Times the server gives with the second; recent ones also keep the time in a plain listing.
QDateTime Utc(int dayOffset, int h, int m, int s = 0) {
  // Times are built from today's date, shifted by whole days, so the tests do not depend on the
  // day they run. The fixture sets TZ to UTC, so the local date and the UTC times agree.
  return QDateTime(QDate::currentDate().addDays(dayOffset), QTime(h, m, s), Qt::UTC);
}

// One owner's side of the exchange: upload, download and data folders and the settings file.
class Owner {
 public:
  // Only up and down are created. A test that needs the data folder before the first run creates
  // it itself.
  Owner() {
    QDir(m_dir.path()).mkpath("up");
    QDir(m_dir.path()).mkpath("down");
    store = std::make_unique<settings::TSettingsStore>(m_dir.filePath("Kavrilo.ini"));
  }
  QString Up(const QString& name = {}) const { return Join("up", name); }
  QString Down(const QString& name = {}) const { return Join("down", name); }
  QString Data(const QString& name = {}) const { return Join("data", name); }

  // Builds the server and the request from the Owner's fields. uploadFolder replaces Up() only
  // when set, and speed defaults to 10.
  TExchangeResult Run(const TTestFtpServer& server, bool all = false,
                      const TExchangeHooks& extra = {}, bool passive = false) {
    TExchangeServer where;
    where.host = QStringLiteral("127.0.0.1");
    where.port = server.Port();
    where.user = QString::fromLatin1(kUser);
    where.password = QString::fromLatin1(kPassword);
    where.passive = passive;
    TExchangeRequest request;
    request.uploadFolder = uploadFolder.isEmpty() ? Up() : uploadFolder;
    request.downloadFolder = Down();
    request.dataFolder = Data();
    request.all = all;
    request.speed = speed;
    TExchangeHooks hooks = extra;
    // lines is cleared each run, so it holds only this run's file results. The fileResult hook
    // always replaces any passed in, and an empty wait hook becomes a no-op so the tests never
    // sleep.
    lines.clear();
    hooks.fileResult = [this](const TExchangeFileResult& r) { lines << r.Line(); };
    if (!hooks.wait) hooks.wait = [](int) {};
    return RunExchange(where, request, *store, hooks);
  }

  // A missing stamp becomes an invalid QDateTime.
  QDateTime Stamp() const {
    return store->ReadDateTime(QLatin1String(value::SidsteDownload.name)).value_or(QDateTime());
  }
  // Presets the stamp and the value::ManglerPaaDato count as if an earlier run had left them.
  void SetStamp(const QDateTime& when, int missing) {
    store->WriteDateTime(QLatin1String(value::SidsteDownload.name), when);
    store->WriteInteger(value::ManglerPaaDato, missing);
  }
  QStringList LogLines() const {
    // Splitting on '\n' leaves an empty last element after a final newline, which the log test
    // expects.
    return QString::fromUtf8(Read(Data("exchange.log"))).split(u'\n');
  }

  std::unique_ptr<settings::TSettingsStore> store;
  QStringList lines;
  QString uploadFolder;
  int speed = 10;

 private:
  // An empty name gives the folder itself.
  QString Join(const char* sub, const QString& name) const {
    const QString folder = m_dir.filePath(QString::fromLatin1(sub));
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
  }
  QTemporaryDir m_dir;
};

class ExchangeRun : public ::testing::Test {
 protected:
  // TZ=UTC with tzset, and the C default locale, keep the dates in the log and status texts the
  // same on every machine.
  void SetUp() override {
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale::c());
  }
};

// The bool parameter is passed as Run's passive flag: false is active mode, true is passive.
class ExchangeRunMode : public ExchangeRun, public ::testing::WithParamInterface<bool> {};

TEST_P(ExchangeRunMode, UploadsNewAndChangedProfilesOnlyReducedAndNeverPlayback) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  Owner owner;
  Write(owner.Up("a.json"), Profile(3, 1));
  Write(owner.Up("b.json"), Profile(0, 2));
  Write(owner.Up("c-KVP.json"), Profile(4, 3));
  // Three local files are counted, but only two are offered: c-KVP.json is never uploaded, and
  // b.json with rating 0 is counted as unrated. The found text separates its two parts with
  // "\r\r".
  const TUploadCollection found = CollectUploads(owner.Up(), owner.Data());
  EXPECT_EQ(found.localFiles, 3);
  EXPECT_EQ(found.unrated, 1);
  EXPECT_EQ(FoundText(found),
            "Kavrilo found 2 profiles to upload. \r\r1 profile(s) did not have a rating. A roast "
            "profile without a rating is not very useful to other roasters.");

  TExchangeResult r = owner.Run(server, false, {}, GetParam());
  EXPECT_FALSE(r.Failed()) << r.failure.toStdString();
  // Each upload gets "-SA1" before the extension. The server copy has sampleRate 1, and a file of
  // the same name stays in the data folder.
  EXPECT_EQ(owner.lines, (QStringList{"uploaded a-SA1.json", "uploaded b-SA1.json"}));
  EXPECT_EQ(Files(server.Root()), (QStringList{"a-SA1.json", "b-SA1.json"}));
  EXPECT_EQ(SampleRate(Read(server.Path("a-SA1.json"))), 1);
  EXPECT_TRUE(QFile::exists(owner.Data("a-SA1.json"))) << "the reduced copy stays";

  // Nothing is new the second time, so nothing is selected or uploaded and the found text switches
  // to its "new or changed" wording.
  r = owner.Run(server, false, {}, GetParam());
  EXPECT_EQ(r.selectedLocal, 0);
  EXPECT_EQ(r.uploaded, 0);
  EXPECT_EQ(FoundText(CollectUploads(owner.Up(), owner.Data())),
            "Kavrilo found 0 new or changed profiles to upload. ");

  // A new rating makes a.json changed, so only it goes up again, under the same server name, and
  // no third server file appears.
  Write(owner.Up("a.json"), Profile(5, 1));
  r = owner.Run(server, false, {}, GetParam());
  EXPECT_EQ(owner.lines.filter("uploaded"), QStringList{"uploaded a-SA1.json"});
  EXPECT_EQ(Files(server.Root()), (QStringList{"a-SA1.json", "b-SA1.json"}));
}

INSTANTIATE_TEST_SUITE_P(ActiveAndPassive, ExchangeRunMode, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

// a-SA1.json is already on the server and is not in this owner's upload record, so the upload
// takes the numbered name and "theirs" is untouched.
TEST_F(ExchangeRun, AnotherOwnersServerFileIsNeverReplaced) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  server.Put("a-SA1.json", "theirs", Utc(-1, 9, 0));
  Owner owner;
  Write(owner.Up("a.json"), Profile(3));
  owner.Run(server);
  EXPECT_EQ(owner.lines.filter("uploaded"), QStringList{"uploaded a-SA1 (2).json"});
  EXPECT_EQ(Read(server.Path("a-SA1.json")), "theirs");

  // A later change replaces this owner's own numbered upload instead of adding another.
  Write(owner.Up("a.json"), Profile(4));
  // The upload record maps a.json to "a-SA1 (2).json", so the changed file replaces that upload
  // instead of taking a third name.
  owner.Run(server);
  EXPECT_EQ(owner.lines.filter("uploaded"), QStringList{"uploaded a-SA1 (2).json"});
  EXPECT_EQ(Files(server.Root()), (QStringList{"a-SA1 (2).json", "a-SA1.json"}));
  EXPECT_EQ(Read(server.Path("a-SA1.json")), "theirs");
}

TEST_F(ExchangeRun, ALocalFileTheExchangeDidNotWriteIsKept) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  Owner owner;
  // x.json was written by the owner, not by the exchange, so the download goes to "x (2).json".
  Write(owner.Down("x.json"), "mine");
  server.Put("x.json", "theirs 1", Utc(-2, 9, 0));
  owner.Run(server);
  EXPECT_EQ(owner.lines, QStringList{"downloaded x (2).json"});
  EXPECT_EQ(Read(owner.Down("x.json")), "mine");
  EXPECT_EQ(Read(owner.Down("x (2).json")), "theirs 1");

  // The server file changes: the exchange's own copy is replaced, no third file appears.
  server.Put("x.json", "theirs 2", Utc(-1, 9, 0));
  // The download record knows "x (2).json" as its own unedited copy, so the newer server content
  // replaces it.
  owner.Run(server);
  EXPECT_EQ(owner.lines, QStringList{"downloaded x (2).json"});
  EXPECT_EQ(Read(owner.Down("x (2).json")), "theirs 2");
  EXPECT_EQ(Files(owner.Down()), (QStringList{"x (2).json", "x.json"}));

  // "All" fetches everything again, but what the folder holds already is not copied twice.
  const TExchangeResult r = owner.Run(server, true);
  EXPECT_TRUE(owner.lines.isEmpty()) << owner.lines.join(", ").toStdString();
  EXPECT_EQ(r.downloaded, 0);
  EXPECT_EQ(Files(owner.Down()), (QStringList{"x (2).json", "x.json"}));
}

TEST_F(ExchangeRun, FilesAtTheStampResumeWhereTheLastDownloadStopped) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  // a, B and c share the stamp's time. The order is a, B, c, so letter case does not put B first.
  const QDateTime stamp = Utc(-1, 10, 0);
  server.Put("early.json", "9", Utc(-1, 9, 0));
  server.Put("a.json", "a", stamp);
  server.Put("B.json", "b", stamp);
  server.Put("c.json", "c", stamp);
  server.Put("late.json", "11", Utc(-1, 11, 0));
  struct Case {
    bool all;
    QStringList lines;
  };
  const Case cases[] = {
      {false, {"downloaded B.json", "downloaded c.json", "downloaded late.json"}},
      {true,
       {"downloaded early.json", "downloaded a.json", "downloaded B.json", "downloaded c.json",
        "downloaded late.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.all ? "all" : "only new");
    Owner owner;
    // A count of 2 at the stamp means the last two files at that time are still due. Without all,
    // a.json counts as held and early.json is older, so B, c and late come down.
    owner.SetStamp(stamp, 2);
    const TExchangeResult r = owner.Run(server, c.all);
    EXPECT_EQ(owner.lines, c.lines);
    EXPECT_EQ(r.serverFiles, 5);
    EXPECT_EQ(r.selectedServer, c.lines.size());
    // After a complete run the count drops to 0 and the stamp moves to the newest file, late.json
    // at 11:00.
    EXPECT_EQ(owner.store->ReadInteger(value::ManglerPaaDato), 0);
    EXPECT_EQ(owner.Stamp(), Utc(-1, 11, 0));
  }
}

TEST_F(ExchangeRun, AnAbortAmongFilesOfOneDateIsResumedNextTime) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  server.Put("f1.json", "1", Utc(-1, 8, 0));
  server.Put("f2.json", "2", Utc(-1, 9, 0));
  server.Put("f3.json", "3", Utc(-1, 9, 0));
  server.Put("f4.json", "4", Utc(-1, 9, 0));
  server.Put("f5.json", "5", Utc(-1, 10, 0));
  Owner owner;
  TExchangeHooks hooks;
  int done = 0;
  // Cancels once two downloads have started. f2 to f4 share 09:00, so the run stops after f2 with
  // the stamp at 09:00 and a count of 2 for f3 and f4.
  hooks.status = [&](const QString& text) {
    if (text.startsWith("Downloading")) ++done;
  };
  hooks.cancelled = [&] { return done >= 2; };
  TExchangeResult r = owner.Run(server, false, hooks);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(owner.lines, (QStringList{"downloaded f1.json", "downloaded f2.json"}));
  EXPECT_EQ(owner.store->ReadInteger(value::ManglerPaaDato), 2);
  // The store and the log record the interruption and the manual abort, and the status text ends
  // with the note about the exchange speed.
  EXPECT_TRUE(owner.store->ReadBool(value::ExchangeInterrupted));
  EXPECT_EQ(owner.Stamp(), Utc(-1, 9, 0));
  EXPECT_TRUE(owner.LogLines().contains("Interrupted: True"));
  EXPECT_TRUE(owner.LogLines().contains("ManualAbort: True"));
  EXPECT_TRUE(r.statusText.endsWith("the exchange speed under \"Settings\" in the main window."));

  // The next run uses the count to fetch f3 and f4, then f5, sets the count back to 0 and moves
  // the stamp to 10:00.
  r = owner.Run(server);
  EXPECT_EQ(owner.lines,
            (QStringList{"downloaded f3.json", "downloaded f4.json", "downloaded f5.json"}));
  EXPECT_EQ(owner.store->ReadInteger(value::ManglerPaaDato), 0);
  EXPECT_EQ(owner.Stamp(), Utc(-1, 10, 0));
  EXPECT_EQ(r.statusText, "Kavrilo downloaded 3 profiles to " + owner.Down() + "/.");
}

TEST_F(ExchangeRun, ABrokenDownloadLeavesNothingAndHoldsTheStampBeforeIt) {
  // The server drops transfers of names matching f2.
  TTestFtpServer dropping({"--drop-pattern", "f2", "--drop-after", "3"});
  KAVRILO_REQUIRE_SERVER(dropping);
  dropping.Put("f1.json", "first", Utc(-1, 8, 0));
  dropping.Put("f2.json", "second, cut off", Utc(-1, 9, 0));
  dropping.Put("f3.json", "third", Utc(-1, 10, 0));
  Owner owner;
  TExchangeResult r = owner.Run(dropping);
  EXPECT_TRUE(r.Failed());
  // f2 fails but f3 still comes down. No partial f2 is left, and the stamp stays at f1's time so
  // that f2 is fetched again.
  ASSERT_EQ(owner.lines.size(), 3);
  EXPECT_EQ(owner.lines[0], "downloaded f1.json");
  EXPECT_TRUE(owner.lines[1].startsWith("failed f2.json: Fejl under hentning af f2.json fra"))
      << owner.lines[1].toStdString();
  EXPECT_EQ(owner.lines[2], "downloaded f3.json");
  EXPECT_EQ(Files(owner.Down()), (QStringList{"f1.json", "f3.json"}));
  EXPECT_EQ(owner.Stamp(), Utc(-1, 8, 0));
  EXPECT_TRUE(owner.LogLines().filter("Failed: f2.json: ").size() == 1);

  // A second server over the same root, without dropping. f3's digest is already recorded, so only
  // f2 comes down, and the stamp moves to f3's time.
  TTestFtpServer server({}, dropping.Root());
  KAVRILO_REQUIRE_SERVER(server);
  r = owner.Run(server);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(owner.lines, QStringList{"downloaded f2.json"}) << "f3 is held already";
  EXPECT_EQ(owner.Stamp(), Utc(-1, 10, 0));
}

TEST_F(ExchangeRun, WhenNothingComesStampAndMissingCountStay) {
  // Every .json transfer is dropped, so both files fail. The stamp and the count keep their preset
  // values instead of being reset.
  TTestFtpServer server({"--drop-pattern", ".json", "--drop-after", "1"});
  KAVRILO_REQUIRE_SERVER(server);
  const QDateTime stamp = Utc(-1, 10, 0);
  server.Put("a.json", "aa", stamp);
  server.Put("b.json", "bb", stamp);
  Owner owner;
  owner.SetStamp(stamp, 2);
  const TExchangeResult r = owner.Run(server);
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(owner.store->ReadInteger(value::ManglerPaaDato), 2);
  EXPECT_EQ(owner.Stamp(), stamp);
}

// The stamp keeps its seconds. second.json is 30 seconds after first.json, in the same minute, and
// must still count as newer, both with MLSD and without it.
TEST_F(ExchangeRun, AFileUploadedInTheSameMinuteAsTheStampIsFetched) {
  // Exact times from MLSD, or from MDTM asked for each file near the stamp.
  for (const QStringList& options : {QStringList{}, QStringList{"--no-mlsd"}}) {
    SCOPED_TRACE(options.join(' ').toStdString());
    TTestFtpServer server(options);
    KAVRILO_REQUIRE_SERVER(server);
    server.Put("old.json", "0", Utc(-300, 10, 0, 10));
    server.Put("first.json", "1", Utc(-1, 10, 0, 10));
    Owner owner;
    owner.Run(server);
    EXPECT_EQ(owner.Stamp(), Utc(-1, 10, 0, 10));
    server.Put("second.json", "2", Utc(-1, 10, 0, 40));
    owner.Run(server);
    EXPECT_EQ(owner.lines, QStringList{"downloaded second.json"});
  }
}

TEST_F(ExchangeRun, HostileListingNamesAreRefusedAndLogged) {
  // The extra names hold path separators, a non-.json name, ".." and an escape character. They
  // count among the 6 server files, but only fine.json is written.
  TTestFtpServer server({"--extra-name", "../escape.json", "--extra-name", "sub\\x.json",
                         "--extra-name", "notes.txt", "--extra-name", "a..json", "--extra-name",
                         QStringLiteral("ctl\x1b[2J.json")});
  KAVRILO_REQUIRE_SERVER(server);
  server.Put("fine.json", "ok", Utc(-1, 9, 0));
  Owner owner;
  const TExchangeResult r = owner.Run(server);
  EXPECT_FALSE(r.Failed()) << r.failure.toStdString();
  EXPECT_EQ(r.serverFiles, 6);
  EXPECT_EQ(owner.lines, QStringList{"downloaded fine.json"});
  EXPECT_EQ(Files(owner.Down()), QStringList{"fine.json"});
  EXPECT_FALSE(QFile::exists(QDir(owner.Down()).filePath("../escape.json")));
  // Each refused name is logged once with its reason, and the control character is logged as the
  // escaped text \x1b.
  const QStringList refused = owner.LogLines().filter("Refused: ");
  EXPECT_EQ(refused, (QStringList{"Refused: ../escape.json: name holds a folder",
                                  "Refused: sub\\x.json: name holds a folder",
                                  "Refused: notes.txt: not a profile (.json)",
                                  "Refused: a..json: name holds \"..\"",
                                  "Refused: ctl\\x1b[2J.json: name holds a control character"}));
}

TEST_F(ExchangeRun, AListingThatFailsIsAFailedExchange) {
  // Connecting works but listing fails, so the run fails before any transfer. The waiting a.json
  // is not uploaded, the stamp and count keep their presets, the status text equals the failure,
  // and the log gets one Failure line.
  TTestFtpServer server({"--no-listing"});
  KAVRILO_REQUIRE_SERVER(server);
  Owner owner;
  Write(owner.Up("a.json"), Profile(3));
  owner.SetStamp(Utc(-1, 10, 0), 1);
  const TExchangeResult r = owner.Run(server);
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(r.connected);
  EXPECT_FALSE(r.listed);
  EXPECT_TRUE(r.showNoExchangeHelp);
  EXPECT_TRUE(r.failure.startsWith("The server's folder could not be listed: "))
      << r.failure.toStdString();
  EXPECT_EQ(r.statusText, r.failure);
  EXPECT_EQ(r.uploaded, 0);
  EXPECT_EQ(owner.Stamp(), Utc(-1, 10, 0));
  EXPECT_EQ(owner.store->ReadInteger(value::ManglerPaaDato), 1);
  EXPECT_EQ(owner.LogLines().filter("Failure: ").size(), 1);
}

// The log block is appended after the existing text. The date line varies, so only its start is
// checked. other.txt is not a profile, so FilesLocal is 1.
TEST_F(ExchangeRun, TheLogAppendsOneBlockPerExchange) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  server.Put("theirs.json", "t", QDateTime(QDate(2026, 11, 30), QTime(9, 30, 15), Qt::UTC));
  Owner owner;
  Write(owner.Up("mine.json"), Profile(3));
  Write(owner.Up("other.txt"), "not a profile");
  QDir().mkpath(owner.Data());
  Write(owner.Data("exchange.log"), "earlier text");
  owner.Run(server);
  QStringList log = owner.LogLines();
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log.takeFirst(), "earlier text");
  EXPECT_TRUE(log.takeFirst().startsWith("Date: "));
  EXPECT_EQ(log, (QStringList{"Speed: 10",
                              "UploadFolder: " + owner.Up(),
                              "DownloadFolder: " + owner.Down(),
                              "FilesLocal: 1",
                              "SelectedLocalFiles: 1",
                              "UploadedFiles: 1",
                              "FilesOnServer: 1",
                              "GetAllFiles: False",
                              "SelectedServerFiles: 1",
                              "DownloadedFiles: 1",
                              "MissingOnDate: 0",
                              "Interrupted: False",
                              "ManualAbort: False",
                              "LastDownloadStamp: 30 Dec 1899",
                              "FirstFile: theirs.json 30 Nov 2026 09:30:15 UTC",
                              "LastDownloadedFile: theirs.json 30 Nov 2026 09:30:15 UTC",
                              "LastFile: theirs.json 30 Nov 2026 09:30:15 UTC",
                              "MaxDownloadStamp: 30 Nov 2026 09:30:15 UTC",
                              "RegDownloadStamp: 30 Nov 2026 09:30:15 UTC",
                              "- End of exchange -",
                              " ",
                              ""}));
}

TEST_F(ExchangeRun, EveryTransferredFileWaitsBySpeed) {
  struct Case {
    int speed;
    std::vector<int> waits;
  };
  // Speed 10 never waits. At 7 and at 1, each of the three transfers (one upload, two downloads)
  // waits 300 ms or 900 ms. The wait hook records the time instead of sleeping.
  const Case cases[] = {{10, {}}, {7, {300, 300, 300}}, {1, {900, 900, 900}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    TTestFtpServer server;
    KAVRILO_REQUIRE_SERVER(server);
    server.Put("one.json", "1", Utc(-1, 9, 0));
    server.Put("two.json", "2", Utc(-1, 9, 1));
    Owner owner;
    owner.speed = c.speed;
    Write(owner.Up("mine.json"), Profile(3));
    std::vector<int> waits;
    TExchangeHooks hooks;
    hooks.wait = [&](int ms) { waits.push_back(ms); };
    owner.Run(server, false, hooks);
    EXPECT_EQ(owner.lines.size(), 3);
    EXPECT_EQ(waits, c.waits);
  }
}

// A first run with the right password creates the log and the settings file. A second run with a
// wrong password must fail, and neither password may appear in the status texts, the log or the
// settings file.
TEST_F(ExchangeRun, ThePasswordAppearsNowhere) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  Owner owner;
  Write(owner.Up("mine.json"), Profile(3));
  owner.Run(server);
  TExchangeServer wrong;
  wrong.host = QStringLiteral("127.0.0.1");
  wrong.port = server.Port();
  wrong.user = QString::fromLatin1(kUser);
  wrong.password = QStringLiteral("not-the-Pa55word");
  TExchangeRequest request;
  request.uploadFolder = owner.Up();
  request.downloadFolder = owner.Down();
  request.dataFolder = owner.Data();
  QStringList statuses;
  TExchangeHooks hooks;
  hooks.status = [&](const QString& s) { statuses << s; };
  const TExchangeResult r = RunExchange(wrong, request, *owner.store, hooks);
  EXPECT_TRUE(r.failure.startsWith("Could not connect: Forkert adgangskode til 127.0.0.1"))
      << r.failure.toStdString();
  const QString everything = statuses.join(u'\n') +
                             QString::fromUtf8(Read(owner.Data("exchange.log"))) +
                             QString::fromUtf8(Read(owner.store->FileName()));
  EXPECT_FALSE(everything.contains("not-the-Pa55word"));
  EXPECT_FALSE(everything.contains(QString::fromLatin1(kPassword)));
}

// An upload folder equal to the download folder makes the run ask once, with a Cancel choice. Yes
// downloads into a Downloads subfolder and stores it with a trailing slash as DestFolder. No keeps
// the shared folder. Cancel ends the run before anything is downloaded.
TEST_F(ExchangeRun, SameFolderForUploadAndDownloadAsksForADownloadsFolder) {
  struct Case {
    TExchangeAnswer answer;
    bool cancelled;
    const char* downloadsTo;  // below the upload folder
  };
  const Case cases[] = {{TExchangeAnswer::Yes, false, "Downloads"},
                        {TExchangeAnswer::No, false, ""},
                        {TExchangeAnswer::Cancel, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downloadsTo);
    TTestFtpServer server;
    KAVRILO_REQUIRE_SERVER(server);
    server.Put("theirs.json", "t", Utc(-1, 9, 0));
    Owner owner;
    owner.uploadFolder = owner.Down();
    QStringList asked;
    TExchangeHooks hooks;
    hooks.ask = [&](const TExchangeQuestion& q) {
      asked << q.message.caption;
      EXPECT_TRUE(q.withCancel);
      return c.answer;
    };
    const TExchangeResult r = owner.Run(server, false, hooks);
    EXPECT_EQ(asked, QStringList{"Create Download folder"});
    EXPECT_EQ(r.cancelled, c.cancelled);
    const QString expected = QDir(owner.Down()).filePath(c.downloadsTo);
    if (c.cancelled) {
      EXPECT_FALSE(QFile::exists(owner.Down("theirs.json")));
      continue;
    }
    EXPECT_EQ(QDir::cleanPath(r.downloadFolder), QDir::cleanPath(expected));
    EXPECT_TRUE(QFile::exists(QDir(expected).filePath("theirs.json")));
    if (c.answer == TExchangeAnswer::Yes)
      EXPECT_EQ(owner.store->ReadString(value::DestFolder, {}), expected + "/");
  }
}

// The host is trimmed, and port 70000 is out of range so it falls back to 21. The environment
// password is used only when it is set and not empty.
TEST(ExchangeServer, ReadsTheSectionAndNeverWritesAPasswordFromTheEnvironment) {
  struct Case {
    const char* label;
    const char* environment;  // nullptr: unset
    const char* expectedPassword;
    bool fromEnvironment;
  };
  const Case cases[] = {{"FromIni", nullptr, "ini-pass", false},
                        {"FromEnvironment", "env-pass", "env-pass", true},
                        {"EmptyEnvironment", "", "ini-pass", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir dir;
    settings::TSettingsStore store(dir.filePath("k.ini"));
    store.WriteString("Exchange", "Host", " ftp.example ");
    store.WriteString("Exchange", "Password", "ini-pass");
    store.WriteString("Exchange", "Folder", "/profiles");
    store.WriteInteger("Exchange", "Port", 70000);
    store.WriteString("Exchange", "Tls", "Required");
    store.WriteBool("Exchange", "Passive", true);
    // The variable is set or removed just before the read and removed right after, so later cases
    // and tests never see it.
    if (c.environment)
      qputenv(kPasswordEnvironment, c.environment);
    else
      qunsetenv(kPasswordEnvironment);
    TExchangeServer server = ReadExchangeServer(store);
    qunsetenv(kPasswordEnvironment);
    EXPECT_EQ(server.host, "ftp.example");
    EXPECT_EQ(server.port, 21) << "out of range";
    EXPECT_EQ(server.folder, "/profiles");
    EXPECT_EQ(server.tls, TFtpTls::Required);
    EXPECT_TRUE(server.passive);
    EXPECT_EQ(server.password, c.expectedPassword);
    EXPECT_EQ(server.passwordFromEnvironment, c.fromEnvironment);
    server.user = "changed";
    // Writing back stores the changed user but keeps the ini password, never one taken from the
    // environment.
    WriteExchangeServer(store, server);
    EXPECT_EQ(store.ReadString("Exchange", "Password", {}), "ini-pass");
    EXPECT_EQ(store.ReadString("Exchange", "User", {}), "changed");
  }
}

// ParseTls trims and ignores case, reads empty text as None, and returns no value for an unknown
// text. TlsText writes lower case.
TEST(ExchangeServer, TlsTexts) {
  EXPECT_EQ(ParseTls("none"), TFtpTls::None);
  EXPECT_EQ(ParseTls(""), TFtpTls::None);
  EXPECT_EQ(ParseTls(" TRY "), TFtpTls::Try);
  EXPECT_EQ(ParseTls("required"), TFtpTls::Required);
  EXPECT_FALSE(ParseTls("sometimes"));
  EXPECT_EQ(TlsText(TFtpTls::Required), "required");
}

}  // namespace
}  // namespace kavrilo::exchange
