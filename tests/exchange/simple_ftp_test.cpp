/*
 * Drives TSimpleFTP against the local test FTP server from ftp_test_server.h, and checks its fixed
 * state texts and error messages. Each server test starts its own server, skips when that server
 * cannot start, fills in the connection settings through Login, and connects before any transfer
 * or listing. Cases cover active and passive transfers, exact and minute-precise times, masks,
 * login and folder failures, broken-off transfers, size checks and TLS.
 */
#include "exchange/simple_ftp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ftp_test_server.h"

namespace kavrilo::exchange {
namespace {

using testing::kPassword;
using testing::kUser;
using testing::Read;
using testing::TTestFtpServer;
using testing::Write;

// Only fills in the connection settings and does not connect; one connect attempt and a 10 s
// timeout keep failing cases quick, and active mode is the default.
void Login(TSimpleFTP& ftp, const TTestFtpServer& server, bool passive = false) {
  ftp.HostName = QStringLiteral("127.0.0.1");
  ftp.Port = server.Port();
  ftp.UserName = QString::fromLatin1(kUser);
  ftp.Password = QString::fromLatin1(kPassword);
  ftp.Passive = passive;
  ftp.ConnectRetries = 1;
  ftp.ConnectTimeout = 10000;
}

// Needs no server: the texts come from the component alone. A value outside the known states gets
// the fallback text, an unlisted code such as 12345 gets the general message, and a fresh object
// reports the default response text and port 21.
TEST(SimpleFtpTexts, StateTextsAndMessagesAreTheComponentsOwn) {
  EXPECT_EQ(StateText(fsConnected, "ftp.example"), "Forbundet til ftp.example");
  EXPECT_EQ(StateText(fsNoconnection, "ftp.example"), "Ikke forbundet");
  EXPECT_EQ(StateText(fsResolvingName, "h"), "Leder efter h");
  EXPECT_EQ(StateText(fsNameResolved, "h"), "h fundet");
  EXPECT_EQ(StateText(fsConnecting, "h"), "Etablerer forbindelse til h");
  EXPECT_EQ(StateText(fsDisconnecting, "h"), "Afbryder forbindelsen til h");
  EXPECT_EQ(StateText(static_cast<TWinInetState>(17), "h"), "Ukendt tilstand! Kontakt support...");
  EXPECT_EQ(ErrorMessage(12002, "h", "u"), "Forbindelsen til h udløbet");
  EXPECT_EQ(ErrorMessage(12004, "h", "u"), "Intern WININET fejl");
  EXPECT_EQ(ErrorMessage(12007, "h", "u"),
            "Kan ikke finde 'h'. Tjek, at du er forbundet til Internet");
  EXPECT_EQ(ErrorMessage(12013, "h", "u"), "Forkert brugernavn: 'u' etablerer forbindelse til h");
  EXPECT_EQ(ErrorMessage(12014, "h", "u"), "Forkert adgangskode til h");
  EXPECT_EQ(ErrorMessage(12015, "h", "u"), "Kan ikke forbinde til h");
  EXPECT_EQ(ErrorMessage(12029, "h", "u"), "Kan ikke forbinde til h");
  EXPECT_EQ(ErrorMessage(12345, "h", "u"), "Generel forbindelsesfejl h");
  TSimpleFTP ftp;
  EXPECT_EQ(ftp.LastResponse(), "Ingen fejlbeskrivelse tilgængelig");
  EXPECT_EQ(ftp.Port, 21);
}

// Put, list and get work the same over an active and a passive data connection.
class SimpleFtpMode : public ::testing::TestWithParam<bool> {};

// Runs once active and once passive. The callbacks record that a connect passes through four
// states in a fixed order and fires OnConnected once; a second Connect on a live connection still
// succeeds.
TEST_P(SimpleFtpMode, PutListGetRoundTrip) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  QTemporaryDir local;
  TSimpleFTP ftp;
  Login(ftp, server, GetParam());
  std::vector<TWinInetState> states;
  ftp.OnStateChange = [&](TWinInetState s) { states.push_back(s); };
  int connected = 0;
  ftp.OnConnected = [&] { ++connected; };
  ASSERT_TRUE(ftp.Connect()) << ftp.LastError().toStdString();
  EXPECT_EQ(states, (std::vector<TWinInetState>{fsResolvingName, fsNameResolved, fsConnecting,
                                                fsConnected}));
  EXPECT_EQ(connected, 1);
  EXPECT_TRUE(ftp.Connect()) << "connected already";

  Write(local.filePath("up.json"), "{\"sampleRate\": 2}");
  ASSERT_TRUE(ftp.PutFile(local.filePath("up.json"), "on server.json"))
      << ftp.LastError().toStdString();
  // The upload must arrive under its final name with nothing else in the folder, hidden files
  // included, so no temporary upload name is left behind.
  EXPECT_EQ(Read(server.Path("on server.json")), "{\"sampleRate\": 2}");
  EXPECT_EQ(QDir(server.Root()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"on server.json"})
      << "no temporary file is left";

  std::vector<TFindData> seen;
  ftp.OnFindItem = [&](const TFindData& e) { seen.push_back(e); };
  // FindFiles returns the entry count and calls OnFindItem once per entry; 17 is the byte length
  // of the uploaded JSON text.
  EXPECT_EQ(ftp.FindFiles(), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "on server.json");
  EXPECT_EQ(seen[0].size, 17);

  ASSERT_TRUE(ftp.GetFile("on server.json", local.filePath("down.json")))
      << ftp.LastError().toStdString();
  EXPECT_EQ(Read(local.filePath("down.json")), "{\"sampleRate\": 2}");
  EXPECT_FALSE(ftp.GetFile("missing.json", local.filePath("m.json")));
  // The message names the remote file, then the local path, then the reason.
  EXPECT_EQ(ftp.LastError(), "Fejl under hentning af missing.json til " + local.filePath("m.json") +
                                 ": Fil på server ikke fundet");

  int disconnected = 0;
  ftp.OnDisconnected = [&] { ++disconnected; };
  // After a disconnect the state is back to no connection and OnDisconnected has fired once; a
  // later transfer fails at once with the not-connected message.
  EXPECT_TRUE(ftp.Disconnect());
  EXPECT_EQ(ftp.State(), fsNoconnection);
  EXPECT_EQ(disconnected, 1);
  EXPECT_FALSE(ftp.PutFile(local.filePath("up.json"), "x.json"));
  EXPECT_EQ(ftp.LastError(), "Ikke forbundet!");
}

INSTANTIATE_TEST_SUITE_P(ActiveAndPassive, SimpleFtpMode, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

// The file time is yesterday at 10:00:42, recent enough for a LIST line to show a time of day.
// With MLSD the entry carries the exact second. With --no-exact-times the time comes from the
// listing, so it is cut to 10:00 and exactTime is false.
TEST(SimpleFtp, ExactTimesFromMlsdOrMdtmElseTheListingsMinute) {
  struct Case {
    const char* label;
    QStringList options;
    bool exact;
  };
  const Case cases[] = {
      {"Mlsd", {}, true},
      {"NoExactTimes", {"--no-exact-times"}, false},
  };
  // Recent enough for the listing to give the time of day, not the year.
  const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
  const QDateTime when(yesterday.date(), QTime(10, 0, 42), Qt::UTC);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TTestFtpServer server(c.options);
    KAVRILO_REQUIRE_SERVER(server);
    server.Put("a.json", "{}", when);
    TSimpleFTP ftp;
    Login(ftp, server);
    ASSERT_TRUE(ftp.Connect());
    std::vector<TFindData> entries;
    // An empty mask lists every file, and the entries are also written into the vector.
    ASSERT_EQ(ftp.FindFiles({}, &entries), 1) << ftp.LastError().toStdString();
    EXPECT_EQ(entries[0].exactTime, c.exact);
    EXPECT_EQ(entries[0].lastWrite,
              c.exact ? when : QDateTime(yesterday.date(), QTime(10, 0), Qt::UTC));
  }
}

TEST(SimpleFtp, MdtmGivesTheSecondWhenMlsdIsMissing) {
  // A listing without MLSD but with MDTM: the server's LIST alone, then one MDTM per file.
  TTestFtpServer server({"--no-mlsd"});
  KAVRILO_REQUIRE_SERVER(server);
  const QDateTime when(QDate(2026, 1, 5), QTime(10, 0, 42), Qt::UTC);
  server.Put("b.json", "{}", when);
  server.Put("skip.json", "{}", when);
  TSimpleFTP ftp;
  Login(ftp, server);
  // The predicate decides per entry whether it gets an MDTM request; skip.json is refused, so only
  // b.json gets its exact second.
  ftp.WantExactTime = [](const TFindData& e) { return e.name != "skip.json"; };
  ASSERT_TRUE(ftp.Connect());
  std::vector<TFindData> entries;
  ASSERT_EQ(ftp.FindFiles({}, &entries), 2) << ftp.LastError().toStdString();
  // The listing order is not assumed, so each entry is looked up by name.
  const auto b =
      std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.name == "b.json"; });
  const auto skip =
      std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.name == "skip.json"; });
  ASSERT_NE(b, entries.end());
  ASSERT_NE(skip, entries.end());
  EXPECT_TRUE(b->exactTime);
  EXPECT_EQ(b->lastWrite, when);
  EXPECT_FALSE(skip->exactTime) << "not asked for";
}

TEST(SimpleFtp, MaskKeepsMatchingNames) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  const QDateTime when = QDateTime::currentDateTimeUtc();
  server.Put("a.json", "{}", when);
  server.Put("b.txt", "{}", when);
  TSimpleFTP ftp;
  Login(ftp, server);
  ASSERT_TRUE(ftp.Connect());
  std::vector<TFindData> entries;
  // Only a.json matches *.json, so b.txt is neither counted nor returned.
  ASSERT_EQ(ftp.FindFiles("*.json", &entries), 1);
  EXPECT_EQ(entries[0].name, "a.json");
}

// A wrong password gives a single OnError with 12014 and leaves no connection. The message names
// the host, and neither it nor the last server response contains the password. With
// SilentExceptions off, the same failure throws EWinInetError instead of returning false.
TEST(SimpleFtp, AWrongPasswordIsNamedWithoutShowingIt) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  TSimpleFTP ftp;
  Login(ftp, server);
  ftp.Password = QStringLiteral("wrong-horse-battery");
  std::vector<int> errors;
  ftp.OnError = [&](int code) { errors.push_back(code); };
  EXPECT_FALSE(ftp.Connect());
  EXPECT_EQ(errors, std::vector<int>{12014});
  EXPECT_EQ(ftp.State(), fsNoconnection);
  EXPECT_TRUE(ftp.LastError().startsWith("Forkert adgangskode til 127.0.0.1"))
      << ftp.LastError().toStdString();
  EXPECT_FALSE(ftp.LastError().contains("wrong-horse-battery"));
  EXPECT_FALSE(ftp.LastResponse().contains("wrong-horse-battery"));

  ftp.SilentExceptions = false;
  EXPECT_THROW(ftp.Connect(), EWinInetError);
}

// The port belongs to a server stopped at the end of the inner block, so nothing is expected to
// answer there. Two attempts are allowed, and the connect must end with the cannot-connect
// message.
TEST(SimpleFtp, NoServerOnThePortCannotConnect) {
  int port = 0;
  {
    TTestFtpServer server;
    KAVRILO_REQUIRE_SERVER(server);
    port = server.Port();
  }
  TSimpleFTP ftp;
  ftp.HostName = QStringLiteral("127.0.0.1");
  ftp.Port = port;
  ftp.ConnectRetries = 2;
  EXPECT_FALSE(ftp.Connect());
  EXPECT_TRUE(ftp.LastError().startsWith("Kan ikke forbinde til 127.0.0.1"))
      << ftp.LastError().toStdString();
}

// The remote folder is entered as part of Connect. A trailing or a leading slash both reach
// shared/profiles, where the listing sees only in.json, while a folder that does not exist makes
// Connect itself fail with a message naming it. Each case uses a fresh object.
TEST(SimpleFtp, RemoteFolderIsEnteredOnConnectAndAMissingOneFailsTheConnect) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  QDir(server.Root()).mkpath("shared/profiles");
  server.Put("shared/profiles/in.json", "{}", QDateTime::currentDateTimeUtc());
  struct Case {
    const char* folder;
    bool connects;
  };
  const Case cases[] = {{"shared/profiles/", true}, {"/shared/profiles", true}, {"nowhere", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TSimpleFTP ftp;
    Login(ftp, server);
    ftp.SetRemoteDir(c.folder);
    ASSERT_EQ(ftp.Connect(), c.connects) << ftp.LastError().toStdString();
    if (!c.connects) {
      EXPECT_TRUE(ftp.LastError().startsWith("Kunne ikke skifte til mappen nowhere"))
          << ftp.LastError().toStdString();
      continue;
    }
    std::vector<TFindData> entries;
    ASSERT_EQ(ftp.FindFiles({}, &entries), 1);
    EXPECT_EQ(entries[0].name, "in.json");
  }
}

// The server is started with options to break off transfers of names matching big after 1000 of
// the 5000 bytes. The failed download must leave the existing local file with its old content and
// no extra file beside it. The failed upload must leave nothing under the final remote name.
TEST(SimpleFtp, ATransferThatBreaksOffLeavesNoPartialFile) {
  TTestFtpServer server({"--drop-pattern", "big", "--drop-after", "1000"});
  KAVRILO_REQUIRE_SERVER(server);
  QTemporaryDir local;
  const QByteArray content(5000, 'x');
  server.Put("big.json", content, QDateTime::currentDateTimeUtc());
  Write(local.filePath("big.json"), "the old file");
  TSimpleFTP ftp;
  Login(ftp, server);
  ASSERT_TRUE(ftp.Connect());
  EXPECT_FALSE(ftp.GetFile("big.json", local.filePath("big.json")));
  EXPECT_TRUE(ftp.LastError().startsWith("Fejl under hentning af big.json fra"))
      << ftp.LastError().toStdString();
  EXPECT_EQ(Read(local.filePath("big.json")), "the old file");
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.json"});

  // The upload breaks off too: nobody sees a partial file under the final name.
  TSimpleFTP again;
  Login(again, server);
  ASSERT_TRUE(again.Connect());
  Write(local.filePath("up-big.json"), content);
  EXPECT_FALSE(again.PutFile(local.filePath("up-big.json"), "up-big.json"));
  EXPECT_TRUE(again.LastError().startsWith("Fejl under overførsel af"))
      << again.LastError().toStdString();
  EXPECT_FALSE(QFile::exists(server.Path("up-big.json")));
}

// a.json holds 5 bytes. Expecting 9 bytes fails the get, as does a limit of 4 with -1 for the
// expected size, and neither leaves a local file. With FailIfExistsOnGet set, an existing local
// file is kept untouched.
TEST(SimpleFtp, ASizeOtherThanListedFailsTheGet) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  QTemporaryDir local;
  server.Put("a.json", "12345", QDateTime::currentDateTimeUtc());
  TSimpleFTP ftp;
  Login(ftp, server);
  ASSERT_TRUE(ftp.Connect());
  EXPECT_FALSE(ftp.GetFile("a.json", local.filePath("a.json"), 9));
  EXPECT_FALSE(QFile::exists(local.filePath("a.json")));
  EXPECT_FALSE(ftp.GetFile("a.json", local.filePath("a.json"), -1, 4)) << "above the limit";
  EXPECT_FALSE(QFile::exists(local.filePath("a.json")));
  ftp.FailIfExistsOnGet = true;
  Write(local.filePath("a.json"), "mine");
  EXPECT_FALSE(ftp.GetFile("a.json", local.filePath("a.json")));
  EXPECT_EQ(Read(local.filePath("a.json")), "mine");
}

// A plain server cannot meet Required TLS, while Try falls back to a plain login; the same object
// is reused after the failed connect.
TEST(SimpleFtp, RequiredTlsOnAPlainServerFails) {
  TTestFtpServer server;
  KAVRILO_REQUIRE_SERVER(server);
  TSimpleFTP ftp;
  Login(ftp, server);
  ftp.Tls = TSimpleFTP::TTlsUse::Required;
  EXPECT_FALSE(ftp.Connect());
  ftp.Tls = TSimpleFTP::TTlsUse::Try;
  EXPECT_TRUE(ftp.Connect()) << ftp.LastError().toStdString();
}

TEST(SimpleFtp, TlsLoginNeedsAVerifiedCertificate) {
  QTemporaryDir dir;
  const QString pem = dir.filePath("server.pem");
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                            pem, "-out", pem});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    GTEST_SKIP() << "no openssl to make a certificate";
  TTestFtpServer server({"--certfile", pem});
  KAVRILO_REQUIRE_SERVER(server);
  struct Case {
    const char* label;
    TSimpleFTP::TTlsUse tls;
    bool trustServer;
    bool connects;
  };
  const Case cases[] = {
      {"RequiredAndTrusted", TSimpleFTP::TTlsUse::Required, true, true},
      {"TryAndTrusted", TSimpleFTP::TTlsUse::Try, true, true},
      {"RequiredUnknownCertificate", TSimpleFTP::TTlsUse::Required, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TSimpleFTP ftp;
    Login(ftp, server, true);
    ftp.Tls = c.tls;
    if (c.trustServer) ftp.CaFile = pem;
    // The login runs over TLS; the test server's TLS data connections do not work with
    // libcurl, so transfers are left to the plain tests.
    EXPECT_EQ(ftp.Connect(), c.connects) << ftp.LastError().toStdString();
  }
}

}  // namespace
}  // namespace kavrilo::exchange
