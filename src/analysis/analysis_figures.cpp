/*
 * Gives each of the 33 analysis figures one index into one table of title, caption and display
 * class, and turns a record into texts through that index. FigureValue maps the same index to a
 * member of the record, and the class read from the table picks the formatting in FigureText
 * (window), FigureNumberText (spreadsheet) and AverageText (averages row). A figure added or moved
 * needs its table entry, its FigureValue case and the stored settings count changed together.
 * AnalysisCaption builds the window title from counts and the folder's last name.
 */
#include "analysis/analysis_figures.h"

#include <QDir>
#include <cmath>

#include "profile/profile_routines.h"
#include "settings/settings_values.h"

namespace kavrilo::analysis {

using C = TFigureClass;

// The position in this array is the figure's index: entry 16 must stay the rating because
// FigureValue's case 16 returns record.rating.
const std::array<TFigureInfo, kFigureCount> kFigures = {{
    {"Ambient temperature", "Ambient", C::Temperature},
    {"Delta %", "Delta ", C::Percent},
    {"Development %", "Dev.  ", C::Percent},
    {"Development time", "Dev.", C::Time},
    {"Drum speed average", "Drum av.", C::Plain},
    {"Drum total (av*t)", "Drum total", C::Plain},
    {"Fan speed average", "Fan av.", C::Plain},
    {"Fan total (av*t)", "Fan total", C::Plain},
    {"First crack start temperature", "FC start", C::Temperature},
    {"First crack end temperature", "FC end", C::Temperature},
    {"First crack start time", "FC start", C::Time},
    {"First crack end time", "FC end", C::Time},
    {"Humidity %", "Humidity", C::Percent},
    {"Power average", "Power av.", C::Plain},
    {"Power total (av*t)", "Power total", C::Plain},
    {"Preheat temperature", "Preheat", C::Temperature},
    {"Rating", "Rating", C::Rating},
    {"Roasting end temperature", "Roast temp", C::Temperature},
    {"Roasting time", "Roast time", C::Time},
    {"ROR average pre YP", "ROR <YP", C::Ror},
    {"ROR average pre FC", "ROR <FC", C::Ror},
    {"ROR average post FC", "ROR >FC", C::Ror},
    {"ROR max", "ROR max", C::Ror},
    {"ROR min", "ROR min", C::Ror},
    {"Second crack start temp.", "SC start", C::Temperature},
    {"Second crack end temp.", "SC end", C::Temperature},
    {"Second crack start time", "SC start", C::Time},
    {"Second crack end time", "SC end", C::Time},
    {"Turning point temperature", "Turning P", C::Temperature},
    {"Weight", "Weight", C::Weight},
    {"Weight loss %", "Weight loss", C::Percent},
    {"Yellowing start temp.", "YP temp.", C::Temperature},
    {"Yellowing start time", "YP start", C::Time},
}};

// Stored figure choices are indexed the same way, so their count must match the table's.
static_assert(kFigureCount == settings::kAnalysisFigures);

namespace {

// Every public function checks this first; ClassOf indexes the array unchecked and relies on that.
bool InRange(int figure) {
  return figure >= 0 && figure < kFigureCount;
}

TFigureClass ClassOf(int figure) {
  return kFigures[static_cast<std::size_t>(figure)].figureClass;
}

}  // namespace

QString FigureTitle(int figure) {
  return InRange(figure) ? QString::fromUtf8(kFigures[static_cast<std::size_t>(figure)].title)
                         : QString();
}

// The case numbers follow the order of kFigures one by one; a new figure needs a case here at its
// table index.
double FigureValue(int figure, const TAnalysisRecord& r) {
  switch (figure) {
    case 0:
      return r.ambient;
    case 1:
      return r.delta;
    case 2:
      return r.developmentPct;
    case 3:
      return r.developmentTime;
    case 4:
      return r.drumAverage;
    case 5:
      return r.drumTotal;
    case 6:
      return r.fanAverage;
    case 7:
      return r.fanTotal;
    case 8:
      return r.fcStartTemp;
    case 9:
      return r.fcEndTemp;
    case 10:
      return r.fcStartTime;
    case 11:
      return r.fcEndTime;
    case 12:
      return r.humidity;
    case 13:
      return r.powerAverage;
    case 14:
      return r.powerTotal;
    case 15:
      return r.preheat;
    case 16:
      return r.rating;
    case 17:
      return r.endTemp;
    case 18:
      return r.roastTime;
    case 19:
      return r.rorPreYp;
    case 20:
      return r.rorPreFc;
    case 21:
      return r.rorPostFc;
    case 22:
      return r.rorMax;
    case 23:
      return r.rorMin;
    case 24:
      return r.scStartTemp;
    case 25:
      return r.scEndTemp;
    case 26:
      return r.scStartTime;
    case 27:
      return r.scEndTime;
    case 28:
      return r.turningPointTemp;
    case 29:
      return r.weight;
    case 30:
      return r.weightLossPct;
    case 31:
      return r.ypTemp;
    case 32:
      return r.ypTime;
    default:
      return 0.0;
  }
}

// The rating is handled before the zero test, so a rating of 0 shows as "0" while any other zero
// figure shows as "-".
QString FigureText(int figure, const TAnalysisRecord& record,
                   const settings::TUserSettings& settings, const QLocale& locale) {
  if (!InRange(figure)) return {};
  const double value = FigureValue(figure, record);
  const TFigureClass figureClass = ClassOf(figure);
  if (figureClass == C::Rating) return QString::number(record.rating);
  if (value == 0.0) return QStringLiteral("-");
  switch (figureClass) {
    case C::Temperature:
      return profile::TemperatureOrDash(value, settings.tempUnit, locale);
    case C::Percent:
      return profile::PercentOrDash(value, locale);
    case C::Time:
      // Times are truncated to whole seconds here, e.g. 125.7 shows as 125 seconds.
      return profile::SecondsOrDash(static_cast<int>(value), locale);
    case C::Plain:
      return profile::DecimalOrDash(value, locale);
    case C::Ror:
      return profile::FormatOneDecimal(profile::RorToDisplay(value, settings.tempUnit), locale);
    case C::Weight:
      return profile::WeightOrDash(value, settings.weightUnit, locale);
    case C::Rating:
      break;
  }
  return {};
}

QString FigureNumberText(int figure, const TAnalysisRecord& record,
                         const settings::TUserSettings& settings) {
  if (!InRange(figure)) return {};
  // The C locale always writes "." as the decimal separator, whatever the user's locale.
  const QLocale c = QLocale::c();
  const double value = FigureValue(figure, record);
  const TFigureClass figureClass = ClassOf(figure);
  if (figureClass == C::Rating) return QString::number(record.rating);
  if (value == 0.0) return {};
  switch (figureClass) {
    case C::Temperature:
      return profile::FormatOneDecimal(profile::TemperatureToDisplay(value, settings.tempUnit), c);
    case C::Ror:
      return profile::FormatOneDecimal(profile::RorToDisplay(value, settings.tempUnit), c);
    case C::Time:
      // Truncated like FigureText, e.g. 125.7 gives "125".
      return QString::number(static_cast<int>(value));
    case C::Weight:
      return profile::WeightNumberText(value, settings.weightUnit, c);
    case C::Percent:
    case C::Plain:
    case C::Rating:
      break;
  }
  // Percent and plain figures need no unit conversion and reach this line unchanged.
  return profile::FormatOneDecimal(value, c);
}

QString AverageText(int figure, std::span<const TAnalysisRecord> records,
                    const settings::TUserSettings& settings, const QLocale& locale) {
  if (!InRange(figure)) return {};
  double sum = 0.0;
  int count = 0;
  for (const TAnalysisRecord& record : records) {
    const double value = FigureValue(figure, record);
    // A zero means not recorded, so it is neither summed nor counted: values 200, 0, 210 give 410
    // over 2, an average of 205.
    if (value == 0.0) continue;
    sum += value;
    ++count;
  }
  // A sum of 0 also covers values that cancel, such as rates of rise of +2 and -2.
  if (count == 0 || sum == 0.0) return QStringLiteral("-");
  const double average = sum / count;
  switch (ClassOf(figure)) {
    case C::Time:
      // Whole seconds, halves to the even neighbour.
      return profile::FormatSeconds(static_cast<int>(std::nearbyint(average)), locale);
    case C::Temperature:
      return profile::FormatOneDecimal(profile::TemperatureToDisplay(average, settings.tempUnit),
                                       locale) +
             settings.TemperatureUnitText();
    case C::Ror:
      return profile::FormatOneDecimal(profile::RorToDisplay(average, settings.tempUnit), locale);
    case C::Percent:
      return profile::FormatOneDecimal(average, locale) + u'%';
    case C::Weight:
      return profile::FormatOneDecimal(profile::WeightToDisplay(average, settings.weightUnit),
                                       locale) +
             settings.WeightUnitText();
    case C::Plain:
    case C::Rating:
      break;
  }
  return profile::FormatOneDecimal(average, locale);
}

QString AnalysisCaption(int fullCount, int listedCount, const QString& folder, int displayedCount,
                        int filteredCount) {
  // Trailing slashes are chopped but a lone "/" is kept, so "C:\\roasts\\kenya\\" becomes
  // "C:/roasts/kenya" and the name is "kenya"; for "/" the name is empty.
  QString path = QDir::fromNativeSeparators(folder);
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  const QString folderName = path.mid(path.lastIndexOf(u'/') + 1);
  QString extra;
  // The extra text appears only when fewer records are displayed than were analysed.
  if (displayedCount != fullCount) {
    // With 50 analysed, 40 passing the filters and 35 displayed, removed is 5 and filtered is 10,
    // giving " - 35 displayed [10 filtered, 5 removed]".
    const int removed = filteredCount - displayedCount;
    const int filtered = fullCount - displayedCount - removed;
    // Each part is empty when its count is 0, and the ", " appears only when both counts are
    // present.
    extra = QStringLiteral(" - %1 displayed [%2%3%4]")
                .arg(QString::number(displayedCount),
                     filtered > 0 ? QStringLiteral("%1 filtered").arg(filtered) : QString(),
                     filtered > 0 && removed > 0 ? QStringLiteral(", ") : QString(),
                     removed > 0 ? QStringLiteral("%1 removed").arg(removed) : QString());
  }
  // "selected " is added when the main list holds more rows than were analysed.
  return QStringLiteral("ZivozudEzuz         | %1 profiles %2in %3%4")
      .arg(QString::number(fullCount),
           listedCount > fullCount ? QStringLiteral("selected ") : QString(), folderName, extra);
}

}  // namespace kavrilo::analysis
