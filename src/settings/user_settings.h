// The eight user settings as one value: units, what the chart shows, the thresholds for
// short setting changes and missing data, and the exchange speed. The main window owns one
// and hands it to the code that needs a unit or a threshold.
#pragma once

#include <QString>

#include "profile/profile_routines.h"

namespace kavrilo::settings {

class TSettingsStore;

// The event on which compared roasts are lined up with the first one.
enum class TAlignOn { Charge = 0, Yellowing = 1, FirstCrack = 2 };

struct TUserSettings {
  // Ranges of the integer settings; stored values outside them are clamped.
  static constexpr int kIgnoreSettingsOfMax = 10;
  static constexpr int kIgnoreDataSecsMax = 60;
  static constexpr int kExchangeSpeedMin = 1;
  static constexpr int kExchangeSpeedMax = 10;

  profile::TTemperatureUnit tempUnit = profile::TTemperatureUnit::Celsius;
  profile::TWeightUnit weightUnit = profile::TWeightUnit::Gram;
  // Setting changes of the roaster lasting less than this many seconds are ignored.
  int ignoreSettingsOf = 3;
  // Missing samples amounting to at most this many seconds do not count as missing data.
  int ignoreDataSecs = 10;
  bool showDrumTemp = false;
  bool showCrackEnds = false;
  bool showAvROR = true;
  // Lower is slower.
  int exchangeSpeed = 10;
  // Compared roasts are shifted in time so that this event falls on the first roast's.
  TAlignOn alignOn = TAlignOn::Charge;
  // Seconds of the least-squares window of the averaged rate of rise; 0: as recorded.
  int rorSmoothing = 0;

  // "°C" or "°F", appended to temperatures on display.
  QString TemperatureUnitText() const { return profile::TemperatureUnitText(tempUnit); }
  // "g" or "oz", appended to weights on display; weights are stored in grams and shown
  // converted to the unit.
  QString WeightUnitText() const { return profile::WeightUnitText(weightUnit); }

  // The same settings with every value within its range.
  TUserSettings Clamped() const;

  friend bool operator==(const TUserSettings&, const TUserSettings&) = default;
};

TUserSettings ReadUserSettings(const TSettingsStore& store);
// Writes the eight values, each within its range.
void WriteUserSettings(TSettingsStore& store, const TUserSettings& settings);

}  // namespace kavrilo::settings
