/*
 * Edits a profile's JSON in place. It finds a list-valued series, replaces it with a list built
 * from TSamples, rewrites numeric index members through a mapping function, and rounds half to
 * even. RebuildSeries clones copied elements or creates number and null elements, then hands the
 * finished list to the member's pair. The old list therefore goes only after every copy has been
 * made. MapActionIndexes applies MapIndexMember to each action entry's index, and ClampToInt keeps
 * mapped values inside int.
 */
#include "conversions/series_edit.h"

#include <cmath>
#include <limits>

namespace kavrilo::conversions {

namespace {

// Returns the name/value pair at the member's position, or null when the member is absent; the
// cast relies on an object's children being pairs.
json::TqsJSONobjectmethod* PairOf(profile::TqsJSONobject& doc, std::string_view name) {
  const int position = doc.IndexOfName(name);
  return position < 0 ? nullptr : static_cast<json::TqsJSONobjectmethod*>(doc.GetChild(position));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(long long x) {
  if (x > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (x < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

}  // namespace

profile::TqsJSONlist* MutableSeries(profile::TqsJSONobject& doc, std::string_view name) {
  json::TqsJSONbase* value = doc.FieldByName(name);
  if (!value || value->KindCode() != json::jsList) return nullptr;
  return static_cast<profile::TqsJSONlist*>(value);
}

// Text is accepted alongside numbers because NumberOf reads numeric text; null and every other
// kind give none.
std::optional<double> SampleValue(const json::TqsJSONbase* element) {
  if (!element) return std::nullopt;
  if (element->Kind() != json::jsNumber && element->Kind() != json::jsString) return std::nullopt;
  return profile::NumberOf(element);
}

void RebuildSeries(profile::TqsJSONobject& doc, std::string_view name,
                   const std::vector<TSample>& samples) {
  json::TqsJSONobjectmethod* pair = PairOf(doc, name);
  if (!pair) return;
  auto list = std::make_unique<profile::TqsJSONlist>();
  list->Reserve(samples.size());
  for (const TSample& s : samples) {
    // A sample made by Copy(nullptr) has neither a copy nor a value and becomes a null.
    if (!s.computed && s.copyOf)
      list->AddItem(s.copyOf->Clone().release());
    else if (s.value)
      list->AddItem(new json::TqsJSONnumber(*s.value));
    else
      list->AddItem(new json::TqsJSONnull());
  }
  // The samples may point into the old list: it goes only after the new one is complete.
  pair->SetOwnedValue(list.release());
}

void MapIndexMember(profile::TqsJSONobject& doc, std::string_view name,
                    const std::function<long long(long long)>& map) {
  // Null, list and object members are left unchanged; the map is applied only to what ReadInt
  // reads from a number or text.
  const json::TqsJSONbase* value = doc.FieldByName(name);
  if (!value || (value->KindCode() != json::jsNumber && value->KindCode() != json::jsString))
    return;
  profile::WriteNumber(doc, name, ClampToInt(map(profile::ReadInt(doc, name))));
}

void MapActionIndexes(profile::TqsJSONobject& doc, const std::function<long long(long long)>& map) {
  json::TqsJSONbase* actions = doc.FieldByName(profile::key::actions);
  // A missing or malformed action section does nothing, and entries that are not objects are
  // skipped.
  if (!actions || actions->KindCode() != json::jsObject) return;
  json::TqsJSONbase* list =
      static_cast<profile::TqsJSONobject*>(actions)->FieldByName(profile::key::actionTimeList);
  if (!list || list->KindCode() != json::jsList) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    json::TqsJSONbase* entry = list->GetChild(i);
    if (entry && entry->KindCode() == json::jsObject)
      MapIndexMember(*static_cast<profile::TqsJSONobject*>(entry), profile::key::index, map);
  }
}

long long RoundHalfEven(double x) {
  // A non-finite value gives 0; under the default mode 2.5 rounds to 2 and 3.5 to 4.
  if (!std::isfinite(x)) return 0;
  const double r = std::nearbyint(x);  // the default rounding mode: halves to even
  // Saturates beyond the bound so the cast stays inside the range of long long.
  if (r >= 9.2e18) return std::numeric_limits<long long>::max();
  if (r <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(r);
}

}  // namespace kavrilo::conversions
