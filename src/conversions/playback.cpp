/*
 * Builds playback profiles by rewriting a loaded profile's settings from action rows. A profile
 * with an actions object gets a new action list; otherwise its power, fan and drum series are
 * rewritten as held values. A changed preheat replaces the stored one, and a document at 1 sample
 * per second is resampled to 2. CreatePlaybackProfile loads, converts and saves under the playback
 * marker, and the preheat helpers give the dialog its choices in the display unit.
 */
#include "conversions/playback.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cmath>

#include "conversions/conversion_files.h"
#include "conversions/resample.h"
#include "conversions/series_edit.h"
#include "profile/profile_file.h"

namespace kavrilo::conversions {

namespace {

namespace key = profile::key;

// Converts from Celsius and rounds the same way everywhere, so the offered choices and a profile's
// own preheat compare equal when they match.
int DisplayRounded(double celsius, profile::TTemperatureUnit unit) {
  return static_cast<int>(RoundHalfEven(profile::TemperatureToDisplay(celsius, unit)));
}

// The values each row sets: power, fan, drum, or none where its cell is blank.
std::array<std::optional<int>, 3> RowSettings(const TActionRow& row) {
  // A row for which IsDump holds sets no power; only its fan and drum cells count.
  if (row.IsDump()) return {std::nullopt, SettingValue(row.fan), SettingValue(row.drum)};
  return {SettingValue(row.power), SettingValue(row.fan), SettingValue(row.drum)};
}

// 0 when none of the measured series exists; used to size a setting series that has to be created.
int LongestMeasured(const profile::TqsJSONobject& doc) {
  int longest = 0;
  for (std::string_view name : profile::kMeasuredSeries)
    longest = std::max(longest, profile::SeriesLength(doc, name));
  return longest;
}

void RewriteSeries(profile::TqsJSONobject& doc, const std::vector<TActionRow>& rows, int rate,
                   int end) {
  // type indexes both kSettingSeries and RowSettings, so the two must list the settings in the
  // same order.
  for (std::size_t type = 0; type < 3; ++type) {
    const std::string_view name = profile::kSettingSeries[type];
    if (!MutableSeries(doc, name)) {
      // A profile without the series still plays back: they are made as long as the others.
      doc.AddField(name, new profile::TqsJSONlist());
      RebuildSeries(doc, name,
                    std::vector<TSample>(static_cast<std::size_t>(LongestMeasured(doc)),
                                         TSample::Value(0.0)));
    }
    // Looked up again because the series may only just have been added and rebuilt above.
    const profile::TqsJSONlist* old = MutableSeries(doc, name);
    const int length = old->GetCount();
    std::vector<TSample> samples;
    samples.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) samples.push_back(TSample::Copy(old->ItemAt(i)));
    int current = 0;
    long long from = 0;
    // Row r-1's values hold from its index up to row r's, and a blank cell keeps the previous
    // value, starting from 0. For example, at rate 2, rows at 0 s (power 5) and 10 s set samples
    // 0..20 to 5. The boundary sample is written again by the next span, and samples after the
    // last row keep their old values.
    for (std::size_t r = 1; r < rows.size(); ++r) {
      // Computed in long long so that seconds times rate cannot overflow int, then capped at
      // roastEndIndex.
      const long long to = std::min<long long>(static_cast<long long>(rows[r].seconds) * rate, end);
      if (const std::optional<int> v = RowSettings(rows[r - 1])[type]) current = *v;
      for (long long i = std::max<long long>(from, 0); i <= to && i < length; ++i)
        samples[static_cast<std::size_t>(i)] = TSample::Value(current);
      from = to;
    }
    RebuildSeries(doc, name, samples);
  }
}

void RewriteActions(profile::TqsJSONobject& doc, const std::vector<TActionRow>& rows, int rate,
                    int end) {
  // MakePlaybackDocument calls this only when actions is an object, which this cast relies on.
  auto* actions = static_cast<profile::TqsJSONobject*>(doc.FieldByName(key::actions));
  auto list = std::make_unique<profile::TqsJSONlist>();
  for (const TActionRow& row : rows) {
    // Indexes use the document's original rate, because any resampling happens afterwards.
    const long long index = std::min<long long>(static_cast<long long>(row.seconds) * rate, end);
    const std::array<std::optional<int>, 3> settings = RowSettings(row);
    // One entry per non-blank cell, with ctrlType 0, 1 or 2 by the cell's position in RowSettings.
    for (int type = 0; type < 3; ++type) {
      if (!settings[static_cast<std::size_t>(type)]) continue;
      auto* entry = new profile::TqsJSONobject();
      entry->AddField(key::ctrlType, type);
      entry->AddField(key::index, static_cast<int>(index));
      entry->AddField(key::value, *settings[static_cast<std::size_t>(type)]);
      list->AddItem(entry);
    }
  }
  // An existing actionTimeList takes ownership of the new list in place, keeping its position
  // among the fields; otherwise the field is appended.
  const int position = actions->IndexOfName(key::actionTimeList);
  if (position >= 0)
    static_cast<json::TqsJSONobjectmethod*>(actions->GetChild(position))
        ->SetOwnedValue(list.release());
  else
    actions->AddField(key::actionTimeList, list.release());
}

}  // namespace

std::vector<int> PreheatChoices(profile::TTemperatureUnit unit, int own) {
  std::vector<int> choices;
  // 25 ascending values, which lower_bound needs. In Fahrenheit they run from 176 to 392.
  for (int celsius = 80; celsius <= 200; celsius += 5)
    choices.push_back(DisplayRounded(celsius, unit));
  const auto place = std::lower_bound(choices.begin(), choices.end(), own);
  // own goes to its sorted place unless it is 0 or less or already offered; for example, 220 in
  // Celsius goes after 200.
  if (own > 0 && (place == choices.end() || *place != own)) choices.insert(place, own);
  return choices;
}

int PreheatInDisplay(const profile::TqsJSONobject& doc, profile::TTemperatureUnit unit) {
  return DisplayRounded(profile::ReadNumber(doc, key::preheatTemperature), unit);
}

void MakePlaybackDocument(profile::TqsJSONobject& doc, const std::vector<TActionRow>& rows,
                          std::optional<int> preheatInDisplay, profile::TTemperatureUnit unit) {
  // A rate below 1 counts as 1 and a negative end as 0, so every computed index stays within
  // 0..end.
  const int rate = std::max(1, profile::ReadInt(doc, key::sampleRate));
  const int end = std::max(0, profile::ReadInt(doc, key::roastEndIndex));
  const json::TqsJSONbase* actions = doc.FieldByName(key::actions);
  // The recorder keeps settings only as actions and never writes the series: the roaster
  // plays back what it records.
  if (actions && actions->KindCode() == json::jsObject)
    RewriteActions(doc, rows, rate, end);
  else
    RewriteSeries(doc, rows, rate, end);
  // Written only when the rounded values differ, so an unchanged choice leaves the stored preheat
  // exactly as it was.
  if (preheatInDisplay && *preheatInDisplay != PreheatInDisplay(doc, unit))
    profile::WriteNumber(doc, key::preheatTemperature,
                         static_cast<double>(RoundHalfEven(
                             profile::TemperatureFromDisplay(*preheatInDisplay, unit))));
  // Resampling comes last, after the actions or series were written at the original rate.
  if (rate == 1) ResampleDocument(doc, 2);
}

TPlaybackResult CreatePlaybackProfile(const QString& sourcePath,
                                      const std::vector<TActionRow>& rows,
                                      std::optional<int> preheatInDisplay,
                                      profile::TTemperatureUnit unit, const QString& destFolder) {
  TPlaybackResult result;
  profile::TLoadedProfile source = profile::LoadProfile(sourcePath);
  if (!source.Ok()) {
    result.problem = source.message;
    return result;
  }
  MakePlaybackDocument(*source.document, rows, preheatInDisplay, unit);
  result.target = ConversionTarget(sourcePath, profile::mkPlayback, destFolder);
  // On a failed save the target is cleared, so a result with a problem names no file.
  if (const auto problem = profile::SaveProfile(*source.document, result.target)) {
    result.problem = *problem;
    result.target.clear();
  }
  return result;
}

}  // namespace kavrilo::conversions
