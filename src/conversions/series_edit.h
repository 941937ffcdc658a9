// Changing a profile's per-sample series and sample indexes in place: the shared ground of
// resampling, repair and playback. Samples are copied as they stand (a null stays null, a
// number keeps its written digits); only new means are computed.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "profile/profile.h"

namespace kavrilo::conversions {

// Every per-sample series a conversion changes, so that all keep one length: the settings
// (written only by older recorders, without actions), and the measured series including the
// exit temperature and the drum rate of rise under its recorders' name.
inline constexpr std::array<std::string_view, 3> kSettingSeries = {
    profile::key::drumSpeedSetting, profile::key::blowerSetting,
    profile::key::inductionPowerSetting};
inline constexpr std::array<std::string_view, 6> kConvertedSeries = {
    profile::key::drumTemperature, profile::key::beanDerivative,  profile::key::beanTemperature,
    profile::key::drumDerivative,  profile::key::exitTemperature, profile::key::ibtsDerivative};

// The series of that name as a list that may be changed; none when absent or no list.
profile::TqsJSONlist* MutableSeries(profile::TqsJSONobject& doc, std::string_view name);

// One element of a new series: a copy of an old sample, or a computed value (a null when the
// value is absent).
struct TSample {
  const json::TqsJSONbase* copyOf = nullptr;
  bool computed = false;
  std::optional<double> value;
  static TSample Copy(const json::TqsJSONbase* element) { return {element, false, {}}; }
  static TSample Value(std::optional<double> v) { return {nullptr, true, v}; }
};

// Rebuilds the series from the samples (which may point into the old series).
void RebuildSeries(profile::TqsJSONobject& doc, std::string_view name,
                   const std::vector<TSample>& samples);

// The number a sample stands for; none for null (or anything that is no number).
std::optional<double> SampleValue(const json::TqsJSONbase* element);

// Rewrites an index member that holds a number: absent or null members stay as they are.
void MapIndexMember(profile::TqsJSONobject& doc, std::string_view name,
                    const std::function<long long(long long)>& map);

// Rewrites the "index" of every action.
void MapActionIndexes(profile::TqsJSONobject& doc, const std::function<long long(long long)>& map);

// Round half to even, as the sample positions and index moves use it.
long long RoundHalfEven(double x);

}  // namespace kavrilo::conversions
