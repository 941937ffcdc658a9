/*
 * Changes a profile's sample rate to 1 or 2 samples per second. ResampleDocument either thins each
 * per-sample series, keeping every step-th sample, or doubles it by repeating each sample. It then
 * scales the action indexes and the listed index members by newRate/oldRate and writes the new
 * rate. ResampleProfile adds loading, saving to the conversion target and one outcome per file.
 * ResampleListedProfiles runs ResampleProfile over a file list with a progress hook that can
 * cancel it, and NotConvertedMessage turns the batch's skipped and failed files into one warning.
 */
#include "conversions/resample.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "conversions/conversion_files.h"
#include "conversions/series_edit.h"
#include "profile/profile_file.h"

namespace kavrilo::conversions {

namespace {

namespace key = profile::key;

// Top-level members counted in samples: each is scaled by the same factor as the series.
constexpr std::array<std::string_view, 7> kIndexMembers = {
    key::indexFirstCrackStart, key::indexFirstCrackEnd, key::indexSecondCrackStart,
    key::indexSecondCrackEnd,  key::roastEndIndex,      key::indexYellowingStart,
    key::virtualSamples};

// Keeps samples 0, step, 2*step and so on. With 7 samples and step 2 it keeps 0, 2, 4 and 6, which
// is 7/2+1, so the reserve is an upper bound. An absent or non-list series is left alone.
void Thin(profile::TqsJSONobject& doc, std::string_view name, int step) {
  const profile::TqsJSONlist* series = MutableSeries(doc, name);
  if (!series) return;
  std::vector<TSample> kept;
  kept.reserve(static_cast<std::size_t>(series->GetCount() / step + 1));
  for (int i = 0; i < series->GetCount(); i += step)
    kept.push_back(TSample::Copy(series->ItemAt(i)));
  // The kept samples point into the old list, which RebuildSeries replaces only after the new list
  // is built.
  RebuildSeries(doc, name, kept);
}

// Each sample appears twice, so old index i lands on 2i, the first copy. Three samples become six.
void Double(profile::TqsJSONobject& doc, std::string_view name) {
  const profile::TqsJSONlist* series = MutableSeries(doc, name);
  if (!series) return;
  std::vector<TSample> doubled;
  doubled.reserve(static_cast<std::size_t>(series->GetCount()) * 2);
  for (int i = 0; i < series->GetCount(); ++i) {
    doubled.push_back(TSample::Copy(series->ItemAt(i)));
    doubled.push_back(TSample::Copy(series->ItemAt(i)));
  }
  RebuildSeries(doc, name, doubled);
}

}  // namespace

bool ResampleDocument(profile::TqsJSONobject& doc, int newRate) {
  // Rates are checked before anything is changed, so a false return leaves the document untouched.
  if (newRate != 1 && newRate != 2) return false;
  const int oldRate = profile::ReadInt(doc, key::sampleRate);
  // A stored rate of zero or below is refused as well as the same rate; no thinning step or scale
  // can be formed from it.
  if (oldRate <= 0 || newRate == oldRate) return false;
  // Documents with actions keep their setting series as they stand and have their action indexes
  // scaled instead.
  const bool actions = profile::HasActions(doc);
  auto convert = [&](std::string_view name) {
    if (newRate < oldRate)
      Thin(doc, name, oldRate / newRate);
    else
      Double(doc, name);
  };
  if (!actions)
    for (std::string_view name : kSettingSeries) convert(name);
  for (std::string_view name : kConvertedSeries) convert(name);
  // Multiplies before dividing in long long. Going from 2 to 1, 7 becomes 7*1/2 = 3 (truncated);
  // going from 1 to 2, 5 becomes 10.
  const auto scale = [&](long long index) { return index * newRate / oldRate; };
  if (actions) MapActionIndexes(doc, scale);
  for (std::string_view name : kIndexMembers) MapIndexMember(doc, name, scale);
  // The rate is written last, after every series and index has been converted.
  profile::WriteNumber(doc, key::sampleRate, newRate);
  return true;
}

TResampleResult ResampleProfile(const QString& fileName, int newRate, int marker,
                                const QString& destFolder) {
  TResampleResult result;
  // A bad rate is answered before the file is read.
  if (newRate != 1 && newRate != 2) {
    result.outcome = TResampleResult::Outcome::BadRate;
    return result;
  }
  profile::TLoadedProfile source = profile::LoadProfile(fileName);
  if (!source.Ok()) {
    // Missing takes precedence over NotProfile; any other load problem is reported as Failed.
    result.outcome = source.problem == profile::TProfileFileProblem::Missing
                         ? TResampleResult::Outcome::Missing
                     : source.NotAProfile() ? TResampleResult::Outcome::NotProfile
                                            : TResampleResult::Outcome::Failed;
    result.message = source.message;
    return result;
  }
  // The rate is read before conversion, so a SameRate result can report it.
  result.oldRate = profile::ReadInt(*source.document, key::sampleRate);
  // The rate was already checked, so false here means the stored rate equals newRate or is not
  // positive; both cases are reported as SameRate.
  if (!ResampleDocument(*source.document, newRate)) {
    result.outcome = TResampleResult::Outcome::SameRate;
    return result;
  }
  result.target = ConversionTarget(fileName, marker, destFolder);
  // SaveProfile returns a problem text only on failure.
  if (const auto problem = profile::SaveProfile(*source.document, result.target)) {
    result.outcome = TResampleResult::Outcome::Failed;
    result.message = *problem;
    return result;
  }
  result.outcome = TResampleResult::Outcome::Written;
  return result;
}

TResampleBatch ResampleListedProfiles(int newRate, int marker, const QString& folder,
                                      const QStringList& fileNames, const QString& destFolder,
                                      const profile::TFileOperationHooks& hooks) {
  TResampleBatch batch;
  const QDir dir(folder);
  for (qsizetype i = 0; i < fileNames.size(); ++i) {
    // Called before each file with the number done so far and the total. A false return stops
    // before this file, and earlier files stay written.
    if (hooks.progress &&
        !hooks.progress(static_cast<int>(i), static_cast<int>(fileNames.size()))) {
      batch.cancelled = true;
      break;
    }
    const TResampleResult r =
        ResampleProfile(dir.filePath(fileNames[i]), newRate, marker, destFolder);
    // BadRate, SameRate and Missing results are not counted in the batch.
    if (r.Written())
      ++batch.converted;
    else if (r.outcome == TResampleResult::Outcome::NotProfile)
      batch.notProfiles << fileNames[i];
    else if (r.outcome == TResampleResult::Outcome::Failed)
      batch.failures << r.message;
  }
  // The closing total/total call is made only when the run was not cancelled.
  if (hooks.progress && !batch.cancelled)
    hooks.progress(static_cast<int>(fileNames.size()), static_cast<int>(fileNames.size()));
  return batch;
}

std::optional<profile::TUserMessage> NotConvertedMessage(const TResampleBatch& batch) {
  if (batch.notProfiles.isEmpty() && batch.failures.isEmpty()) return std::nullopt;
  QStringList lines;
  if (!batch.notProfiles.isEmpty())
    lines << QStringLiteral("These files are not roasting profiles and were not converted:")
          << batch.notProfiles;
  if (!batch.failures.isEmpty()) {
    // A blank line separates the two sections only when both are present.
    if (!lines.isEmpty()) lines << QString();
    lines << QStringLiteral("These profiles could not be converted:") << batch.failures;
  }
  return profile::TUserMessage{lines.join(u'\n'), QStringLiteral("Optimize profiles"),
                               profile::TUserMessage::Icon::Warning};
}

}  // namespace kavrilo::conversions
