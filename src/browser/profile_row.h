// One row of the profile list: the display texts of a profile file and its two icons, made
// from the few fields the list shows. A row holds no document; the file is read again
// whenever the profile itself is needed.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <array>

#include "profile/profile.h"
#include "settings/user_settings.h"

namespace kavrilo::browser {

enum TProfileColumn : int {
  colDate = 0,
  colRoastName = 1,
  colWeight = 2,
  colRating = 3,
  colVirtualSamples = 4,
  colSampleRate = 5,
  colFileName = 6,
};
inline constexpr int kProfileColumnCount = 7;

// The values are the positions in the list's image list.
enum class TMainIcon : signed char { None = -1, MissingSamples = 0, Repaired = 1, Playback = 2 };
enum class TStateIcon : signed char { None = -1, OneSample = 3, TwoSamples = 4, FourSamples = 5 };

// The help texts of the icons.
QString MainIconText(TMainIcon icon);
QString StateIconText(TStateIcon icon);

struct TProfileRow {
  std::array<QString, kProfileColumnCount> texts;
  // The date that column 0 shows, kept for sorting: the short date text may have a
  // two-digit year, which reads back into the wrong century.
  QDate date;
  // The green weight in grams, as stored: column 2 shows it in the user's unit and is made
  // again from it when the unit changes; sorting by weight compares it.
  double weightGrams = 0.0;
  TMainIcon mainIcon = TMainIcon::None;
  TStateIcon stateIcon = TStateIcon::None;

  const QString& Text(int column) const { return texts[static_cast<std::size_t>(column)]; }
  QString& Text(int column) { return texts[static_cast<std::size_t>(column)]; }
};

// What a row needs besides the profile: the weight unit, the missing-data threshold and the
// locale of the date and weight texts.
struct TRowOptions {
  profile::TWeightUnit weightUnit = profile::TWeightUnit::Gram;
  int ignoreDataSecs = 10;
  QLocale locale;

  static TRowOptions From(const settings::TUserSettings& settings,
                          const QLocale& locale = QLocale());
};

// The row of a profile document; fileName is the name without folder.
TProfileRow MakeProfileRow(const profile::TqsJSONobject& doc, const QString& fileName,
                           const TRowOptions& options);

// Seconds the recording lacks, as the list counts them: the total roast time less the
// recorded samples in whole seconds.
long long ListMissingSeconds(int totalRoastTime, int roastEndIndex, int sampleRate);

}  // namespace kavrilo::browser
