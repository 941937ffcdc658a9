// The version page's markers and the order of version texts.
#include "update/version_page.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kavrilo::update {
namespace {

// own is the running program's version, page is the version read from the page, and newer is the
// expected IsNewerVersion result.
struct TOrderCase {
  const char* name;
  const char* own;
  const char* page;
  bool newer;
};

class VersionOrder : public testing::TestWithParam<TOrderCase> {};

TEST_P(VersionOrder, NewerOnlyWhenAPartIsLarger) {
  const TOrderCase& c = GetParam();
  EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.own), QString::fromLatin1(c.page)), c.newer);
}

// The lambda names each case by its name field, so a failure reads like
// Cases/VersionOrder.LeadingZeros. The cases pin the rules down. Parts compare as numbers. Missing
// parts are zero, so 1.4 equals 1.4.0.0. Leading zeros are ignored, so 1.02 equals 1.2. A part
// longer than any 64-bit integer still compares correctly: 21 digits beat 20 nines. An empty page
// version is never newer.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionOrder,
    testing::Values(TOrderCase{"LaterBuild", "1.4.1.7", "1.4.2.0", true},
                    TOrderCase{"Same", "1.4.2.0", "1.4.2.0", false},
                    // Text order would call 1.10 older than 1.9 and offer a downgrade.
                    TOrderCase{"TwoDigitMinorIsNotADowngrade", "1.10.0.0", "1.9.0.0", false},
                    TOrderCase{"TwoDigitMinorIsAnUpgrade", "1.9.0.0", "1.10.0.0", true},
                    TOrderCase{"MissingPartsAreZero", "1.4", "1.4.0.0", false},
                    TOrderCase{"ShorterOwnVersion", "0.1.0", "0.1.0.1", true},
                    TOrderCase{"LeadingZeros", "1.02", "1.2", false},
                    TOrderCase{"LongerThanAnyInteger", "1.99999999999999999999",
                               "1.100000000000000000000", true},
                    TOrderCase{"EmptyPageIsNeverNewer", "0.1.0", "", false},
                    TOrderCase{"OlderPage", "2.0", "1.99.99", false}),
    [](const testing::TestParamInfo<TOrderCase>& info) { return std::string(info.param.name); });

// Every ordered pair of an ascending list is checked: CompareVersions must be negative exactly
// when the first comes earlier, and zero only for a version against itself. This includes "1"
// before "1.0.1", since the missing parts count as zero.
TEST(VersionOrder, IsAnOrder) {
  const QStringList sorted = {QStringLiteral("0.9"),   QStringLiteral("1"),
                              QStringLiteral("1.0.1"), QStringLiteral("1.9"),
                              QStringLiteral("1.10"),  QStringLiteral("10.0")};
  for (qsizetype i = 0; i < sorted.size(); ++i)
    for (qsizetype j = 0; j < sorted.size(); ++j) {
      SCOPED_TRACE((sorted[i] + QStringLiteral(" vs ") + sorted[j]).toStdString());
      const int c = CompareVersions(sorted[i], sorted[j]);
      EXPECT_EQ(c < 0, i < j);
      EXPECT_EQ(c == 0, i == j);
    }
}

// 64 lower-case hex digits, the length of a SHA-256 checksum written in hex.
constexpr char kHash[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// An empty expected version or sha256 means the marker is absent or must be rejected.
struct TPageCase {
  const char* name;
  QByteArray page;
  const char* version;
  const char* sha256;
};

class PageMarkers : public testing::TestWithParam<TPageCase> {};

TEST_P(PageMarkers, ReadFromTheStartOfThePage) {
  const TPageCase& c = GetParam();
  const TVersionPage page = ParseVersionPage(c.page);
  EXPECT_EQ(page.version, QString::fromLatin1(c.version));
  EXPECT_EQ(page.sha256, QString::fromLatin1(c.sha256));
}

// Puts tail after the given number of spaces, so a marker can be placed at an exact byte offset.
QByteArray Padded(int bytes, const QByteArray& tail) {
  return QByteArray(bytes, ' ') + tail;
}

// Markers are read without regard to case, and an upper-case checksum comes back as the lower-case
// kHash. Whitespace before --> is allowed. A version stops at the first character that is neither
// a digit nor a dot. A checksum must be exactly 64 hex digits followed by the close. Only the
// first 1024 bytes count: 1014 spaces plus "<!--ver3.1" (10 bytes) end exactly at byte 1024, so
// 3.1 is read even without a close. A further digit falls past the limit, so 3.12 is cut to 3.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageMarkers,
    testing::Values(
        TPageCase{"Both", QByteArray("<html><!--ver1.4.2.0--><!--sha256 ") + kHash + "--></html>",
                  "1.4.2.0", kHash},
        TPageCase{"UpperCase",
                  QByteArray("<!--VER2.0-->\n<!--SHA256 ") + QByteArray(kHash).toUpper() + " -->",
                  "2.0", kHash},
        TPageCase{"NoMarkers", "<html>Kavrilo</html>", "", ""},
        TPageCase{"VersionStopsAtOtherText", "<!--ver1.4.2beta-->", "1.4.2", ""},
        TPageCase{"ShortChecksum", "<!--ver1.0--><!--sha256 9f86d0818-->", "1.0", ""},
        TPageCase{"LongChecksum", QByteArray("<!--ver1.0--><!--sha256 ") + kHash + "00-->", "1.0",
                  ""},
        TPageCase{"ChecksumNotClosed", QByteArray("<!--ver1.0--><!--sha256 ") + kHash + " x-->",
                  "1.0", ""},
        TPageCase{"EndsAtByte1024", Padded(1024 - 10, "<!--ver3.1"), "3.1", ""},
        TPageCase{"VersionCutAtByte1024", Padded(1024 - 10, "<!--ver3.12"), "3.1", ""},
        TPageCase{"BeyondTheFirst1024Bytes", Padded(1024, "<!--ver3.1--><!--sha256 ") + kHash, "",
                  ""}),
    [](const testing::TestParamInfo<TPageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavrilo::update
