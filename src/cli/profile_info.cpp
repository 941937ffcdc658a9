/*
 * Builds the JSON object that the info command prints. GatherProfileInfo reads fields and runs
 * profile and browser routines on one profile document, adding each result under its key in a
 * fixed order. Numbers and texts go through the two Add overloads. Nested objects group the
 * per-event indexes and bean temperatures, the series maxima, the three settings' averages and the
 * numbered summary lines. The caption and the summary follow the user's weight unit and the given
 * locale.
 */
#include "cli/profile_info.h"

#include "browser/profile_summary.h"
#include "profile/profile_routines.h"

namespace kavrilo::cli {

using json::TqsJSONboolean;
using json::TqsJSONnumber;
using json::TqsJSONobject;
using json::TqsJSONstring;
namespace key = profile::key;

namespace {

// Integers from ReadInt arrive here as doubles too, so every figure is stored as a JSON number.
void Add(TqsJSONobject& out, std::string_view name, double value) {
  out.AddField(name, new TqsJSONnumber(value));
}

void Add(TqsJSONobject& out, std::string_view name, const QString& text) {
  // Texts are stored as UTF-8 through QString::toStdString.
  out.AddField(name, text.toStdString());
}

}  // namespace

std::unique_ptr<TqsJSONobject> GatherProfileInfo(const TqsJSONobject& doc,
                                                 const settings::TUserSettings& userSettings,
                                                 const QLocale& locale) {
  using namespace profile;
  auto info = TqsJSONobject::CreateObject(true);
  const TProfileDateTime when = ReadProfileDateTime(doc);

  Add(*info, "Caption", ProfileCaption(doc, userSettings.weightUnit, locale));
  Add(*info, key::roastName, ReadText(doc, key::roastName));
  Add(*info, "ProfileDateText", ProfileDateText(when, locale));
  Add(*info, "ProfileTimeText", ProfileTimeText(when, locale));
  Add(*info, key::sampleRate, ReadInt(doc, key::sampleRate));
  Add(*info, key::totalRoastTime, ReadInt(doc, key::totalRoastTime));
  // The raw seconds and their formatted text are both given, under separate keys.
  Add(*info, "totalRoastTimeText", FormatSeconds(ReadInt(doc, key::totalRoastTime), locale));
  Add(*info, key::roastEndIndex, ReadInt(doc, key::roastEndIndex));
  Add(*info, "MissingSamples", MissingSamples(doc));
  Add(*info, "MissingSeconds", MissingSeconds(doc));
  Add(*info, "TurningPointIndex", TurningPointIndex(doc));

  auto* events = new TqsJSONobject(true);
  auto* eventTemperatures = new TqsJSONobject(true);
  for (std::string_view event : kEventKeys) {
    const int index = ReadInt(doc, event);
    Add(*events, event, index);
    // An event index below 1 gets 0.0 and no temperature lookup.
    Add(*eventTemperatures, event, index >= 1 ? BeanTemperatureAt(doc, index) : 0.0);
  }
  info->AddField("events", events);
  info->AddField("BeanTemperatureAt", eventTemperatures);

  auto* maxima = new TqsJSONobject(true);
  Add(*maxima, key::beanTemperature, SeriesMax(doc, key::beanTemperature));
  Add(*maxima, key::beanDerivative, SeriesMax(doc, key::beanDerivative));
  info->AddField("SeriesMax", maxima);
  Add(*info, "MinBeanRorAfterThreeMinutes", MinBeanRorAfterThreeMinutes(doc));

  auto* settings = new TqsJSONobject(true);
  static const char* const kSettingNames[] = {"power", "fan", "drum"};
  // ctrlType 0, 1 and 2 are power, fan and drum, in the order of kSettingNames.
  for (int ctrlType = 0; ctrlType < 3; ++ctrlType)
    Add(*settings, kSettingNames[ctrlType], SettingAverage(doc, ctrlType));
  // The same averages are keyed by whether the profile has actions, so a reader of the output can
  // tell the two kinds of profile apart.
  info->AddField(HasActions(doc) ? "ActionWeightedMean" : "SettingMean", settings);

  Add(*info, key::weightGreen, ReadNumber(doc, key::weightGreen));
  Add(*info, key::weightRoasted, ReadNumber(doc, key::weightRoasted));
  Add(*info, "AmbientCelsius", AmbientCelsius(doc));
  Add(*info, "AmbientHumidity", AmbientHumidity(doc));
  Add(*info, key::roastRating, ReadRating(doc));
  auto* summary = new TqsJSONobject(true);
  const QStringList lines = browser::MakeProfileSummary(doc, userSettings, locale).lines;
  // Summary lines are keyed "1", "2" and so on, in their shown order.
  for (int i = 0; i < lines.size(); ++i) Add(*summary, std::to_string(i + 1), lines[i]);
  info->AddField("Summary", summary);
  info->AddField("HasActions", new TqsJSONboolean(HasActions(doc)));
  return info;
}

}  // namespace kavrilo::cli
