/*
 * Checks the parsers that turn FTP directory listings into TFindData entries: Unix-style LIST
 * lines, whose dates are resolved against a fixed current time, MLSD fact lines with exact times,
 * and whole listings in which unparsable lines are dropped. It also checks the profile-name guard,
 * which accepts only plain .json names, and the escaping of control characters when a name is
 * printed.
 */
#include "exchange/ftp_listing.h"

#include <gtest/gtest.h>

namespace kavrilo::exchange {
namespace {

// Fixed reference time for LIST dates that carry no year; noon UTC on 10 March 2026 makes the year
// chosen in each case repeatable.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// One LIST line and the entry it must yield; when parses is false the remaining fields are
// ignored.
struct TListCase {
  const char* label;
  const char* line;
  bool parses;
  const char* name;
  qint64 size;
  QDateTime when;
  bool directory;
};

class UnixListLine : public ::testing::TestWithParam<TListCase> {};

// LIST lines give at most the minute, so every parsed entry must report exactTime as false.
TEST_P(UnixListLine, ReadsNameSizeAndDate) {
  const TListCase& c = GetParam();
  const std::optional<TFindData> entry = ParseUnixListLine(c.line, kNow);
  ASSERT_EQ(entry.has_value(), c.parses);
  if (!c.parses) return;
  EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
  EXPECT_EQ(entry->size, c.size);
  EXPECT_EQ(entry->lastWrite, c.when);
  EXPECT_EQ(entry->isDirectory, c.directory);
  EXPECT_FALSE(entry->exactTime);
}

// Builds a UTC time; the defaults make At(2024, 12, 24) midnight, as expected for lines that show
// a year instead of a time of day.
const QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Each case is named by its label through the last argument. With kNow in March 2026, "Dec 30
// 23:59" would lie in the future if read as 2026, so it must land in 2025, while "Mar 09 10:05"
// stays in 2026. The name is everything after the time, doubled blanks included, and a link keeps
// only the part before " -> ". The '.' and '..' entries, a missing name, 31 February and a time
// like 7h30 are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnixListLine,
    ::testing::Values(
        TListCase{"TimeThisYear", "-rw-r--r--   1 owner group  1234 Mar 09 10:05 a.json\r\n", true,
                  "a.json", 1234, At(2026, 3, 9, 10, 5), false},
        TListCase{"YearOnly", "-rw-r--r--   1 owner group  99 Dec 24  2024 old.json", true,
                  "old.json", 99, At(2024, 12, 24), false},
        TListCase{"TimeAheadIsLastYear", "-rw-r--r-- 1 o g 5 Dec 30 23:59 late.json", true,
                  "late.json", 5, At(2025, 12, 30, 23, 59), false},
        TListCase{"NoGroup", "-rw-r--r-- 1 owner 77 Jan 02 08:00 nogroup.json", true,
                  "nogroup.json", 77, At(2026, 1, 2, 8, 0), false},
        TListCase{"NameWithBlanks", "-rw-r--r-- 1 o g 8 Mar 01 09:00 my  roast 2.json", true,
                  "my  roast 2.json", 8, At(2026, 3, 1, 9, 0), false},
        TListCase{"Link", "lrwxrwxrwx 1 o g 8 Mar 01 09:00 link.json -> target.json", true,
                  "link.json", 8, At(2026, 3, 1, 9, 0), false},
        TListCase{"Folder", "drwxr-xr-x 2 o g 4096 Mar 01 09:00 sub", true, "sub", 4096,
                  At(2026, 3, 1, 9, 0), true},
        TListCase{"UnicodeName", "-rw-r--r-- 1 o g 3 Feb 28 07:30 Æbleskive•.json", true,
                  "Æbleskive•.json", 3, At(2026, 2, 28, 7, 30), false},
        TListCase{"Total", "total 12", false, "", 0, {}, false},
        TListCase{"Dot", "drwxr-xr-x 2 o g 4096 Mar 01 09:00 .", false, "", 0, {}, false},
        TListCase{"DotDot", "drwxr-xr-x 2 o g 4096 Mar 01 09:00 ..", false, "", 0, {}, false},
        TListCase{"NoName", "-rw-r--r-- 1 o g 3 Feb 28 07:30", false, "", 0, {}, false},
        TListCase{"BadDay", "-rw-r--r-- 1 o g 3 Feb 31 07:30 x.json", false, "", 0, {}, false},
        TListCase{"BadTime", "-rw-r--r-- 1 o g 3 Feb 20 7h30 x.json", false, "", 0, {}, false},
        TListCase{"NotAListing", "226 Transfer complete", false, "", 0, {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Fact names are matched regardless of case, fractional seconds such as .250 are kept as
// milliseconds, and the cdir and pdir entries for the folder and its parent are dropped. A missing
// or too short modify fact, a negative size or a line with no space before the name gives no
// entry.
TEST(MlsdLine, ReadsExactTimesAndSkipsTheFolderItself) {
  struct Case {
    const char* line;
    bool parses;
    const char* name;
    QDateTime when;
    bool directory;
  };
  const Case cases[] = {
      {"modify=20261212101530;perm=r;size=8;type=file; a b.json\r\n", true, "a b.json",
       At(2026, 12, 12, 10, 15, 30), false},
      {"Type=File;Size=8;Modify=20261212101530.250; frac.json", true, "frac.json",
       QDateTime(QDate(2026, 12, 12), QTime(10, 15, 30, 250), Qt::UTC), false},
      {"type=dir;modify=20261212101530; sub", true, "sub", At(2026, 12, 12, 10, 15, 30), true},
      {"type=cdir;modify=20261212101530; .", false, "", {}, false},
      {"type=pdir;modify=20261212101530; ..", false, "", {}, false},
      {"type=file;size=8; notime.json", false, "", {}, false},
      {"type=file;size=8;modify=2026121210; short.json", false, "", {}, false},
      {"type=file;size=-1;modify=20261212101530; negative.json", false, "", {}, false},
      {"nospace", false, "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<TFindData> entry = ParseMlsdLine(c.line);
    ASSERT_EQ(entry.has_value(), c.parses);
    if (!c.parses) continue;
    EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    EXPECT_EQ(entry->lastWrite, c.when);
    EXPECT_TRUE(entry->exactTime);
    EXPECT_EQ(entry->isDirectory, c.directory);
  }
}

// Both CRLF and bare LF end lines; the total line and the garbage line are dropped, and the two
// files come back in listing order, not sorted by name.
TEST(Listing, SkipsWhatDoesNotParseAndKeepsTheOrder) {
  const QByteArray listing =
      "total 3\r\n-rw-r--r-- 1 o g 1 Mar 01 09:00 b.json\r\ngarbage\n"
      "-rw-r--r-- 1 o g 2 Mar 01 09:01 a.json";
  const std::vector<TFindData> entries = ParseListing(listing, false, kNow);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "b.json");
  EXPECT_EQ(entries[1].name, "a.json");
}

// Separators of either kind, '..' anywhere in the name, control characters that could smuggle a
// second FTP command, extensions other than .json (case is ignored), an empty name and a
// 305-character name are all refused. On a mismatch the failure prints UnsafeNameReason for the
// name.
TEST(ProfileName, RefusesNamesThatCouldEscapeOrAreNoProfiles) {
  struct Case {
    QString name;
    bool safe;
  };
  const Case cases[] = {
      {"roast.json", true},
      {"Roast 2 (3).JSON", true},
      {"../roast.json", false},
      {"sub/roast.json", false},
      {"sub\\roast.json", false},
      {"a..json", false},
      {"..", false},
      {QStringLiteral("evil\nDELE x.json"), false},
      {QStringLiteral("bell\x07.json"), false},
      {"notes.txt", false},
      {"roast.json.part", false},
      {"", false},
      {QString(300, u'a') + ".json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(IsSafeProfileName(c.name), c.safe) << UnsafeNameReason(c.name).toStdString();
  }
}

// Each control character becomes \x and two lowercase hex digits, so ESC prints as \x1b while the
// printable "[2J" after it stays; a name without control characters comes back unchanged.
TEST(ProfileName, ControlCharactersArePrintedEscaped) {
  EXPECT_EQ(PrintableName(QStringLiteral("a\nb\x1b[2J.json")), "a\\x0ab\\x1b[2J.json");
  EXPECT_EQ(PrintableName("plain.json"), "plain.json");
}

}  // namespace
}  // namespace kavrilo::exchange
