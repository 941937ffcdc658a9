/*
 * Reads and writes fields of a roast profile's JSON object without failing on the shapes
 * recordings take: an absent, null or mistyped field reads as 0 or empty text, and a number kept
 * as text is parsed from its leading digits. Whole-number reads go through NumberOf, then
 * TruncToInt, then the ranges of kCheckedInts, so a field outside its range reads as missing.
 * Writes find a field's name/value pair and change its value in place, keeping the field's
 * position and, where it can, its JSON kind; a field not yet present is appended.
 */
#include "profile/profile.h"

#include <locale.h>

#include <QTimeZone>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kavrilo::profile {

using json::JsonPtr;
using json::TqsJSONnumber;
using json::TqsJSONobjectmethod;
using json::TqsJSONstring;

namespace {

locale_t CLocale() {
  // Built once on first use and kept for the program's life, so parsing always takes '.' as the
  // decimal point whatever locale the process has set.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

// The pair of a field, or none.
TqsJSONobjectmethod* PairOf(const TqsJSONobject& doc, std::string_view name) {
  // A negative position means the name is absent; the object's children are taken as its
  // name/value pairs, so the child at that position is the pair.
  int position = doc.IndexOfName(name);
  return position < 0 ? nullptr : static_cast<TqsJSONobjectmethod*>(doc.GetChild(position));
}

}  // namespace

double LeadingNumber(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  // Only a sign, digits and one decimal point are copied here, so an exponent or a unit ends the
  // read: "1e3" gives 1, "64 F" gives 64.
  std::string number;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    number.push_back(static_cast<char>(text[i++]));
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && number.size() < 64) {
    number.push_back(static_cast<char>(text[i++]));
    ++digits;
  }
  // A point counts only when a digit follows it, so "12." reads 12 and "-.5" reads -0.5.
  if (i + 1 < text.size() && text[i] == u'.' && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
    number.push_back('.');
    ++i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && number.size() < 64) {
      number.push_back(static_cast<char>(text[i++]));
      ++digits;
    }
  }
  // A lone sign or text with no digits reads as 0 rather than reaching strtod_l.
  if (digits == 0) return 0.0;
  double value = strtod_l(number.c_str(), nullptr, CLocale());
  return std::isfinite(value) ? value : 0.0;
}

double NumberOf(const TqsJSONbase* value) {
  if (!value) return 0.0;
  switch (value->Kind()) {
    case json::jsNumber: {
      const double d = static_cast<const TqsJSONnumber*>(value)->AsDouble();
      return std::isfinite(d) ? d : 0.0;
    }
    case json::jsString:
      return LeadingNumber(static_cast<const TqsJSONstring*>(value)->Text());
    default:
      return 0.0;
  }
}

int TruncToInt(double x) {
  // NaN compares false with both limits, so it is caught first; infinities fall to the clamps, and
  // anything else truncates toward zero, e.g. -2.7 gives -2.
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (x <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

bool HasField(const TqsJSONobject& doc, std::string_view name) {
  return doc.IndexOfName(name) >= 0;
}

double ReadNumber(const TqsJSONobject& doc, std::string_view name) {
  return NumberOf(doc.FieldByName(name));
}

double ReadWeight(const TqsJSONobject& doc, std::string_view name) {
  const double grams = ReadNumber(doc, name);
  return std::isfinite(grams) && grams > 0 ? grams : 0.0;
}

int ReadInt(const TqsJSONobject& doc, std::string_view name) {
  const int value = TruncToInt(ReadNumber(doc, name));
  // Only names listed in kCheckedInts are range-checked: a sampleRate of 0 or 250 reads 0, while
  // roastNumber, not listed, keeps any value the clamp allows.
  for (const TIntRange& range : kCheckedInts)
    if (range.name == name) return value >= range.min && value <= range.max ? value : 0;
  return value;
}

QString ReadText(const TqsJSONobject& doc, std::string_view name) {
  const TqsJSONbase* value = doc.FieldByName(name);
  if (!value) return {};
  // Objects, lists and null give empty text; numbers and booleans give their JSON spelling.
  switch (value->KindCode()) {
    case json::jsString:
      return ToQString(static_cast<const TqsJSONstring*>(value)->Text());
    case json::jsNumber:
    case json::jsBoolean:
      return QString::fromStdString(json::GenerateJsonText(value));
    default:
      return {};
  }
}

void WriteNumber(TqsJSONobject& doc, std::string_view name, double value) {
  TqsJSONobjectmethod* pair = PairOf(doc, name);
  if (!pair) {
    doc.AddField(name, new TqsJSONnumber(value));
    return;
  }
  TqsJSONbase* old = pair->Value();
  if (old && old->KindCode() == json::jsNumber) {
    static_cast<TqsJSONnumber*>(old)->SetNumber(value);
  } else if (old && old->KindCode() == json::jsString) {
    old->SetValue(value);  // a number kept as text stays text
  } else {
    // A null, boolean, object or list in the field is replaced by a new number node that the pair
    // owns.
    pair->SetOwnedValue(new TqsJSONnumber(value));
  }
}

void SetTextField(TqsJSONobject& doc, std::string_view name, const QString& text) {
  TqsJSONobjectmethod* pair = PairOf(doc, name);
  if (!pair) {
    doc.AddField(std::u16string_view(json::Utf8ToUtf16(name)), new TqsJSONstring(ToU16(text)));
    return;
  }
  TqsJSONbase* old = pair->Value();
  if (old && old->KindCode() == json::jsString) {
    static_cast<TqsJSONstring*>(old)->SetText(ToU16(text));
  } else {
    // A null or a number in that place would drop the text; the field becomes a string.
    pair->SetOwnedValue(new TqsJSONstring(ToU16(text)));
  }
}

const TqsJSONlist* Series(const TqsJSONobject& doc, std::string_view name) {
  const TqsJSONbase* value = doc.FieldByName(name);
  if (!value || value->KindCode() != json::jsList) return nullptr;
  return static_cast<const TqsJSONlist*>(value);
}

int SeriesLength(const TqsJSONobject& doc, std::string_view name) {
  const TqsJSONlist* series = Series(doc, name);
  return series ? series->GetCount() : 0;
}

int ReadRating(const TqsJSONobject& doc) {
  const TqsJSONbase* own = doc.FieldByName(key::roastRating);
  // An explicit null counts as absent; any other kind, text included, decides through NumberOf
  // without a range check, while the fallback goes through ReadInt.
  if (own && own->KindCode() != json::jsNull) return TruncToInt(NumberOf(own));
  return ReadInt(doc, key::rating);
}

void WriteRating(TqsJSONobject& doc, int rating) {
  WriteNumber(doc, key::roastRating, rating);
  // rating is only updated when it exists, so a file that never had it does not gain it.
  if (HasField(doc, key::rating)) WriteNumber(doc, key::rating, rating);
}

TProfileDateTime ReadProfileDateTime(const TqsJSONobject& doc) {
  TProfileDateTime result;
  const TqsJSONbase* value = doc.FieldByName(key::dateTime);
  if (value && value->KindCode() == json::jsNumber) {
    result.isNumber = true;
    result.msecs = NumberOf(value);
  } else {
    result.text = ReadText(doc, key::dateTime);
  }
  return result;
}

void WriteProfileDateTime(TqsJSONobject& doc, const QDateTime& when) {
  const TqsJSONbase* value = doc.FieldByName(key::dateTime);
  if (value && value->KindCode() == json::jsNumber) {
    // A numeric field stays Unix milliseconds, written from the instant itself with no time zone
    // applied.
    WriteNumber(doc, key::dateTime, static_cast<double>(when.toMSecsSinceEpoch()));
    return;
  }
  const QDateTime local = when.toLocalTime();
  QString text = ReadText(doc, key::dateTime);
  const QString head = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm"));
  // A text laid out as date, 'T', hours and minutes keeps everything after its sixteenth
  // character, such as seconds or a zone suffix; an absent, shorter or differently shaped text is
  // replaced by a local date-time with seconds.
  if (text.size() >= 16 && text.at(4) == u'-' && text.at(10) == u'T')
    text.replace(0, 16, head);
  else
    text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
  SetTextField(doc, key::dateTime, text);
}

bool HasActions(const TqsJSONobject& doc) {
  return HasField(doc, key::actions);
}

const TqsJSONlist* ActionTimeList(const TqsJSONobject& doc) {
  const TqsJSONbase* actions = doc.FieldByName(key::actions);
  // Both levels are checked for kind, so an "actions" that is not an object, or a list field that
  // is not a list, gives none.
  if (!actions || actions->KindCode() != json::jsObject) return nullptr;
  const TqsJSONbase* list =
      static_cast<const TqsJSONobject*>(actions)->FieldByName(key::actionTimeList);
  if (!list || list->KindCode() != json::jsList) return nullptr;
  return static_cast<const TqsJSONlist*>(list);
}

TAction ActionAt(const TqsJSONlist& list, int index) {
  TAction action;
  const TqsJSONbase* entry = list.GetChild(index);
  if (!entry || entry->KindCode() != json::jsObject) return action;
  const auto& object = *static_cast<const TqsJSONobject*>(entry);
  action.ctrlType = ReadInt(object, key::ctrlType);
  // index is range-checked by ReadInt, so a negative index reads 0; ctrlType is not in
  // kCheckedInts and is read as it stands.
  action.index = ReadInt(object, key::index);
  action.value = ReadNumber(object, key::value);
  return action;
}

int MissingSamples(const TqsJSONobject& doc) {
  // Computed in long long since totalRoastTime may reach INT_MAX; e.g. 600 s at 2 samples per
  // second with roastEndIndex 1195 gives 1200 - 1195 = 5.
  long long samples =
      static_cast<long long>(ReadInt(doc, key::totalRoastTime)) * ReadInt(doc, key::sampleRate) -
      ReadInt(doc, key::roastEndIndex);
  samples = std::clamp<long long>(samples, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
  return static_cast<int>(samples);
}

int MissingSeconds(const TqsJSONobject& doc) {
  int rate = ReadInt(doc, key::sampleRate);
  // A rate of 0 means missing or out of range; division truncates toward zero, so 5 samples at
  // rate 2 give 2 seconds and -3 give -1.
  return rate > 0 ? MissingSamples(doc) / rate : 0;
}

bool IsProfile(const TqsJSONobject& doc) {
  // ReadInt already turns a sampleRate outside 1 to kMaxSampleRate into 0, so this also refuses
  // rates that are too high.
  return ReadInt(doc, key::sampleRate) > 0;
}

}  // namespace kavrilo::profile
