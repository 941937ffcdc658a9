/*
 * Checks how user settings are read from and written to a settings store kept in an INI file. A
 * missing file yields the defaults. Stored keys are parsed, with numbers out of range pulled to
 * the nearest end and unparsable text leaving the default. A write followed by a read returns what
 * was written, clamped on the way out. WriteIni puts the raw text in a temporary directory for a
 * store to open.
 */
#include "settings/user_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/settings_store.h"

namespace kavrilo::settings {
namespace {

using profile::TTemperatureUnit;
using profile::TWeightUnit;

// Truncate lets every case reuse the same user.ini. EXPECT_TRUE is used rather than ASSERT_TRUE
// because gtest's ASSERT macros need a void function. The QFile closes when it leaves scope, so
// the text is on disk before the returned path is opened.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath(QStringLiteral("user.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  return path;
}

TEST(UserSettings, DefaultsOfAnEmptyStore) {
  QTemporaryDir dir;
  // none.ini is never created, so every value comes from the defaults.
  const TSettingsStore store(dir.filePath(QStringLiteral("none.ini")));
  const TUserSettings s = ReadUserSettings(store);
  EXPECT_EQ(s.tempUnit, TTemperatureUnit::Celsius);
  EXPECT_EQ(s.weightUnit, TWeightUnit::Gram);
  EXPECT_EQ(s.ignoreSettingsOf, 3);
  EXPECT_EQ(s.ignoreDataSecs, 10);
  EXPECT_FALSE(s.showDrumTemp);
  EXPECT_FALSE(s.showCrackEnds);
  EXPECT_TRUE(s.showAvROR);
  EXPECT_EQ(s.exchangeSpeed, 10);
  EXPECT_EQ(s.TemperatureUnitText(), "°C");
  EXPECT_EQ(s.WeightUnitText(), "g");
}

TEST(UserSettings, StoredValuesAreReadAndClamped) {
  struct Case {
    const char* name;
    QByteArray ini;
    TUserSettings expected;
  };
  // Each field differs from its default, so a key that was ignored would show.
  TUserSettings fahrenheitOunce;
  fahrenheitOunce.tempUnit = TTemperatureUnit::Fahrenheit;
  fahrenheitOunce.weightUnit = TWeightUnit::Ounce;
  fahrenheitOunce.ignoreSettingsOf = 0;
  fahrenheitOunce.ignoreDataSecs = 60;
  fahrenheitOunce.showDrumTemp = true;
  fahrenheitOunce.showCrackEnds = true;
  fahrenheitOunce.showAvROR = false;
  fahrenheitOunce.exchangeSpeed = 1;
  // Keys absent from the INI, such as the show flags here, keep their defaults. The ranges pinned
  // are 0 to 10, 0 to 60 and 1 to 10, e.g. IgnoreDataSecs=600 becomes 60 and IgnoreSettingsOf=-1
  // becomes 0.
  TUserSettings clampedHigh;
  clampedHigh.tempUnit = TTemperatureUnit::Fahrenheit;
  clampedHigh.weightUnit = TWeightUnit::Ounce;
  clampedHigh.ignoreSettingsOf = 10;
  clampedHigh.ignoreDataSecs = 60;
  clampedHigh.exchangeSpeed = 10;
  TUserSettings clampedLow;
  clampedLow.ignoreSettingsOf = 0;
  clampedLow.ignoreDataSecs = 0;
  clampedLow.exchangeSpeed = 1;
  // The last case compares with a default-built value, the same one DefaultsOfAnEmptyStore checks
  // field by field.
  const Case cases[] = {
      {"every value set",
       "[Settings]\nTempUnit=1\nWeightUnit=1\nIgnoreSettingsOf=0\nIgnoreDataSecs=60\n"
       "ShowDrumTemp=1\nShowCrackEnds=1\nShowAvROR=0\nExchangeSpeed=1\n",
       fahrenheitOunce},
      {"above the ranges",
       "[Settings]\nTempUnit=7\nWeightUnit=2\nIgnoreSettingsOf=11\nIgnoreDataSecs=600\n"
       "ExchangeSpeed=11\n",
       clampedHigh},
      {"below the ranges",
       "[Settings]\nTempUnit=-1\nWeightUnit=-5\nIgnoreSettingsOf=-1\nIgnoreDataSecs=-60\n"
       "ExchangeSpeed=0\n",
       clampedLow},
      {"malformed values keep the defaults",
       "[Settings]\nTempUnit=F\nIgnoreDataSecs=ten\nShowAvROR=no\nExchangeSpeed=\n",
       {}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TSettingsStore store(WriteIni(dir, c.ini));
    EXPECT_EQ(ReadUserSettings(store), c.expected);
  }
}

TEST(UserSettings, RoundTripKeepsEveryValueInRange) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("user.ini"));
  TUserSettings written;
  written.tempUnit = TTemperatureUnit::Fahrenheit;
  written.weightUnit = TWeightUnit::Ounce;
  written.ignoreSettingsOf = 7;
  written.ignoreDataSecs = 99;  // beyond the range: written as its end
  written.showDrumTemp = true;
  written.showAvROR = false;
  written.exchangeSpeed = 4;
  {
    // The writing store lives only in this block, so it is gone before a second store opens the
    // same path.
    TSettingsStore store(path);
    WriteUserSettings(store, written);
  }
  const TUserSettings read = ReadUserSettings(TSettingsStore(path));
  TUserSettings expected = written;
  expected.ignoreDataSecs = 60;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.TemperatureUnitText(), "°F");
  EXPECT_EQ(read.WeightUnitText(), "oz");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Looking at the raw text shows the clamp happens when writing, not only when reading back.
  EXPECT_TRUE(text.contains("IgnoreDataSecs=60\n")) << text.constData();
  EXPECT_TRUE(text.contains("ShowDrumTemp=1\n")) << text.constData();
}

}  // namespace
}  // namespace kavrilo::settings
