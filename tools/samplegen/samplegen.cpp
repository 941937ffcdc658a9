/*
 * Builds synthetic roast profiles as JSON text from a TSampleOptions. GenerateProfileText seeds
 * one mt19937 and draws from it in a fixed order: the exit level, the curves in MakeCurves, the
 * ids, the preheat value and the setting changes. Within one build, the same options therefore
 * give the same text. The document is built as a tree of profile/json objects, then written either
 * by Pretty in the indented layout or compactly by GenerateJsonText. VariedFolder and
 * BundledSamples only choose file names and options, and WriteSampleFiles turns each one into a
 * file through GenerateProfileText.
 */
#include "samplegen/samplegen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "profile/json.h"

namespace kavrilo::samplegen {

using json::TqsJSONbase;
using json::TqsJSONboolean;
using json::TqsJSONlist;
using json::TqsJSONnumber;
using json::TqsJSONobject;
using json::TqsJSONstring;

namespace {

// Rounds to one decimal place, e.g. 187.26 becomes 187.3.
double Round1(double x) {
  return std::round(x * 10.0) / 10.0;
}

// Allocates the list, reserving room for all values, then adds one number item per value in order.
TqsJSONlist* NumberList(const std::vector<double>& values) {
  auto* list = new TqsJSONlist();
  list->Reserve(values.size());
  for (double v : values) list->AddItem(new TqsJSONnumber(v));
  return list;
}

void AddNumber(TqsJSONobject& doc, const char* name, double value) {
  doc.AddField(name, new TqsJSONnumber(value));
}

void AddText(TqsJSONobject& doc, const char* name, const std::string& text) {
  doc.AddField(name, new TqsJSONstring(std::string_view(text)));
}

// A number as the recorder sometimes keeps it: as text.
void AddMaybeText(TqsJSONobject& doc, const char* name, double value, bool asText,
                  const char* suffix = "") {
  // Without asText the value stays numeric. With it, the value is formatted the way the JSON
  // writer formats numbers, and suffix is appended (ambient gets " C").
  if (!asText) {
    AddNumber(doc, name, value);
    return;
  }
  std::string text;
  json::AppendJsonNumber(value, text);
  AddText(doc, name, text + suffix);
}

// UTC with milliseconds: the whole seconds go through gmtime_r, and the last three digits come
// from msecs % 1000. For example, 1234 gives 1970-01-01T00:00:01.234Z.
std::string DateTimeText(long long msecs) {
  std::time_t seconds = static_cast<std::time_t>(msecs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(msecs % 1000));
  return buffer;
}

// 32 hex digits drawn from rng, grouped 8-4-4-4-12 by dashes. Each call advances rng by 32 draws,
// which shifts every later draw.
std::string Uuid(std::mt19937& rng) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) s.push_back('-');
    s.push_back(kHex[rng() % 16]);
  }
  return s;
}

void Indent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Converts to UTF-8 and escapes only quote, backslash, newline, tab and carriage return. Every
// other byte, multibyte UTF-8 included, is copied as it is.
void PrettyString(const std::u16string& text, std::string& out) {
  out.push_back('"');
  for (char c : json::Utf16ToUtf8(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

// The layout the recorder writes: two-space indent, one element per line, ": " after keys.
void Pretty(const TqsJSONbase* value, std::string& out, int depth) {
  // Lists and objects recurse at depth + 1 with one element per line and a comma after all but the
  // last, while empty ones stay "[]" or "{}". Strings go through PrettyString, and every other
  // kind goes to the compact writer. For example, {"a":[1]} at depth 0 becomes {, then two spaces
  // and "a": [, four spaces and 1, two spaces and ], then }.
  switch (value->KindCode()) {
    case json::jsList: {
      const auto* list = static_cast<const TqsJSONlist*>(value);
      if (list->GetCount() == 0) {
        out += "[]";
        return;
      }
      out += "[\n";
      for (int i = 0; i < list->GetCount(); ++i) {
        Indent(out, depth + 1);
        Pretty(list->GetChild(i), out, depth + 1);
        out += i + 1 < list->GetCount() ? ",\n" : "\n";
      }
      Indent(out, depth);
      out += "]";
      return;
    }
    case json::jsObject: {
      const auto* object = static_cast<const TqsJSONobject*>(value);
      if (object->GetCount() == 0) {
        out += "{}";
        return;
      }
      out += "{\n";
      for (int i = 0; i < object->GetCount(); ++i) {
        Indent(out, depth + 1);
        PrettyString(object->NameAt(i), out);
        out += ": ";
        Pretty(object->FieldAt(i), out, depth + 1);
        out += i + 1 < object->GetCount() ? ",\n" : "\n";
      }
      Indent(out, depth);
      out += "}";
      return;
    }
    case json::jsString:
      PrettyString(static_cast<const TqsJSONstring*>(value)->Text(), out);
      return;
    default:
      json::GenerateJsonText(value, out);
  }
}

// One value per sample in each series. The event fields are sample indices, with 0 meaning the
// event was not found or not drawn.
struct TCurves {
  std::vector<double> bean, drum, exit, ror, drumRor;
  int yellowing = 0, firstCrackStart = 0, firstCrackEnd = 0, secondCrackStart = 0,
      secondCrackEnd = 0;
};

// Integrates the bean temperature sample by sample from a slope in degrees per second. The charge
// is 125.0–139.9 and the turning point 80.0–89.9. The drum starts at 200.0–219.9.
TCurves MakeCurves(const TSampleOptions& o, std::mt19937& rng, int samples, double exitLevel) {
  std::normal_distribution<double> noise(0.0, 0.15);
  const int rate = o.sampleRate;
  const double charge = 125.0 + static_cast<double>(rng() % 150) / 10.0;
  const double turningTemperature = 80.0 + static_cast<double>(rng() % 100) / 10.0;
  const double roastSeconds = o.roastSeconds;
  TCurves c;
  double t0 = 0;
  double temperature = charge;
  double drum = 200.0 + static_cast<double>(rng() % 200) / 10.0;
  double previous = temperature;
  std::vector<double> rawRor;
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    double slope;  // degrees per second
    // Before 75 s the bean falls towards the turning point, closing 1/30 of the gap each second.
    // Once within 0.5 of it after 50 s it creeps up at 0.05 degrees per second. t0 is updated on
    // every sample here, so the roast phase counts time from about 75 s.
    if (t < 75.0) {
      slope = (turningTemperature - temperature) / 30.0;
      if (temperature <= turningTemperature + 0.5 && t > 50) slope = 0.05;
      t0 = t;
    } else if (t <= roastSeconds) {
      const double since = t - t0;
      // The rate of rise peaks early and declines towards the drop.
      slope = (20.0 * std::exp(-since / (roastSeconds * 0.6)) + 3.5) / 60.0;
    } else {
      slope = -1.0;  // cooling after the drop
    }
    temperature += slope / rate;
    // The noise draws come in a fixed order: bean, drum, then exit only when exitLevel is
    // non-zero. Changing this order changes every profile made from a seed.
    temperature += noise(rng) * 0.2;
    drum += (t < 60 ? -0.25 : (t < roastSeconds ? 0.05 : -0.5)) / rate + noise(rng) * 0.1;
    c.bean.push_back(Round1(temperature));
    c.drum.push_back(Round1(drum));
    // An exitLevel of 0 makes the whole exit series zero. Otherwise the values scatter around the
    // level with a standard deviation of 3 (0.15 × 20).
    c.exit.push_back(exitLevel == 0.0 ? 0.0 : Round1(exitLevel + noise(rng) * 20.0));
    // Degrees per minute between consecutive unrounded temperatures. The first sample compares
    // against the charge.
    rawRor.push_back((temperature - previous) * rate * 60.0);
    previous = temperature;
  }
  // The recorder smooths the rate of rise over a few seconds.
  const int window = 5 * rate;
  // A trailing mean over up to 5 × rate samples, shorter at the start: at rate 2 and i = 3 it
  // averages 4 samples.
  for (int i = 0; i < samples; ++i) {
    const int from = std::max(0, i - window + 1);
    double sum = 0;
    for (int k = from; k <= i; ++k) sum += rawRor[static_cast<std::size_t>(k)];
    c.ror.push_back(Round1(sum / (i - from + 1)));
    // Computed from the rounded drum values, so it moves in steps of 0.1 × rate × 60, which is 12
    // at rate 2. It is 0 at the first sample.
    c.drumRor.push_back(Round1(
        i > 0 ? (c.drum[static_cast<std::size_t>(i)] - c.drum[static_cast<std::size_t>(i - 1)]) *
                    rate * 60.0
              : 0.0));
  }
  // The search starts at 30 s, past the charge, which sits above the early thresholds. It returns
  // 0 when no sample reaches the level, or when the recording is shorter than 30 s.
  auto firstAbove = [&](double level) {
    for (int i = 30 * rate; i < samples; ++i)
      if (c.bean[static_cast<std::size_t>(i)] >= level) return i;
    return 0;
  };
  const double top = *std::max_element(c.bean.begin(), c.bean.end());
  // Capping the levels at top - 30 and top - 8 makes yellowing and first crack still land on a
  // sample when the roast never reaches 150 or 192.
  c.yellowing = firstAbove(std::min(150.0, top - 30));
  c.firstCrackStart = firstAbove(std::min(192.0, top - 8));
  // First crack gets an end 60 s later on two draws in three, clamped to the last sample. This
  // draw happens only when a start was found, which shifts later draws.
  if (c.firstCrackStart > 0 && (rng() % 3) != 0)
    c.firstCrackEnd = std::min(samples - 1, c.firstCrackStart + 60 * rate);
  // Second crack needs both the option and a peak above 215. It starts 4 below the peak and ends
  // 15 s later, clamped to the last sample.
  if (o.secondCrack && top > 215) {
    c.secondCrackStart = firstAbove(top - 4);
    c.secondCrackEnd = std::min(samples - 1, c.secondCrackStart + 15 * rate);
  }
  return c;
}

}  // namespace

std::string GenerateProfileText(const TSampleOptions& o) {
  std::mt19937 rng(o.seed);
  // The rate is clamped to 1–4. recordedSeconds drops the lost seconds, never goes below 1, and
  // ignores negative missingSeconds.
  const int rate = std::clamp(o.sampleRate, 1, 4);
  const int recordedSeconds = std::max(1, o.roastSeconds - std::max(0, o.missingSeconds));
  // Recordings without loss hold a few samples more than the roast time says; a repaired
  // profile holds exactly as many as it should.
  const int roastEndIndex = recordedSeconds * rate + (o.missingSeconds == 0 ? 2 : 0);
  const int samples = roastEndIndex + o.coolingSeconds * rate;
  // One draw in four gives an exit series around -55. Otherwise it stays all zeros.
  const double exitLevel = (rng() % 4 == 0) ? -55.0 : 0.0;
  // The curves use the clamped rate and the recorded length, so the curve's drop comes where the
  // recording ends, not at the nominal roast time.
  TSampleOptions curveOptions = o;
  curveOptions.sampleRate = rate;
  curveOptions.roastSeconds = recordedSeconds;
  const TCurves c = MakeCurves(curveOptions, rng, samples, exitLevel);

  TqsJSONobject doc(true);
  AddText(doc, "uid", Uuid(rng));
  AddText(doc, "userId", Uuid(rng));
  AddNumber(doc, "beanChargeTemperature", c.bean.front());
  // The drop values are taken from the last sample before roastEndIndex, which is at least rate,
  // so the index stays within the samples.
  AddNumber(doc, "beanDropTemperature", c.bean[static_cast<std::size_t>(roastEndIndex - 1)]);
  AddNumber(doc, "drumChargeTemperature", c.drum.front());
  AddNumber(doc, "drumDropTemperature", c.drum[static_cast<std::size_t>(roastEndIndex - 1)]);
  doc.AddField("beanTemperature", NumberList(c.bean));
  doc.AddField("drumTemperature", NumberList(c.drum));
  doc.AddField("beanDerivative", NumberList(c.ror));
  doc.AddField("ibtsDerivative", NumberList(c.drumRor));
  doc.AddField("exitTemperature", NumberList(c.exit));
  // A preheat value of 200–239.
  AddNumber(doc, "preheatTemperature", 200 + static_cast<int>(rng() % 40));
  AddNumber(doc, "roastStartIndex", 0);
  AddNumber(doc, "roastEndIndex", roastEndIndex);
  // This keeps the nominal roast time even when samples were lost, so it can exceed roastEndIndex
  // / rate.
  AddNumber(doc, "totalRoastTime", o.roastSeconds);
  AddNumber(doc, "indexFirstCrackStart", c.firstCrackStart);
  AddNumber(doc, "indexFirstCrackEnd", c.firstCrackEnd);
  AddNumber(doc, "indexSecondCrackStart", c.secondCrackStart);
  AddNumber(doc, "indexSecondCrackEnd", c.secondCrackEnd);
  AddNumber(doc, "indexYellowingStart", c.yellowing);
  AddMaybeText(doc, "weightGreen", o.weightGreen, o.numbersAsText);
  AddMaybeText(doc, "weightRoasted", Round1(o.weightGreen * 0.86 + 0.5), o.numbersAsText);
  // Derived from the seed rather than rng, so it does not shift the later draws; it ranges over
  // 1–500.
  AddNumber(doc, "roastNumber", 1 + static_cast<int>(o.seed % 500));
  AddNumber(doc, "sampleRate", rate);
  AddNumber(doc, "serialNumber", 2779);
  AddNumber(doc, "firmware", 562);

  // The operator's setting changes, or the same settings as series.
  struct TChange {
    int index, value, ctrlType;
  };
  // Three opening settings at index 6, one per control type, with control 0 set to 5–8. Then six
  // more changes follow. The k-th falls near k/7 of the roast plus up to 19 samples, clamped
  // before the drop. Its type is random, with the value range chosen by type: 0 gives 3–9, 1 gives
  // 1–6, 2 gives 6–9. With roastEndIndex 1202, k = 1 lands at 171–190.
  std::vector<TChange> changes = {{6, 5 + static_cast<int>(rng() % 4), 0}, {6, 2, 1}, {6, 8, 2}};
  for (int k = 1; k <= 6; ++k) {
    const int index =
        std::min(roastEndIndex - 1, k * roastEndIndex / 7 + static_cast<int>(rng() % 20));
    const int ctrl = static_cast<int>(rng() % 3);
    const int value =
        ctrl == 0 ? 3 + static_cast<int>(rng() % 7)
                  : (ctrl == 1 ? 1 + static_cast<int>(rng() % 6) : 6 + static_cast<int>(rng() % 4));
    changes.push_back({index, value, ctrl});
  }
  // The stable sort keeps equal indices in draw order, so the opening three stay in type order.
  // When two changes share a sample, the later-drawn one wins in the series.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TChange& a, const TChange& b) { return a.index < b.index; });
  if (o.withActions) {
    // An actions object with an empty temperature list and a time list of index, value and
    // ctrlType entries, in index order.
    auto* actions = new TqsJSONobject(true);
    actions->AddField("actionTempList", new TqsJSONlist());
    auto* list = new TqsJSONlist();
    for (const TChange& ch : changes) {
      auto* entry = new TqsJSONobject(true);
      entry->AddField("index", ch.index);
      entry->AddField("value", ch.value);
      entry->AddField("ctrlType", ch.ctrlType);
      list->AddItem(entry);
    }
    actions->AddField("actionTimeList", list);
    doc.AddField("actions", actions);
  } else {
    static const char* const kSeries[] = {"inductionPowerSetting", "blowerSetting",
                                          "drumSpeedSetting"};
    // For each control, a cursor walks the sorted changes once and applies every change at or
    // before sample i. The value holds until the next change for that control. It is 0 before
    // index 6, and the series spans the cooling samples too.
    for (int ctrl = 0; ctrl < 3; ++ctrl) {
      std::vector<double> values(static_cast<std::size_t>(samples), 0.0);
      int current = 0;
      std::size_t next = 0;
      for (int i = 0; i < samples; ++i) {
        while (next < changes.size() && changes[next].index <= i) {
          if (changes[next].ctrlType == ctrl) current = changes[next].value;
          ++next;
        }
        values[static_cast<std::size_t>(i)] = current;
      }
      doc.AddField(kSeries[ctrl], NumberList(values));
    }
  }
  doc.AddField("missingSeconds", new TqsJSONlist());
  // roastRating is always numeric. Only the recorder's "rating" field may be stored as text.
  if (o.ratingAsRoastRating)
    AddNumber(doc, "roastRating", o.rating);
  else
    AddMaybeText(doc, "rating", o.rating, o.numbersAsText);
  AddText(doc, "comments", o.comments);
  if (o.numericDateTime)
    AddNumber(doc, "dateTime", static_cast<double>(o.startMsecs));
  else
    AddText(doc, "dateTime", DateTimeText(o.startMsecs));
  if (!o.roastName.empty()) AddText(doc, "roastName", o.roastName);
  // Ambient (18–25) and humidity (30–59) come from the seed, not rng. With numbersAsText, ambient
  // gets the " C" suffix.
  AddMaybeText(doc, "ambient", 18 + static_cast<int>(o.seed % 8), o.numbersAsText,
               o.numbersAsText ? " C" : "");
  AddMaybeText(doc, "humidity", 30 + static_cast<int>(o.seed % 30), o.numbersAsText);
  // Only a repaired profile (negative missingSeconds) carries this field: -95 at rate 2 gives 190
  // virtual samples.
  if (o.missingSeconds < 0) AddNumber(doc, "virtualSamples", -o.missingSeconds * rate);
  doc.AddField("hasError", new TqsJSONboolean(false));

  std::string out;
  // Only the pretty form ends with a newline.
  if (o.pretty) {
    Pretty(&doc, out, 0);
    out.push_back('\n');
  } else {
    json::GenerateJsonText(&doc, out);
  }
  return out;
}

// Each file's seed comes from the folder seed and its index, so a folder can be rebuilt from its
// seed. Some choices draw extra values only in some cases, such as the lost seconds and the bean
// name, so the draws are not aligned between files.
std::vector<TSampleFile> VariedFolder(int count, unsigned seed) {
  static const char* const kBeans[] = {
      "Ethiopia Guji",     "Kenya AA",           "Colombia Huila",    "Brazil Cerrado",
      "Guatemala Antigua", "Sumatra Mandheling", "Rwanda Nyamasheke", "Costa Rica Tarrazu"};
  std::vector<TSampleFile> files;
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    TSampleFile f;
    TSampleOptions& o = f.options;
    o.seed = seed * 7919u + static_cast<unsigned>(i);
    const unsigned r = rng() % 20;
    // Rate 1 on one draw in twenty, 4 on one, and 2 otherwise.
    o.sampleRate = r == 0 ? 1 : (r == 1 ? 4 : 2);
    o.roastSeconds = 480 + static_cast<int>(rng() % 300);
    o.withActions = rng() % 5 != 0;
    o.missingSeconds = rng() % 10 == 3 ? 20 + static_cast<int>(rng() % 180) : 0;
    o.numericDateTime = rng() % 5 != 0;
    o.numbersAsText = rng() % 3 == 0;
    o.secondCrack = rng() % 6 == 0;
    o.startMsecs =
        1577836800000LL + static_cast<long long>(i) * 86400000LL * 2 + (rng() % 36000) * 1000LL;
    o.weightGreen = 250 + static_cast<int>(rng() % 30) * 10;
    o.rating = static_cast<int>(rng() % 6);
    if (rng() % 2)
      o.roastName = "#" + std::to_string(i + 1) + " " + kBeans[rng() % 8];
    else
      o.roastName.clear();
    char name[64];
    // For example, i = 5 gives roast-0006-KVO.json and becomes a repaired profile with
    // missingSeconds -15, replacing any drawn loss. i = 7 gives roast-0008-KVP.json. Rate-1
    // profiles at odd indices that match neither rule get -SA1.
    const char* marker =
        i % 17 == 5 ? "-KVO" : (i % 23 == 7 ? "-KVP" : (o.sampleRate == 1 && i % 2 ? "-SA1" : ""));
    if (i % 17 == 5) o.missingSeconds = -(10 + i % 30);  // repaired: virtual samples recorded
    std::snprintf(name, sizeof name, "roast-%04d%s.json", i + 1, marker);
    f.fileName = name;
    files.push_back(f);
  }
  return files;
}

std::vector<TSampleFile> BundledSamples() {
  std::vector<TSampleFile> files;
  // Seeds follow position (11, 12, ...), so inserting a sample changes the profiles after it.
  // configure runs after the seed is set and can override it.
  auto add = [&](const char* fileName, auto configure) {
    TSampleFile f;
    f.fileName = fileName;
    f.options.seed = static_cast<unsigned>(files.size() + 11);
    configure(f.options);
    files.push_back(f);
  };
  add("Ethiopia Guji natural.json", [](TSampleOptions& o) {
    o.roastName = "Ethiopia Guji natural";
    o.rating = 4;
    o.roastSeconds = 570;
    o.comments = "Bright berry notes, sweet finish / rest 3 days";
  });
  add("Kenya AA washed.json", [](TSampleOptions& o) {
    o.roastName = "Kenya AA washed";
    o.numbersAsText = true;
    o.weightGreen = 835;
    o.rating = 5;
    o.startMsecs += 86400000LL * 3;
  });
  add("Colombia Huila-SA1.json", [](TSampleOptions& o) {
    o.roastName = "Colombia Huila";
    o.sampleRate = 1;
    o.rating = 3;
    o.startMsecs += 86400000LL * 5;
  });
  add("Brazil Cerrado dark.json", [](TSampleOptions& o) {
    o.roastName = "Brazil Cerrado dark";
    o.coolingSeconds = 60;
    o.sampleRate = 4;
    o.roastSeconds = 760;
    o.secondCrack = true;
    o.withActions = false;
    o.ratingAsRoastRating = true;
    o.rating = 2;
    o.startMsecs += 86400000LL * 8;
  });
  add("Guatemala Antigua.json", [](TSampleOptions& o) {
    o.roastName = "Guatemala Antigua";
    o.missingSeconds = 95;
    o.rating = 0;
    o.startMsecs += 86400000LL * 10;
  });
  // The repaired form of the previous profile, with the same options but -95 and the next seed, so
  // its curves differ as well.
  add("Guatemala Antigua-KVO.json", [](TSampleOptions& o) {
    o.roastName = "Guatemala Antigua";
    o.missingSeconds = -95;
    o.rating = 0;
    o.startMsecs += 86400000LL * 10;
  });
  add("Sumatra Mandheling-KVP.json", [](TSampleOptions& o) {
    o.roastName = "Sumatra Mandheling";
    o.rating = 4;
    o.startMsecs += 86400000LL * 12;
  });
  add("Decaf Mexico.json", [](TSampleOptions& o) {
    o.roastName = "Decaf Mexico";
    o.numericDateTime = false;
    o.rating = 1;
    o.startMsecs += 86400000LL * 14;
  });
  return files;
}

bool WriteSampleFiles(const std::string& folder, const std::vector<TSampleFile>& files) {
  // An error from create_directories is not reported by itself. A missing folder surfaces as the
  // first stream failing, and the function returns false.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const TSampleFile& f : files) {
    // Existing files are truncated. The function stops at the first failed write, leaving the
    // files before it in place.
    std::ofstream out(std::filesystem::path(folder) / f.fileName,
                      std::ios::binary | std::ios::trunc);
    const std::string text = GenerateProfileText(f.options);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace kavrilo::samplegen
