#include "analysis/analysis_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "profile/json_scan.h"
#include "profile/profile_routines.h"

namespace kavrilo::analysis {

namespace key = profile::key;
using profile::TqsJSONobject;

namespace {

// The object of the bean the roast used, as some recording tools write it.
constexpr std::string_view kBeanObject = "bean";

QString BeanObjectName(const TqsJSONobject& doc) {
  const json::TqsJSONbase* bean = doc.FieldByName(kBeanObject);
  if (bean && bean->KindCode() == json::jsObject) {
    const QString name = profile::ReadText(*static_cast<const TqsJSONobject*>(bean), key::beanName);
    if (!name.isEmpty()) return name;
  }
  const QString roastName = profile::ReadText(doc, key::roastName);
  return roastName.isEmpty() ? profile::ReadText(doc, key::beanName) : roastName;
}

// Every field TRecordReader reads, directly or through the profile routines. A field left
// out here would read as absent from a file: the test of every real recording compares the
// records of both ways of reading.
constexpr std::array<std::string_view, 30> kRecordKeys = {key::sampleRate,
                                                          key::totalRoastTime,
                                                          key::roastEndIndex,
                                                          key::indexYellowingStart,
                                                          key::indexFirstCrackStart,
                                                          key::indexFirstCrackEnd,
                                                          key::indexSecondCrackStart,
                                                          key::indexSecondCrackEnd,
                                                          key::beanDropTemperature,
                                                          key::ambient,
                                                          key::ambientTemp,
                                                          key::humidity,
                                                          key::roomHumidity,
                                                          key::preheatTemperature,
                                                          key::rating,
                                                          key::roastRating,
                                                          key::dateTime,
                                                          key::actions,
                                                          key::inductionPowerSetting,
                                                          key::blowerSetting,
                                                          key::drumSpeedSetting,
                                                          key::beanTemperature,
                                                          key::beanDerivative,
                                                          key::weightGreen,
                                                          key::weightRoasted,
                                                          key::beanName,
                                                          key::roastName,
                                                          kBeanObject,
                                                          key::brewingMethod,
                                                          key::roastMasterName};

// Calls onNumber(negative, digits, exponent) for each number of a series of plain decimal
// numbers ("[12, -3.5, 200.2]"), read straight from its text without a tree of a thousand
// nodes. False for anything else (null, text, exponents, very long numbers), or as soon as
// onNumber refuses a number.
template <class OnNumber>
bool ForEachPlainNumber(std::string_view text, OnNumber onNumber) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  // The closing bracket is no digit, sign, point, comma or white space: it stops every loop
  // below, which therefore need no check of the end.
  const char* p = text.data() + 1;
  const char* const last = text.data() + text.size() - 1;
  auto skipWhite = [&] {
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  skipWhite();
  if (p == last) return true;
  for (;;) {
    const bool negative = *p == '-';
    if (negative) ++p;
    // Past 19 digits the value wraps, but such a number is refused below.
    std::uint64_t digits = 0;
    int exponent = 0;
    const char* const first = p;
    while (isDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == first) return false;
    auto count = p - first;
    if (*p == '.') {
      const char* const fraction = ++p;
      while (isDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
      if (p == fraction) return false;
      count += p - fraction;
      exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction, 1000));
    }
    // The parser keeps up to 19 digits as they are; the number then reads as this.
    if (count > 19 || exponent < -22) return false;
    if (!onNumber(negative, digits, exponent)) return false;
    skipWhite();
    if (*p == ',') {
      ++p;
      skipWhite();
      continue;
    }
    return p == last;
  }
}

// The series as the doubles the document's reads give.
bool DecodePlainSeries(std::string_view text, std::vector<double>& out) {
  out.clear();
  return ForEachPlainNumber(text, [&](bool negative, std::uint64_t digits, int exponent) {
    const double value = json::TqsJSONnumber(digits, exponent, negative).AsDouble();
    out.push_back(std::isfinite(value) ? value : 0.0);
    return true;
  });
}

// The series as exact multiples of 1/kSampleScale; false when a number has more decimals
// than the scale keeps or more than 15 digits once scaled.
bool DecodeScaledSeries(std::string_view text, std::vector<std::int64_t>& out) {
  // The largest digits that each count of decimals (0 to 4) allows.
  static constexpr std::array<std::uint64_t, 5> kLimit = {
      99'999'999'999, 999'999'999'999, 9'999'999'999'999, 99'999'999'999'999, 999'999'999'999'999};
  static constexpr std::array<std::int64_t, 5> kFactor = {10000, 1000, 100, 10, 1};
  static_assert(profile::kSampleScale == 10000);
  out.clear();
  return ForEachPlainNumber(text, [&](bool negative, std::uint64_t digits, int exponent) {
    if (exponent < -4) return false;
    const auto decimals = static_cast<std::size_t>(-exponent);
    if (digits > kLimit[decimals]) return false;
    const std::int64_t scaled = static_cast<std::int64_t>(digits) * kFactor[decimals];
    out.push_back(negative ? -scaled : scaled);
    return true;
  });
}

// A series the figures scan, decoded once: as scaled integers when every sample allows,
// else as the doubles the document's reads give.
struct TSeries {
  std::vector<std::int64_t> scaled;
  std::vector<double> values;
  bool isScaled = false;

  // Decodes the series from its text; false leaves it to the document.
  bool Decode(std::string_view text) {
    isScaled = DecodeScaledSeries(text, scaled);
    return isScaled || DecodePlainSeries(text, values);
  }
  template <class Scan>
  auto Apply(Scan scan) const {
    return isScaled ? scan(std::span<const std::int64_t>(scaled))
                    : scan(std::span<const double>(values));
  }
  std::size_t Size() const { return isScaled ? scaled.size() : values.size(); }
  double At(std::size_t i) const {
    return isScaled ? profile::ScaledSampleValue(scaled[i]) : values[i];
  }
};

TSeries SeriesOf(const TqsJSONobject& doc, std::string_view name) {
  TSeries series;
  series.values = profile::SeriesValues(doc, name);
  return series;
}

// The setting series decoded from the text; none where the document holds the series.
using TSettingSeries = std::array<const TSeries*, profile::kSettingSeries.size()>;

// Reads the figures of one document; the integer members are read once. The two series
// the figures scan come decoded, or from the document.
class TRecordReader {
 public:
  TRecordReader(const TqsJSONobject& doc, const TSeries& bt, const TSeries& ror,
                const TSettingSeries& settings = {})
      : m_doc(doc),
        m_rate(profile::ReadInt(doc, key::sampleRate)),
        m_total(profile::ReadInt(doc, key::totalRoastTime)),
        m_end(profile::ReadInt(doc, key::roastEndIndex)),
        m_yp(profile::ReadInt(doc, key::indexYellowingStart)),
        m_fc(profile::ReadInt(doc, key::indexFirstCrackStart)),
        m_bt(bt),
        m_ror(ror),
        m_settings(settings) {}

  TAnalysisRecord Read(const QString& path) const {
    TAnalysisRecord r;
    r.ambient = profile::AmbientCelsius(m_doc);
    r.date = profile::ParseProfileDateTime(profile::ReadProfileDateTime(m_doc));
    r.delta = profile::ReadNumber(m_doc, key::beanDropTemperature) - Bt(m_fc);
    // Without a first crack there is no development: the whole roast would count as one.
    const long long samples = static_cast<long long>(m_total) * m_rate;
    if (m_fc > 0 && samples != 0) r.developmentPct = 100.0 - m_fc * 100.0 / samples;
    if (m_fc > 0 && m_rate > 0 && m_total > 0) r.developmentTime = m_total - Seconds(m_fc);
    r.drumAverage = SettingAverage(2);
    r.drumTotal = Total(r.drumAverage);
    r.fanAverage = SettingAverage(1);
    r.fanTotal = Total(r.fanAverage);
    const int fcEnd = profile::ReadInt(m_doc, key::indexFirstCrackEnd);
    r.fcStartTemp = Btz(m_fc);
    r.fcEndTemp = Btz(fcEnd);
    r.fcStartTime = Seconds(m_fc);
    r.fcEndTime = Seconds(fcEnd);
    r.humidity = profile::AmbientHumidity(m_doc);
    r.powerAverage = SettingAverage(0);
    r.powerTotal = Total(r.powerAverage);
    r.preheat = profile::ReadInt(m_doc, key::preheatTemperature);
    r.rating = profile::ReadRating(m_doc);
    r.endTemp = EndTemperature();
    r.roastTime = m_total;
    ReadRatesOfRise(r);
    const int scStart = profile::ReadInt(m_doc, key::indexSecondCrackStart);
    const int scEnd = profile::ReadInt(m_doc, key::indexSecondCrackEnd);
    r.scStartTemp = Btz(scStart);
    r.scEndTemp = Btz(scEnd);
    r.scStartTime = Seconds(scStart);
    r.scEndTime = Seconds(scEnd);
    r.turningPointTemp = m_bt.Apply([&](auto s) { return profile::SeriesMin(s, m_end); });
    r.weight = profile::ReadWeight(m_doc, key::weightGreen);
    // Never weighed after roasting is no loss of 100 %.
    const double roasted = profile::ReadWeight(m_doc, key::weightRoasted);
    if (r.weight != 0 && roasted != 0) r.weightLossPct = 100.0 - roasted * 100.0 / r.weight;
    r.ypTemp = Btz(m_yp);
    r.ypTime = Seconds(m_yp);
    r.sampleRate = m_rate;
    r.missingSamples = profile::MissingSamples(m_doc);
    r.beanName = profile::ReadText(m_doc, key::beanName);
    r.beanObjectName = BeanObjectName(m_doc);
    r.brewingMethod = profile::ReadText(m_doc, key::brewingMethod);
    r.roastMaster = profile::ReadText(m_doc, key::roastMasterName);
    r.path = path;
    return r;
  }

 private:
  double Bt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_bt.Size()
               ? m_bt.At(static_cast<std::size_t>(index))
               : 0.0;
  }
  // An event index of 0 means the event was not marked.
  double Btz(int index) const { return index == 0 ? 0.0 : Bt(index); }
  int Seconds(int index) const { return m_rate > 0 ? index / m_rate : 0; }
  double Total(double average) const { return average * m_total / 60.0; }

  // The end index counts samples, so in real recordings it lies one past the last sample:
  // the drop temperature is then the last sample.
  double EndTemperature() const {
    if (m_end == 0) return 0.0;
    const int length = static_cast<int>(m_bt.Size());
    if (length == 0) return 0.0;
    return Bt(std::min(m_end, length - 1));
  }

  // As profile::SettingAverage, over the setting series decoded from the text if they were.
  double SettingAverage(int ctrlType) const {
    const TSeries* series = m_settings[static_cast<std::size_t>(ctrlType)];
    if (!series || profile::HasActions(m_doc)) return profile::SettingAverage(m_doc, ctrlType);
    return series->Apply([&](auto s) { return profile::SeriesMean(s, m_end, 0, -1); });
  }

  void ReadRatesOfRise(TAnalysisRecord& r) const {
    m_ror.Apply([&](auto s) {
      const int peak = profile::SeriesArgMax(s, m_end);
      if (m_yp >= 1) r.rorPreYp = profile::SeriesMean(s, m_end, peak, m_yp);
      r.rorPreFc = profile::SeriesMean(s, m_end, m_yp >= 1 ? m_yp : peak, m_fc);
      // From an unmarked first crack the mean would be that of the whole roast.
      if (m_fc > 0) r.rorPostFc = profile::SeriesMean(s, m_end, m_fc, -1);
      r.rorMax = profile::SeriesMax(s, m_end);
      r.rorMin = profile::MinBeanRorAfterThreeMinutes(s, m_end, m_rate);
      return 0;
    });
  }

  const TqsJSONobject& m_doc;
  const int m_rate;
  const int m_total;
  const int m_end;
  const int m_yp;
  const int m_fc;
  // Both series decoded once: the figures scan them many times.
  const TSeries& m_bt;
  const TSeries& m_ror;
  const TSettingSeries m_settings;
};

}  // namespace

TAnalysisRecord MakeAnalysisRecord(const TqsJSONobject& doc, const QString& path) {
  const TSeries bt = SeriesOf(doc, key::beanTemperature);
  const TSeries ror = SeriesOf(doc, key::beanDerivative);
  return TRecordReader(doc, bt, ror).Read(path);
}

std::optional<TAnalysisRecord> AnalysisRecordOfText(std::string_view text, const QString& path) {
  // Each reading thread keeps its buffers from file to file.
  thread_local TSeries bt;
  thread_local TSeries ror;
  thread_local std::array<TSeries, profile::kSettingSeries.size()> settingBuffers;
  static_assert(json::kScanScale == profile::kSampleScale);

  // The series the figures scan are read in the scan itself; seriesOf gives each field's.
  std::array<json::JsonScanField, kRecordKeys.size()> fields;
  std::array<TSeries*, kRecordKeys.size()> seriesOf = {};
  for (std::size_t i = 0; i < kRecordKeys.size(); ++i) {
    fields[i] = json::JsonScanField(kRecordKeys[i]);
    const auto setting =
        std::find(profile::kSettingSeries.begin(), profile::kSettingSeries.end(), kRecordKeys[i]);
    if (setting != profile::kSettingSeries.end())
      seriesOf[i] =
          &settingBuffers[static_cast<std::size_t>(setting - profile::kSettingSeries.begin())];
    else if (kRecordKeys[i] == key::beanTemperature)
      seriesOf[i] = &bt;
    else if (kRecordKeys[i] == key::beanDerivative)
      seriesOf[i] = &ror;
    if (seriesOf[i]) fields[i].scaledValues = &seriesOf[i]->scaled;
  }
  const json::JsonScanResult scan = json::ScanJsonText(text, fields);
  if (!scan.valid || scan.kind != json::jsObject) return std::nullopt;
  TqsJSONobject doc;
  bool btDecoded = false;
  bool rorDecoded = false;
  TSettingSeries settings = {};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const json::JsonScanField& field = fields[i];
    if (field.kind == json::jsBase) continue;
    TSeries* series = seriesOf[i];
    bool decoded = false;
    if (series && field.kind == json::jsList) {
      series->isScaled = field.scaled;
      // A list the scan left may still be plain numbers with more digits than it reads.
      decoded = field.scaled || series->Decode(field.text);
    }
    if (decoded) {
      if (series == &bt)
        btDecoded = true;
      else if (series == &ror)
        rorDecoded = true;
      else
        settings[static_cast<std::size_t>(series - settingBuffers.data())] = series;
      continue;
    }
    // The scan accepted the whole text, so each field's text parses.
    if (json::JsonPtr value = json::ParseJsonText(field.text))
      doc.AddField(field.name, value.release());
  }
  if (!profile::IsProfile(doc)) return std::nullopt;
  if (!btDecoded) bt = SeriesOf(doc, key::beanTemperature);
  if (!rorDecoded) ror = SeriesOf(doc, key::beanDerivative);
  return TRecordReader(doc, bt, ror, settings).Read(path);
}

bool IsComplete(const TAnalysisRecord& record, int ignoreDataSecs) {
  if (record.sampleRate <= 0) return true;
  return ignoreDataSecs >= record.missingSamples / record.sampleRate;
}

}  // namespace kavrilo::analysis
