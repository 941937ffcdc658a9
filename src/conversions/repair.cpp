/*
 * Puts back the samples a profile lacks. ChooseRepairKind proposes inserting them at the start
 * when the first bean temperature is far from the charge temperature, and evenly otherwise.
 * RepairDocument then lengthens every setting and converted series, moves event and action indexes
 * to match, and grows roastEndIndex and virtualSamples. RepairProfile loads the file, repairs it
 * and saves it under the repaired marker, and RepairExplanation gives the dialog's text for each
 * kind.
 */
#include "conversions/repair.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "conversions/conversion_files.h"
#include "conversions/series_edit.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"

namespace kavrilo::conversions {

namespace {

namespace key = profile::key;

const QString kClosing = QStringLiteral(
    "\nWHAT HAPPENS TO THE ORIGINAL PROFILE?\nNothing. Kavrilo creates a new file with the "
    "repaired "
    "profile. The letters \"KVO\" are added to the filename to indicate it has been \"messed "
    "with\" by Kavrilo. Also a new field, \"virtualSamples\", is added to the profile, stating "
    "the amount of samples added to each category and setting.\nThis number is shown in the "
    "upper right corner of the chart (as are the number of missing samples in a profile, if "
    "any).");

// The sample a new one is made from, or the mean of two: a null counts as its neighbour, two
// nulls give a null.
TSample MeanOf(const json::TqsJSONbase* before, const json::TqsJSONbase* after) {
  const std::optional<double> a = SampleValue(before), b = SampleValue(after);
  if (!a) return TSample::Copy(after);
  if (!b) return TSample::Copy(before);
  // Equal values copy the earlier sample instead of computing a mean, so its stored form is kept.
  if (*a == *b) return TSample::Copy(before);
  return TSample::Value((*a + *b) / 2);
}

// Inserts count[j] new samples before each original sample j (count[L]: after the last).
void InsertEvenly(profile::TqsJSONobject& doc, std::string_view name,
                  const std::vector<int>& positions, bool measured) {
  const profile::TqsJSONlist* series = MutableSeries(doc, name);
  if (!series || series->GetCount() == 0) return;
  const int length = series->GetCount();
  // count has one slot per original sample plus one past the end. Positions outside 0..length are
  // clamped onto the ends, so no requested sample is lost.
  std::vector<int> count(static_cast<std::size_t>(length) + 1, 0);
  for (int p : positions) ++count[static_cast<std::size_t>(std::clamp(p, 0, length))];
  std::vector<TSample> out;
  out.reserve(static_cast<std::size_t>(length) + positions.size());
  // For example, with length 3 and positions {1}, out is s0, new, s1, s2. A measured new sample is
  // the mean of s0 and s1, and a setting sample copies s1.
  for (int j = 0; j <= length; ++j) {
    // Past the end, the last sample stands in for both neighbours, and at the start the first one
    // does, so samples added there copy it.
    const json::TqsJSONbase* at = series->ItemAt(std::min(j, length - 1));
    const json::TqsJSONbase* before = j > 0 ? series->ItemAt(j - 1) : at;
    const TSample added = measured ? MeanOf(before, at) : TSample::Copy(at);
    for (int n = 0; n < count[static_cast<std::size_t>(j)]; ++n) out.push_back(added);
    if (j < length) out.push_back(TSample::Copy(series->ItemAt(j)));
  }
  RebuildSeries(doc, name, out);
}

void InsertAtStart(profile::TqsJSONobject& doc, std::string_view name, int missing) {
  const profile::TqsJSONlist* series = MutableSeries(doc, name);
  if (!series || series->GetCount() == 0) return;
  // missing copies of the first sample come first, then the originals in order.
  std::vector<TSample> out(static_cast<std::size_t>(missing), TSample::Copy(series->ItemAt(0)));
  for (int j = 0; j < series->GetCount(); ++j) out.push_back(TSample::Copy(series->ItemAt(j)));
  RebuildSeries(doc, name, out);
}

// Longest of the series the repair lengthens; together with roastEndIndex it bounds the repaired
// size.
int LongestSeries(const profile::TqsJSONobject& doc) {
  int longest = 0;
  for (std::string_view name : kSettingSeries)
    longest = std::max(longest, profile::SeriesLength(doc, name));
  for (std::string_view name : kConvertedSeries)
    longest = std::max(longest, profile::SeriesLength(doc, name));
  return longest;
}

}  // namespace

double StartGap(const profile::TqsJSONobject& doc) {
  const profile::TqsJSONlist* bean = profile::Series(doc, key::beanTemperature);
  if (!bean) return 0;
  // Leading samples that are not numbers are skipped, and the charge temperature is read as an
  // integer.
  for (int i = 0; i < bean->GetCount(); ++i)
    if (const std::optional<double> first = SampleValue(bean->ItemAt(i)))
      return std::fabs(profile::ReadInt(doc, key::beanChargeTemperature) - *first);
  return 0;
}

TRepairKind ChooseRepairKind(const profile::TqsJSONobject& doc) {
  // Strictly greater: a gap of exactly 3 degrees still repairs evenly.
  return StartGap(doc) > kLateStartGap ? TRepairKind::AtStart : TRepairKind::Evenly;
}

QString RepairExplanation(TRepairKind kind, const profile::TqsJSONobject& doc,
                          const QString& temperatureUnitText, int ignoreDataSecs) {
  QString text;
  if (kind == TRepairKind::AtStart) {
    text = QStringLiteral(
               "\nWHAT IS THE PROBLEM?\n%1 are missing in this profile.\nThere is a diffence of "
               "%2%3 between the bean charge temperature and the first registered bean "
               "temperature. This indicates, that the data are missing in the beginning of the "
               "roast e.g. due to a late start of RoastTime. \n\nWHAT DOES KAVRILO DO?\nKavrilo "
               "will add data in the beginning of the profile with the same value as the first "
               "registered, so e.g. added bean temperature will be one horizontal line. This is "
               "of course not correct values, but it makes it transparent that data has been "
               "added, and it should correct time stamps for change of power, fan, FC start etc. "
               "from the time recording of the roast actually started.\n")
               .arg(profile::FormatSeconds(profile::MissingSeconds(doc)),
                    QString::asprintf("%g", StartGap(doc)), temperatureUnitText) +
           kClosing;
  } else {
    text = QStringLiteral(
               "WHAT IS THE PROBLEM?\nThe Bullet software RoastTime puts information about "
               "temperatures, settings etc. in big piles and then uses the size of the pile to "
               "calculate time (figuratively speaking). When piles get lost, the roast looks "
               "shorter than it was, and events and changes of settings are shown too early.\n\n"
               "WHAT DOES KAVRILO DO?\nKavrilo adds data evenly throughout the roast. When adding "
               "e.g. a missing bean temperature, Kavrilo inserts an average of the value right "
               "before and right after.\n") +
           kClosing;
  }
  return text + QStringLiteral("\n\nCHANGING SETTINGS FOR THIS WARNING") +
         QStringLiteral("\nRigth now Kavrilo warns you, when what corresponds to ") +
         QString::number(ignoreDataSecs) + QStringLiteral(" seconds of data (or more)") +
         QStringLiteral(" is missing. You can change this under \"Settings\".");
}

std::vector<int> EvenlyPositions(int roastEndIndex, int missing) {
  std::vector<int> positions;
  if (roastEndIndex <= 0 || missing <= 0) return positions;
  // For example, end 12 and missing 2 give interval 6 and half 3, so the positions are 9 and then
  // 3.
  const double interval = static_cast<double>(roastEndIndex) / missing;
  const long long half = RoundHalfEven(interval / 2);
  positions.reserve(static_cast<std::size_t>(missing));
  for (int k = 1; k <= missing; ++k) {
    // Each position is the middle of the k-th interval counted back from the end, clamped to
    // 0..roastEndIndex.
    const long long p = roastEndIndex - RoundHalfEven(k * interval) + half;
    positions.push_back(static_cast<int>(std::clamp<long long>(p, 0, roastEndIndex)));
  }
  return positions;
}

TRepairResult RepairDocument(profile::TqsJSONobject& doc, TRepairKind kind) {
  TRepairResult result;
  const int missing = profile::MissingSamples(doc);
  const int end = profile::ReadInt(doc, key::roastEndIndex);
  if (missing <= 0) return result;
  // Checked before anything changes, and in long long, so a huge missing count cannot overflow int
  // or leave a half-repaired document.
  if (static_cast<long long>(std::max(LongestSeries(doc), end)) + missing > kMaxRepairedSamples) {
    result.problem = QStringLiteral("%1 missing samples are too many to add.").arg(missing);
    return result;
  }
  // The evenly move divides by end, so an end of 0 or less must stop here.
  if (kind == TRepairKind::Evenly && end <= 0) {
    result.problem = QStringLiteral("Without recorded samples the data cannot be added evenly.");
    return result;
  }
  // Maps an old sample index to its new one; the event and action indexes both go through it.
  std::function<long long(long long)> move;
  if (kind == TRepairKind::Evenly) {
    const std::vector<int> positions = EvenlyPositions(end, missing);
    for (std::string_view name : kSettingSeries) InsertEvenly(doc, name, positions, false);
    for (std::string_view name : kConvertedSeries) InsertEvenly(doc, name, positions, true);
    // Stretches indexes by (end + missing) / end. For example, with end 100 and missing 10, index
    // 50 moves to 55.
    move = [&](long long index) {
      return RoundHalfEven(static_cast<double>(index) * (end + missing) / end);
    };
  } else {
    for (std::string_view name : kSettingSeries) InsertAtStart(doc, name, missing);
    for (std::string_view name : kConvertedSeries) InsertAtStart(doc, name, missing);
    // Every index shifts by missing, because all the added samples sit before the first original
    // one.
    move = [&](long long index) { return index + missing; };
  }
  for (std::string_view name : profile::kEventKeys)
    MapIndexMember(doc, name, [&](long long index) { return index > 0 ? move(index) : index; });
  MapActionIndexes(doc, move);
  profile::WriteNumber(doc, key::roastEndIndex, end + missing);
  // An earlier count grows rather than gaining a twin: a name may occur once.
  profile::WriteNumber(doc, key::virtualSamples,
                       static_cast<double>(profile::ReadInt(doc, key::virtualSamples)) + missing);
  result.repaired = true;
  result.added = missing;
  return result;
}

TRepairFileResult RepairProfile(const QString& path, std::optional<TRepairKind> kind,
                                const QString& destFolder) {
  TRepairFileResult result;
  profile::TLoadedProfile source = profile::LoadProfile(path);
  if (!source.Ok()) {
    result.message = source.message;
    return result;
  }
  // ChooseRepairKind is evaluated even when a kind is given; it only reads the document.
  result.kind = kind.value_or(ChooseRepairKind(*source.document));
  const TRepairResult repaired = RepairDocument(*source.document, result.kind);
  // Not repaired with no problem means no samples were missing; otherwise the message quotes the
  // path before the problem.
  if (!repaired.repaired) {
    if (repaired.problem.isEmpty()) {
      result.outcome = TRepairFileResult::Outcome::NothingToRepair;
    } else {
      result.message = u'"' + path + QStringLiteral("\": ") + repaired.problem;
    }
    return result;
  }
  result.added = repaired.added;
  result.target = ConversionTarget(path, profile::mkRepaired, destFolder);
  // A failed save clears the target and leaves the outcome Failed.
  if (const auto problem = profile::SaveProfile(*source.document, result.target)) {
    result.message = *problem;
    result.target.clear();
    return result;
  }
  result.outcome = TRepairFileResult::Outcome::Written;
  return result;
}

}  // namespace kavrilo::conversions
