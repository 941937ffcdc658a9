/*
 * Tests the INI-backed settings store: integers and booleans read from hand-written text, defaults
 * for absent keys and files, round trips of awkward strings, and how the file is written, with
 * owner-only rights, replacement by rename and failure reported by Flush. Values are reached by
 * section and name, or through value:: entries that carry their own defaults. Date-times are kept
 * at the top level as eight bytes holding a count of days from 30 December 1899, and the last
 * tests check that conversion and malformed stored forms.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/settings_values.h"

namespace kavrilo::settings {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return m_dir.filePath(name); }

  // Always writes given.ini in the test folder; a failed open is recorded by EXPECT_TRUE but the
  // path is still returned.
  QString WriteIni(const QByteArray& text) const {
    const QString path = PathOf(QStringLiteral("given.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }

  QByteArray FileText(const QString& path) const {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, IntegersAndBooleansFromText) {
  const QString path = WriteIni(
      "[Settings]\n"
      "Plain=12\n"
      "Padded= 12 \n"
      "Negative=-3\n"
      "Trailing=12abc\n"
      "Empty=\n"
      "Fraction=1.5\n"
      "TooLarge=99999999999\n"
      "Zero=0\n"
      "One=1\n"
      "Two=2\n"
      "Word=true\n"
      "List=1, 2\n");
  const TSettingsStore store(path);
  struct Case {
    const char* section;
    const char* name;
    int defaultValue;
    int integer;
    bool flagWithDefaultTrue;
  };
  // Integers allow surrounding spaces and a sign but no trailing text, fraction or empty value,
  // and 99999999999 is beyond int, so those give the default. ReadBool reads 0 as false and any
  // other whole number as true; anything else gives the default.
  const Case cases[] = {
      {"Settings", "Plain", 7, 12, true},    {"Settings", "Padded", 7, 12, true},
      {"Settings", "Negative", 7, -3, true}, {"Settings", "Trailing", 7, 7, true},
      {"Settings", "Empty", 7, 7, true},     {"Settings", "Fraction", 7, 7, true},
      {"Settings", "TooLarge", 7, 7, true},  {"Settings", "Zero", 7, 0, false},
      {"Settings", "One", 7, 1, true},       {"Settings", "Two", 7, 2, true},
      {"Settings", "Word", 7, 7, true},      {"Settings", "List", 7, 7, true},
      {"Settings", "Absent", 7, 7, true},    {"Elsewhere", "Plain", -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.name);
    EXPECT_EQ(store.ReadInteger(c.section, c.name, c.defaultValue), c.integer);
    EXPECT_EQ(store.ReadBool(c.section, c.name, true), c.flagWithDefaultTrue);
  }
  // A value that is not a whole number reads as the default, false as well as true.
  EXPECT_FALSE(store.ReadBool("Settings", "Word", false));
  EXPECT_FALSE(store.ReadBool("Settings", "Absent", false));
  EXPECT_EQ(store.ReadString("Settings", "Absent", "x"), "x");
  EXPECT_EQ(store.ReadString("Settings", "Empty", "x"), "");
  EXPECT_EQ(store.ReadString("Settings", "List", "x"), "1, 2");
}

TEST_F(SettingsStoreTest, MissingFileGivesDefaultsAndIsNotCreatedByReading) {
  const QString path = PathOf(QStringLiteral("sub/none.ini"));
  {
    const TSettingsStore store(path);
    // The value:: entries supply their own defaults, so these figures come from them, not from any
    // file.
    EXPECT_EQ(store.ReadInteger(value::Width), 1050);
    EXPECT_EQ(store.ReadInteger(value::AnaHeight), 700);
    EXPECT_TRUE(store.ReadBool(value::AnaShowDetails));
    EXPECT_FALSE(store.ReadBool(value::HarTjekketSA1Ext));
    EXPECT_FALSE(store.ReadDateTime(QLatin1String(value::SidsteDownload.name)).has_value());
  }
  // Reading creates neither the file nor its missing sub folder.
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsStoreTest, ValuesSurviveTheFile) {
  const QString path = PathOf(QStringLiteral("Kavril/Kavrilo.ini"));
  // Texts with characters that INI files treat specially: separators, quotes, backslashes, a
  // leading @, outer spaces, an equals sign, brackets, non-ASCII letters and a line break.
  const QStringList texts = {
      "",
      "plain",
      "/home/anna/Roasts, 2024; more",
      "with \"quotes\" and \\backslash\\",
      "@ByteArray(looks special)",
      "  padded  ",
      "a=b",
      "[section]",
      "Kaffe på 250 g • 焙煎",
      "line\nbreak",
  };
  {
    TSettingsStore store(path);
    store.WriteInteger("Start", "Top", -40);
    store.WriteInteger("Start", "Big", 2147483647);
    store.WriteBool("Start", "FirewallInfo", true);
    store.WriteBool("Settings", "ShowAvROR", false);
    for (int i = 0; i < texts.size(); ++i)
      store.WriteString("Start", QStringLiteral("Text%1").arg(i), texts.at(i));
    ASSERT_TRUE(store.Flush());
  }
  const TSettingsStore store(path);
  EXPECT_EQ(store.ReadInteger("Start", "Top", 0), -40);
  EXPECT_EQ(store.ReadInteger("Start", "Big", 0), 2147483647);
  EXPECT_TRUE(store.ReadBool("Start", "FirewallInfo", false));
  EXPECT_FALSE(store.ReadBool("Settings", "ShowAvROR", true));
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts.at(i).toStdString());
    EXPECT_EQ(store.ReadString("Start", QStringLiteral("Text%1").arg(i), "default"), texts.at(i));
  }
  // Booleans are the texts 0 and 1, so that they read as integers too.
  const QByteArray text = FileText(path);
  EXPECT_TRUE(text.contains("FirewallInfo=1\n")) << text.constData();
  EXPECT_TRUE(text.contains("ShowAvROR=0\n")) << text.constData();
  EXPECT_TRUE(text.contains("[Start]")) << text.constData();
}

TEST_F(SettingsStoreTest, FileIsPrivateAndReplacedWhole) {
  // Under umask 022 a new file would get 0644, so the 0600 below comes from the store; the old
  // mask is restored after the second stat.
  const mode_t oldMask = ::umask(022);
  const QString path = PathOf(QStringLiteral("Kavril/Kavrilo.ini"));
  {
    TSettingsStore store(path);
    store.WriteString("Exchange", "Password", "secret");
    ASSERT_TRUE(store.Flush());
  }
  struct stat first {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &first), 0);
  EXPECT_EQ(first.st_mode & 0777, 0600u);
  {
    TSettingsStore store(path);
    store.WriteInteger("Start", "Top", 20);
    ASSERT_TRUE(store.Flush());
  }
  struct stat second {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &second), 0);
  ::umask(oldMask);
  EXPECT_EQ(second.st_mode & 0777, 0600u);
  // A new file renamed over the old one, never the old one rewritten in place.
  EXPECT_NE(first.st_ino, second.st_ino);
  const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
  // No temporary or backup file is left beside the settings file.
  EXPECT_EQ(left, QStringList{"Kavrilo.ini"});
}

TEST_F(SettingsStoreTest, WideOpenFileIsMadePrivateOnWrite) {
  const QString path = WriteIni("[Start]\nTop=5\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  {
    // No Flush is called; the checks after the block show the write and the 0600 rights reached
    // the disk once the store was gone.
    TSettingsStore store(path);
    EXPECT_EQ(store.ReadInteger(value::Top), 5);
    store.WriteInteger(value::Left, 7);
  }
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(TSettingsStore(path).ReadInteger(value::Top), 5);
}

TEST_F(SettingsStoreTest, UnwritablePlaceReportsFailure) {
  // A file where the folder should be stops any writer, whatever its rights.
  const QString blocker = WriteIni("not a folder");
  TSettingsStore store(blocker + QStringLiteral("/Kavrilo.ini"));
  store.WriteInteger(value::Top, 1);
  EXPECT_FALSE(store.Flush());
  // Flush fails, yet the store still returns the value written into it.
  EXPECT_EQ(store.ReadInteger(value::Top), 1);
}

TEST(SettingsDateTime, DaysCountFromTheLastDayOf1899) {
  struct Case {
    QDateTime when;
    double days;
  };
  // 1900-01-01 18:00 is two days after the start plus 0.75; 1899-12-29 06:00 gives -1.25, the day
  // back as the whole part with the quarter day added away from zero, not 1.75 days before the
  // start.
  const Case cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
      {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
      {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 45352.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
    EXPECT_DOUBLE_EQ(DateTimeToDays(c.when), c.days);
    const std::optional<QDateTime> back = DaysToDateTime(c.days);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.when);
  }
  // NaN and infinity give no date at all.
  EXPECT_FALSE(DaysToDateTime(std::numeric_limits<double>::quiet_NaN()).has_value());
  EXPECT_FALSE(DaysToDateTime(std::numeric_limits<double>::infinity()).has_value());
}

TEST_F(SettingsStoreTest, DateValueIsEightBytesAtTheTop) {
  const QString path = PathOf(QStringLiteral("d.ini"));
  const QDateTime stamp(QDate(2023, 11, 5), QTime(21, 47, 13, 250));
  {
    TSettingsStore store(path);
    // The one-argument WriteDateTime writes a key at the top level, which QSettings reads back as
    // an 8-byte QByteArray.
    store.WriteDateTime("SidsteDownload", stamp);
    store.WriteString("Start", "Other", "x");
  }
  {
    const QSettings raw(path, QSettings::IniFormat);
    const QVariant value = raw.value("SidsteDownload");
    EXPECT_EQ(value.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(value.toByteArray().size(), 8);
  }
  const TSettingsStore store(path);
  const std::optional<QDateTime> read = store.ReadDateTime("SidsteDownload");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, stamp);
  // Only the top level holds it.
  EXPECT_EQ(store.ReadString("Start", "SidsteDownload", "none"), "none");
}

TEST_F(SettingsStoreTest, MalformedDateValueFails) {
  const QString path = WriteIni(
      "[General]\n"
      "Text=2023-11-05\n"
      "Short=@ByteArray(\\0\\0\\0\\0\\0\\0\\0)\n"
      "Long=@ByteArray(\\0\\0\\0\\0\\0\\0\\0\\0\\0)\n"
      "NotANumber=@ByteArray(\\0\\0\\0\\0\\0\\0\\xf8\\x7f)\n"
      "Zero=@ByteArray(\\0\\0\\0\\0\\0\\0\\0\\0)\n");
  const TSettingsStore store(path);
  // Text, seven bytes and nine bytes are refused, as is NotANumber; eight zero bytes read as day
  // 0.
  for (const char* name : {"Absent", "Text", "Short", "Long", "NotANumber"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store.ReadDateTime(name).has_value());
  }
  const std::optional<QDateTime> zero = store.ReadDateTime("Zero");
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(*zero, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

}  // namespace
}  // namespace kavrilo::settings
