// The roast profile document: the JSON object of one roast, its keys, and tolerant reads and
// writes of its fields that accept the shapes real recordings have (numbers stored as text,
// null samples, a date-time in Unix milliseconds, the rating under either name).
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "profile/json.h"

namespace kavrilo::profile {

using json::TqsJSONbase;
using json::TqsJSONlist;
using json::TqsJSONobject;

namespace key {
inline constexpr std::string_view sampleRate = "sampleRate";
inline constexpr std::string_view totalRoastTime = "totalRoastTime";
inline constexpr std::string_view roastStartIndex = "roastStartIndex";
inline constexpr std::string_view roastEndIndex = "roastEndIndex";
inline constexpr std::string_view beanTemperature = "beanTemperature";
inline constexpr std::string_view drumTemperature = "drumTemperature";
inline constexpr std::string_view exitTemperature = "exitTemperature";
inline constexpr std::string_view beanDerivative = "beanDerivative";
inline constexpr std::string_view drumDerivative = "drumDerivative";
// What real recordings call the drum rate of rise.
inline constexpr std::string_view ibtsDerivative = "ibtsDerivative";
inline constexpr std::string_view inductionPowerSetting = "inductionPowerSetting";
inline constexpr std::string_view blowerSetting = "blowerSetting";
inline constexpr std::string_view drumSpeedSetting = "drumSpeedSetting";
inline constexpr std::string_view indexYellowingStart = "indexYellowingStart";
inline constexpr std::string_view indexFirstCrackStart = "indexFirstCrackStart";
inline constexpr std::string_view indexFirstCrackEnd = "indexFirstCrackEnd";
inline constexpr std::string_view indexSecondCrackStart = "indexSecondCrackStart";
inline constexpr std::string_view indexSecondCrackEnd = "indexSecondCrackEnd";
inline constexpr std::string_view actions = "actions";
inline constexpr std::string_view actionTimeList = "actionTimeList";
inline constexpr std::string_view ctrlType = "ctrlType";
inline constexpr std::string_view index = "index";
inline constexpr std::string_view value = "value";
inline constexpr std::string_view preheatTemperature = "preheatTemperature";
inline constexpr std::string_view beanChargeTemperature = "beanChargeTemperature";
inline constexpr std::string_view beanDropTemperature = "beanDropTemperature";
inline constexpr std::string_view ambient = "ambient";
inline constexpr std::string_view humidity = "humidity";
// Where older recordings keep the room's temperature and humidity.
inline constexpr std::string_view ambientTemp = "ambientTemp";
inline constexpr std::string_view roomHumidity = "roomHumidity";
inline constexpr std::string_view agtron = "agtron";
inline constexpr std::string_view weightGreen = "weightGreen";
inline constexpr std::string_view weightRoasted = "weightRoasted";
inline constexpr std::string_view roastName = "roastName";
inline constexpr std::string_view beanName = "beanName";
inline constexpr std::string_view roastNumber = "roastNumber";
inline constexpr std::string_view roastRating = "roastRating";
inline constexpr std::string_view rating = "rating";
inline constexpr std::string_view comments = "comments";
inline constexpr std::string_view roastMasterName = "roastMasterName";
inline constexpr std::string_view brewingMethod = "brewingMethod";
inline constexpr std::string_view dateTime = "dateTime";
inline constexpr std::string_view virtualSamples = "virtualSamples";
}  // namespace key

// The five roast events in their order on the time axis.
inline constexpr std::array<std::string_view, 5> kEventKeys = {
    key::indexYellowingStart, key::indexFirstCrackStart, key::indexFirstCrackEnd,
    key::indexSecondCrackStart, key::indexSecondCrackEnd};

// The recorded (measured) series, the drum rate of rise under both of its names.
inline constexpr std::array<std::string_view, 6> kMeasuredSeries = {
    key::beanTemperature, key::drumTemperature, key::exitTemperature,
    key::beanDerivative,  key::drumDerivative,  key::ibtsDerivative};

// The three setting series, in the order of the actions' control types 0, 1, 2.
inline constexpr std::array<std::string_view, 3> kSettingSeries = {
    key::inductionPowerSetting, key::blowerSetting, key::drumSpeedSetting};

// Leading number of a text: "64 F" gives 64, "835" 835, text without a number 0.
double LeadingNumber(std::u16string_view text);

// The number a value stands for: a number, a number stored as text, 0 for anything else.
double NumberOf(const TqsJSONbase* value);

// Whole-number fields that the program computes with, and the values that make sense for
// them. A value outside its range reads as missing (0), so that no file, however hostile,
// makes the arithmetic on rates, indexes, counts and weights overflow, and every build
// shows the same figures.
struct TIntRange {
  std::string_view name;
  int min;
  int max;
};
inline constexpr int kMaxSampleRate = 100;
inline constexpr std::array<TIntRange, 13> kCheckedInts = {{
    {key::sampleRate, 1, kMaxSampleRate},
    {key::totalRoastTime, 0, std::numeric_limits<int>::max()},
    {key::roastStartIndex, 0, std::numeric_limits<int>::max()},
    {key::roastEndIndex, 0, std::numeric_limits<int>::max()},
    {key::indexYellowingStart, 0, std::numeric_limits<int>::max()},
    {key::indexFirstCrackStart, 0, std::numeric_limits<int>::max()},
    {key::indexFirstCrackEnd, 0, std::numeric_limits<int>::max()},
    {key::indexSecondCrackStart, 0, std::numeric_limits<int>::max()},
    {key::indexSecondCrackEnd, 0, std::numeric_limits<int>::max()},
    {key::virtualSamples, 0, std::numeric_limits<int>::max()},
    {key::weightGreen, 0, std::numeric_limits<int>::max()},
    {key::weightRoasted, 0, std::numeric_limits<int>::max()},
    {key::index, 0, std::numeric_limits<int>::max()},  // of an action
}};

// Tolerant field reads: absent or null gives 0 / empty text.
bool HasField(const TqsJSONobject& doc, std::string_view name);
double ReadNumber(const TqsJSONobject& doc, std::string_view name);
// Truncated toward zero, clamped to the int range; a field of kCheckedInts outside its
// range gives 0, as if it were missing.
int ReadInt(const TqsJSONobject& doc, std::string_view name);
// A weight in grams with its decimals (453.592); a negative or non-finite weight gives 0,
// as if it were never weighed.
double ReadWeight(const TqsJSONobject& doc, std::string_view name);
QString ReadText(const TqsJSONobject& doc, std::string_view name);
int TruncToInt(double x);

// Writes: an existing field is overwritten in place, a new one appended at the end.
void WriteNumber(TqsJSONobject& doc, std::string_view name, double value);
// SetTextField keeps the name of the routine the other tools know.
void SetTextField(TqsJSONobject& doc, std::string_view name, const QString& text);

// A series by name; none when absent or not a list.
const TqsJSONlist* Series(const TqsJSONobject& doc, std::string_view name);
int SeriesLength(const TqsJSONobject& doc, std::string_view name);

// The rating, from "roastRating" or, when that is absent, from "rating".
int ReadRating(const TqsJSONobject& doc);
// Writes "roastRating" and also "rating" when the file has it.
void WriteRating(TqsJSONobject& doc, int rating);

// "dateTime" as the file holds it: a text, or a number of Unix milliseconds.
struct TProfileDateTime {
  bool isNumber = false;
  QString text;
  double msecs = 0;
};
TProfileDateTime ReadProfileDateTime(const TqsJSONobject& doc);
// Writes a new start of the roast, keeping the field's kind: a number stays Unix
// milliseconds; a text gets its first sixteen characters (date, T, hours and minutes)
// replaced and keeps the rest. An absent field is added as text.
void WriteProfileDateTime(TqsJSONobject& doc, const QDateTime& when);

bool HasActions(const TqsJSONobject& doc);
// Entries of "actions"."actionTimeList" (none when absent).
const TqsJSONlist* ActionTimeList(const TqsJSONobject& doc);
struct TAction {
  int ctrlType = 0;
  int index = 0;
  double value = 0;
};
// The index-th entry, read tolerantly.
TAction ActionAt(const TqsJSONlist& list, int index);

// Missing samples: totalRoastTime x sampleRate - roastEndIndex (negative when a few extra
// samples were recorded), and the same in whole seconds.
int MissingSamples(const TqsJSONobject& doc);
int MissingSeconds(const TqsJSONobject& doc);

// A profile is a document with a positive sample rate.
bool IsProfile(const TqsJSONobject& doc);

}  // namespace kavrilo::profile
