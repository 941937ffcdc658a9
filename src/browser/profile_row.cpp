/*
 * Builds the display row of one profile. MakeProfileRow reads the date, names, weight, rating and
 * sample counts through the profile routines and formats them with the row options. It then
 * chooses a main icon and a state icon, whose help texts come from MainIconText and StateIconText.
 * ListMissingSeconds gives the count that decides the missing-samples icon.
 */
#include "browser/profile_row.h"

#include "profile/profile_routines.h"

namespace kavrilo::browser {

namespace key = profile::key;

QString MainIconText(TMainIcon icon) {
  switch (icon) {
    case TMainIcon::MissingSamples:
      return QStringLiteral("Profile missing samples");
    case TMainIcon::Repaired:
      return QStringLiteral("Profile repaired by adding virtual samples");
    case TMainIcon::Playback:
      return QStringLiteral("Profile created for playback on the Bullet");
    case TMainIcon::None:
      break;
  }
  return {};
}

QString StateIconText(TStateIcon icon) {
  switch (icon) {
    case TStateIcon::OneSample:
      return QStringLiteral("Profile with a sample rate of 1 sample per second");
    case TStateIcon::TwoSamples:
      return QStringLiteral("Profile with a sample rate of 2 samples per second");
    case TStateIcon::FourSamples:
      return QStringLiteral("Profile with a sample rate of 4 samples per second");
    case TStateIcon::None:
      break;
  }
  return {};
}

TRowOptions TRowOptions::From(const settings::TUserSettings& settings, const QLocale& locale) {
  return {settings.weightUnit, settings.ignoreDataSecs, locale};
}

long long ListMissingSeconds(int totalRoastTime, int roastEndIndex, int sampleRate) {
  // A rate of zero or less counts as nothing missing, which also keeps the division below from
  // dividing by zero.
  if (sampleRate <= 0) return 0;
  // The division keeps whole seconds only. For example, total 600, end index 1181 and rate 2 give
  // 600 - 590 = 10.
  return static_cast<long long>(totalRoastTime) - roastEndIndex / sampleRate;
}

namespace {

// Whole numbers 0..10 as shared texts: most rows show one of them in three columns.
const QString& NumberText(int value, QString& scratch) {
  static const std::array<QString, 11> kSmall = [] {
    std::array<QString, 11> texts;
    for (int i = 0; i < 11; ++i) texts[static_cast<std::size_t>(i)] = QString::number(i);
    return texts;
  }();
  // Values outside 0..10 are written into the caller's scratch, so the returned reference holds
  // only until the next call. Each caller assigns the result before calling again.
  if (value >= 0 && value <= 10) return kSmall[static_cast<std::size_t>(value)];
  scratch = QString::number(value);
  return scratch;
}

}  // namespace

TProfileRow MakeProfileRow(const profile::TqsJSONobject& doc, const QString& fileName,
                           const TRowOptions& options) {
  TProfileRow row;
  QString scratch;
  const profile::TProfileDateTime when = profile::ReadProfileDateTime(doc);
  row.date = profile::ParseProfileDate(when);
  row.Text(colDate) = options.locale.toString(row.date, QLocale::ShortFormat);

  QString name = profile::ReadText(doc, key::roastName);
  // When the roast name is empty, the bean name takes its place.
  if (name.isEmpty()) name = profile::ReadText(doc, key::beanName);
  row.Text(colRoastName) = std::move(name);

  row.weightGrams = profile::ReadWeight(doc, key::weightGreen);
  row.Text(colWeight) = profile::WeightOrDash(row.weightGrams, options.weightUnit, options.locale);
  row.Text(colRating) = NumberText(profile::ReadRating(doc), scratch);

  const bool playback = profile::IsPlaybackFileName(fileName);
  const int virtualSamples = profile::ReadInt(doc, key::virtualSamples);
  // The column stays empty for playback files and for counts below 1.
  if (virtualSamples >= 1 && !playback)
    row.Text(colVirtualSamples) = NumberText(virtualSamples, scratch);

  const int sampleRate = profile::ReadInt(doc, key::sampleRate);
  row.Text(colSampleRate) = NumberText(sampleRate, scratch);
  row.Text(colFileName) = fileName;

  // Only one main icon is shown: playback wins over repaired, and repaired over missing samples.
  // For example, rate 2, total 600 and end index 1160 lack 20 seconds, which is over the default
  // 10, so the row gets MissingSamples; exactly 10 would not.
  if (playback) {
    row.mainIcon = TMainIcon::Playback;
  } else if (virtualSamples >= 1) {
    row.mainIcon = TMainIcon::Repaired;
  } else if (sampleRate > 0 && ListMissingSeconds(profile::ReadInt(doc, key::totalRoastTime),
                                                  profile::ReadInt(doc, key::roastEndIndex),
                                                  sampleRate) > options.ignoreDataSecs) {
    row.mainIcon = TMainIcon::MissingSamples;
  }
  // Only rates 1, 2 and 4 have a state icon; any other rate shows just its number.
  switch (sampleRate) {
    case 1:
      row.stateIcon = TStateIcon::OneSample;
      break;
    case 2:
      row.stateIcon = TStateIcon::TwoSamples;
      break;
    case 4:
      row.stateIcon = TStateIcon::FourSamples;
      break;
    default:
      break;
  }
  return row;
}

}  // namespace kavrilo::browser
