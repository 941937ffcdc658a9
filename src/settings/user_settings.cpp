/*
 * Moves the eight user settings between the store and one TUserSettings value, keeping every
 * integer within its range in both directions. Reading maps the stored unit indexes to enum values
 * and reads each entry with its default from the value table, then passes the result through
 * Clamped(). Writing clamps first, so the store never receives an out-of-range value, and units go
 * back as the indexes 0 and 1 that reading maps again.
 */
#include "settings/user_settings.h"

#include <algorithm>

#include "profile/ror_smoothing.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::settings {

using profile::TTemperatureUnit;
using profile::TWeightUnit;

TUserSettings TUserSettings::Clamped() const {
  // Works on a copy, so the caller's value stays as it was.
  TUserSettings s = *this;
  s.ignoreSettingsOf = std::clamp(s.ignoreSettingsOf, 0, kIgnoreSettingsOfMax);
  s.ignoreDataSecs = std::clamp(s.ignoreDataSecs, 0, kIgnoreDataSecsMax);
  s.exchangeSpeed = std::clamp(s.exchangeSpeed, kExchangeSpeedMin, kExchangeSpeedMax);
  // A window the dialog does not offer is read as the nearest choice below it.
  int window = 0;
  // Keeps the last listed window that does not exceed the stored seconds, and 0 when none does, so
  // a negative or too-small value reads as 0.
  for (int w : profile::kRorSmoothingWindows)
    if (w <= s.rorSmoothing) window = w;
  s.rorSmoothing = window;
  // Goes through int so an enum holding a value outside its three enumerators, such as 5, is
  // pinned to 2 (FirstCrack).
  const int align = std::clamp(static_cast<int>(s.alignOn), 0, 2);
  s.alignOn = static_cast<TAlignOn>(align);
  return s;
}

TUserSettings ReadUserSettings(const TSettingsStore& store) {
  TUserSettings s;
  // The unit lists have two entries; a stored index beyond them picks the nearer end.
  s.tempUnit = store.ReadInteger(value::TempUnit) >= 1 ? TTemperatureUnit::Fahrenheit
                                                       : TTemperatureUnit::Celsius;
  // Same rule as the temperature unit: 0 or a negative index gives grams, 1 or more gives ounces.
  s.weightUnit = store.ReadInteger(value::WeightUnit) >= 1 ? TWeightUnit::Ounce : TWeightUnit::Gram;
  s.ignoreSettingsOf = store.ReadInteger(value::IgnoreSettingsOf);
  s.ignoreDataSecs = store.ReadInteger(value::IgnoreDataSecs);
  s.showDrumTemp = store.ReadBool(value::ShowDrumTemp);
  s.showCrackEnds = store.ReadBool(value::ShowCrackEnds);
  s.showAvROR = store.ReadBool(value::ShowAvROR);
  s.exchangeSpeed = store.ReadInteger(value::ExchangeSpeed);
  // Clamped before the cast so the enum never holds a value outside its enumerators; Clamped()
  // repeats the same clamp afterwards.
  s.alignOn = static_cast<TAlignOn>(std::clamp(store.ReadInteger(value::AlignOn), 0, 2));
  s.rorSmoothing = store.ReadInteger(value::RorSmoothing);
  // Every integer read here, including the smoothing window, goes through the same range rules as
  // a write.
  return s.Clamped();
}

void WriteUserSettings(TSettingsStore& store, const TUserSettings& settings) {
  // Clamping before writing means a value read back always equals the value written.
  const TUserSettings s = settings.Clamped();
  // Units are stored as the list indexes that ReadUserSettings maps back: 1 for Fahrenheit or
  // ounce, 0 otherwise.
  store.WriteInteger(value::TempUnit, s.tempUnit == TTemperatureUnit::Fahrenheit ? 1 : 0);
  store.WriteInteger(value::WeightUnit, s.weightUnit == TWeightUnit::Ounce ? 1 : 0);
  store.WriteInteger(value::IgnoreSettingsOf, s.ignoreSettingsOf);
  store.WriteInteger(value::IgnoreDataSecs, s.ignoreDataSecs);
  store.WriteBool(value::ShowDrumTemp, s.showDrumTemp);
  store.WriteBool(value::ShowCrackEnds, s.showCrackEnds);
  store.WriteBool(value::ShowAvROR, s.showAvROR);
  store.WriteInteger(value::ExchangeSpeed, s.exchangeSpeed);
  store.WriteInteger(value::AlignOn, static_cast<int>(s.alignOn));
  store.WriteInteger(value::RorSmoothing, s.rorSmoothing);
}

}  // namespace kavrilo::settings
