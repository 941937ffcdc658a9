#include "settings/user_settings.h"

#include <algorithm>

#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::settings {

using profile::TTemperatureUnit;
using profile::TWeightUnit;

TUserSettings TUserSettings::Clamped() const {
  TUserSettings s = *this;
  s.ignoreSettingsOf = std::clamp(s.ignoreSettingsOf, 0, kIgnoreSettingsOfMax);
  s.ignoreDataSecs = std::clamp(s.ignoreDataSecs, 0, kIgnoreDataSecsMax);
  s.exchangeSpeed = std::clamp(s.exchangeSpeed, kExchangeSpeedMin, kExchangeSpeedMax);
  return s;
}

TUserSettings ReadUserSettings(const TSettingsStore& store) {
  TUserSettings s;
  // The unit lists have two entries; a stored index beyond them picks the nearer end.
  s.tempUnit = store.ReadInteger(value::TempUnit) >= 1 ? TTemperatureUnit::Fahrenheit
                                                       : TTemperatureUnit::Celsius;
  s.weightUnit = store.ReadInteger(value::WeightUnit) >= 1 ? TWeightUnit::Ounce : TWeightUnit::Gram;
  s.ignoreSettingsOf = store.ReadInteger(value::IgnoreSettingsOf);
  s.ignoreDataSecs = store.ReadInteger(value::IgnoreDataSecs);
  s.showDrumTemp = store.ReadBool(value::ShowDrumTemp);
  s.showCrackEnds = store.ReadBool(value::ShowCrackEnds);
  s.showAvROR = store.ReadBool(value::ShowAvROR);
  s.exchangeSpeed = store.ReadInteger(value::ExchangeSpeed);
  return s.Clamped();
}

void WriteUserSettings(TSettingsStore& store, const TUserSettings& settings) {
  const TUserSettings s = settings.Clamped();
  store.WriteInteger(value::TempUnit, s.tempUnit == TTemperatureUnit::Fahrenheit ? 1 : 0);
  store.WriteInteger(value::WeightUnit, s.weightUnit == TWeightUnit::Ounce ? 1 : 0);
  store.WriteInteger(value::IgnoreSettingsOf, s.ignoreSettingsOf);
  store.WriteInteger(value::IgnoreDataSecs, s.ignoreDataSecs);
  store.WriteBool(value::ShowDrumTemp, s.showDrumTemp);
  store.WriteBool(value::ShowCrackEnds, s.showCrackEnds);
  store.WriteBool(value::ShowAvROR, s.showAvROR);
  store.WriteInteger(value::ExchangeSpeed, s.exchangeSpeed);
}

}  // namespace kavrilo::settings
