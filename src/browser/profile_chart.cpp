/*
 * Loads roast profile documents and turns their series, events and settings into the series,
 * markers, bands and text boxes of a TNiceChart. SetupProfileChart fixes the axes and fonts. Load
 * reads a file and passes the document to LoadDocument, which either starts a new chart from the
 * first roast or adds a compared roast. A compared roast gets a legend group, a palette and a time
 * shift that lines its yellowing or first crack up with the first roast's. m_state holds what the
 * rest of the browser reads back: the current document, event indexes and temperatures, the files,
 * the shifts and the series indexes. AddOtherROR adds the other rate-of-rise variant to a lone
 * profile, and ShowEmpty resets everything to a placeholder chart.
 */
#include "browser/profile_chart.h"

#include <QFileInfo>
#include <cmath>

#include "profile/profile_file.h"
#include "profile/profile_routines.h"
#include "profile/ror_smoothing.h"

namespace kavrilo::browser {

using namespace profile;
using chart::TNiceSeries;

namespace {

const QString kNotAProfile = QString::fromLatin1(kNotAProfileText);
const QString kReadError = QStringLiteral("Error reading file");

// The colours of a roast compared with the first one: shades of one hue, none of them a
// colour of the first roast's curves (navy, red, green), so each curve tells its roast.
struct TRoastColours {
  QColor bean;   // the bean temperature and the second crack
  QColor ror;    // the rate of rise and yellowing
  QColor light;  // drum and exit temperatures, the turning point
  QColor dark;   // the first crack
};

// Five palettes: compared roasts 1 to 5 each get their own, then the palettes repeat.
const TRoastColours kRoastColours[] = {
    {QColor(140, 0, 170), QColor(185, 110, 225), QColor(215, 180, 235), QColor(95, 0, 115)},
    {QColor(225, 110, 0), QColor(245, 170, 80), QColor(250, 210, 160), QColor(150, 70, 0)},
    {QColor(0, 140, 140), QColor(80, 195, 195), QColor(165, 220, 220), QColor(0, 90, 90)},
    {QColor(215, 0, 120), QColor(240, 110, 175), QColor(245, 185, 215), QColor(140, 0, 75)},
    {QColor(110, 120, 0), QColor(165, 175, 60), QColor(210, 215, 150), QColor(70, 80, 0)},
};

// The second roast drawn is roast 1.
const TRoastColours& RoastColours(int roast) {
  constexpr int count = static_cast<int>(std::size(kRoastColours));
  // Roast 0 or less is treated like roast 1, and roast 6 wraps to (6-1) % 5 = 0, the palette of
  // roast 1.
  return kRoastColours[(std::max(roast, 1) - 1) % count];
}

// Names longer than this would widen the legend at the cost of the plot.
constexpr int kShortTitleLength = 24;

double SampleOf(const TqsJSONlist& list, int index) {
  return NumberOf(list.GetChild(index));
}

}  // namespace

QString UnalignedNote(settings::TAlignOn alignOn, const QStringList& names) {
  // Aligning on Yellowing with names {"A", "B"} gives "No yellowing, drawn from charge: A, B". Any
  // alignment other than Yellowing or Charge is named "first crack".
  if (names.isEmpty() || alignOn == settings::TAlignOn::Charge) return {};
  const QString event = alignOn == settings::TAlignOn::Yellowing ? QStringLiteral("yellowing")
                                                                 : QStringLiteral("first crack");
  return QStringLiteral("No %1, drawn from charge: %2")
      .arg(event, names.join(QStringLiteral(", ")));
}

void SetupProfileChart(chart::TNiceChart& chart, const settings::TUserSettings& settings) {
  chart.BeginUpdate();
  chart.SetTitle(QString());
  chart.SetShowMarkers(false);
  chart.SetAxisXMinutes(true);
  chart.SetAxisXScale(60);
  chart.SetAxisXTitle(QStringLiteral("Roast time"));
  chart.SetAxisYRight(true);
  // The rate-of-rise series are added at ten times their display value, to be read against this
  // right axis.
  chart.SetAxisYRightScale(10);
  chart.SetAxisYRightTitle(QStringLiteral("Bean ROR"));
  chart.SetTextBoxFontSize(8);
  chart.SetTextBoxCols(3);
  chart.SetTextBoxColor(QColor(241, 247, 250));
  const bool fahrenheit = settings.tempUnit == TTemperatureUnit::Fahrenheit;
  // The fixed top of the temperature axis: 480 in Fahrenheit, 250 in Celsius.
  chart.SetFixedYAxis(fahrenheit ? 480 : 250);
  chart.SetAxisYTitle(QStringLiteral("Temperature ") + settings.TemperatureUnitText());
  // Room for the curves of a fixed axis with its labels every 50 degrees; a smaller plot
  // gives up the phase bars and setting bands first.
  chart.SetMinimumPlotSize(kMinimumProfilePlot);
  chart.EndUpdate();
}

TProfileChart::TProfileChart(chart::TNiceChart& chart, const settings::TUserSettings& settings,
                             const QLocale& locale)
    : m_chart(chart), m_settings(settings), m_locale(locale) {}

QString TProfileChart::RorButtonCaption() const {
  // The button names the variant that is not shown: with the averaged ROR on screen it offers the
  // full one.
  return m_settings.showAvROR ? QStringLiteral("&Full ROR") : QStringLiteral("A&veraged ROR");
}

QString TProfileChart::Caption(const TqsJSONobject& document) const {
  return ProfileCaption(document, m_settings.weightUnit, m_locale);
}

QString TProfileChart::ShortCaption(const TqsJSONobject& document) const {
  QString name = ReadText(document, key::roastName).trimmed();
  if (name.isEmpty()) name = ReadText(document, key::beanName).trimmed();
  // With neither a roast name nor a bean name, roast number 12 reads "[12]".
  if (name.isEmpty()) return u'[' + QString::number(ReadInt(document, key::roastNumber)) + u']';
  // A 30-character name becomes its first 23 characters plus an ellipsis, 24 in all.
  if (name.size() > kShortTitleLength) name = name.left(kShortTitleLength - 1) + QChar(0x2026);
  return name;
}

QString TProfileChart::Seconds(int seconds) const {
  return FormatSeconds(seconds, m_locale);
}

QString TProfileChart::Temperature(double celsius) const {
  return FormatOneDecimal(TemperatureToDisplay(celsius, m_settings.tempUnit), m_locale) +
         m_settings.TemperatureUnitText();
}

QString TProfileChart::Ror(double celsiusPerMinute) const {
  return FormatOneDecimal(RorToDisplay(celsiusPerMinute, m_settings.tempUnit), m_locale) +
         m_settings.TemperatureUnitText() + QStringLiteral("/min.");
}

std::optional<TChartMessage> TProfileChart::Load(const QString& path, bool append,
                                                 bool fromSelection) {
  TLoadedProfile loaded = LoadProfile(path);
  if (!loaded.Ok()) {
    // What kept the file from being read is said below the usual text.
    const QString text =
        loaded.NotAProfile() ? kNotAProfile : kNotAProfile + u'\n' + loaded.message;
    return TChartMessage{text, kReadError, TChartMessage::Icon::Error};
  }
  return LoadDocument(std::move(loaded.document), path, append, fromSelection);
}

std::optional<TChartMessage> TProfileChart::LoadDocument(std::unique_ptr<TqsJSONobject> document,
                                                         const QString& path, bool append,
                                                         bool fromSelection) {
  // A missing document or a sample rate of zero or less is rejected before m_state changes, so the
  // rate used as a divisor below is always positive.
  if (!document || ReadInt(*document, key::sampleRate) <= 0)
    return TChartMessage{kNotAProfile, kReadError, TChartMessage::Icon::Error};
  // Even when appending, m_state.document becomes the newest roast's document. m_ror, m_bean and
  // m_rorCurve likewise hold only the newest roast's series.
  m_state.document = std::move(document);
  const TqsJSONobject& doc = *m_state.document;
  m_state.sampleRate = ReadInt(doc, key::sampleRate);
  m_state.totalRoastTime = ReadInt(doc, key::totalRoastTime);
  m_state.roastEndIndex = ReadInt(doc, key::roastEndIndex);
  const int rate = m_state.sampleRate;

  if (append) {
    // Appending keeps the title, note, gap notice, files and shifts of the chart as it is, and
    // only counts one more roast.
    ++m_state.chartProfileCount;
  } else {
    m_state.otherRorShown = false;
    m_state.currentFile = path;
    // From a selection, the chart is neither cleared here nor wrapped in BeginUpdate/EndUpdate.
    if (!fromSelection) m_chart.Clear();
    m_state.chartProfileCount = 1;
    m_state.firstRorSeries = -1;
    m_state.firstBeanSeries = -1;
    // The gap notice and the note describe the first roast only.
    m_state.missingSamples = MissingSamples(doc);
    m_summary.notice = MakeGapNotice(m_state.missingSamples, rate, m_state.totalRoastTime,
                                     m_state.roastEndIndex, m_settings.ignoreDataSecs, m_locale);
    QString note;
    // Under five missing samples, the note counts the samples that were added instead: 30 added at
    // rate 2 reads "30 samples/" followed by 15 seconds. From five upward it counts the missing
    // ones: 40 at rate 2 gives 20 seconds.
    if (m_state.missingSamples < 5) {
      const int added = ReadInt(doc, key::virtualSamples);
      if (added >= 1)
        note = QStringLiteral("%1 samples/%2 added").arg(added).arg(Seconds(added / rate));
    } else {
      note = QStringLiteral("%1 samples/%2 missing")
                 .arg(m_state.missingSamples)
                 .arg(Seconds(m_state.missingSamples / rate));
    }
    // Kept apart so that later appends can add the unaligned note to it without repeating it.
    m_baseNote = note;
    m_unaligned.clear();
    // Must be cleared before AlignShift, which treats an empty chartFiles as the first roast.
    m_firstAlignSeconds.reset();
    m_state.chartFiles.clear();
    m_state.shifts.clear();
    m_chart.SetNote(note);
  }

  // The rate of rise and the bean temperature are scanned several times: decode them once.
  m_ror = SeriesValues(doc, key::beanDerivative);
  m_bean = SeriesValues(doc, key::beanTemperature);
  // Slot 0 is the turning point, found in the rate of rise. Slots 1 to 5 are read from the
  // document's event keys.
  m_state.eventIndexes[evTurningPoint] = TurningPointIndex(m_ror, m_state.roastEndIndex, rate);
  for (int k = 0; k < 5; ++k)
    m_state.eventIndexes[static_cast<std::size_t>(k + 1)] =
        ReadInt(doc, kEventKeys[static_cast<std::size_t>(k)]);
  // Zeroed here and filled when the bean series is added, which happens before AddMarkers reads
  // them.
  m_state.eventTemperatures.fill(0.0);
  // With smoothing on, the curve is derived from the bean temperature. Otherwise it is the
  // recorded derivative.
  m_rorCurve = m_settings.rorSmoothing > 0
                   ? SmoothedRor(m_bean, m_state.roastEndIndex, rate, m_settings.rorSmoothing)
                   : m_ror;
  // Needs the event indexes read above. It must also run before this path is appended, since
  // AlignShift uses an empty chartFiles to spot the first roast.
  const double shift = AlignShift(doc);
  m_state.chartFiles << path;
  m_state.shifts.push_back(shift);

  if (!append) {
    QString title = Caption(doc);
    if (IsPlaybackFileName(QFileInfo(path).fileName()))
      title += QStringLiteral(" [Playback profile]");
    m_chart.SetTitle(title);
  } else {
    m_chart.SetTitle(m_chart.Title() + QStringLiteral("  +  ") + Caption(doc));
  }

  if (!fromSelection) m_chart.BeginUpdate();
  // Every roast's curves are in the legend, each roast in a group of its own.
  const bool inLegend = true;
  // The first roast is 0; appending when the count has reached 3 makes it roast 2.
  const int roast = append ? m_state.chartProfileCount - 1 : 0;
  if (append) {
    // The first roast's group is titled only once a second roast arrives.
    m_chart.SetLegendGroupTitle(0, m_firstShortTitle);
    m_chart.SetLegendGroupTitle(roast, ShortCaption(doc));
  } else {
    m_firstShortTitle = ShortCaption(doc);
  }
  const int yellowing = m_state.eventIndexes[evYellowing];
  const int firstCrack = m_state.eventIndexes[evFirstCrackStart];
  const int roastSeries = m_chart.SeriesCount();
  // The phase bar appears only when first crack is recorded after yellowing. A yellowing of 0 also
  // passes this test.
  if (firstCrack > 0 && firstCrack > yellowing) AddPhaseBar();

  const int rorSeries = m_chart.SeriesCount();
  if (m_settings.showAvROR && m_settings.rorSmoothing > 0)
    AddSmoothedRor(inLegend, chart::skLine);
  else if (m_settings.showAvROR)
    AddAveragedRor(inLegend, chart::skSmooth);
  else
    AddFullRor(inLegend, chart::skLine);
  // Recorded only for the first roast, and only when a rate-of-rise series was actually added;
  // with no ROR data it stays -1.
  if (!append && m_chart.SeriesCount() > rorSeries) m_state.firstRorSeries = rorSeries;

  const int beanSeries = m_chart.SeriesCount();
  // Passing true makes this call fill eventTemperatures from the bean series.
  AddTemperatureSeries(doc, key::beanTemperature, QStringLiteral("Bean temp"), inLegend, true);
  if (!append && m_chart.SeriesCount() > beanSeries) m_state.firstBeanSeries = beanSeries;
  const int otherSeries = m_chart.SeriesCount();
  if (m_settings.showDrumTemp)
    AddTemperatureSeries(doc, key::drumTemperature, QStringLiteral("Drum"), inLegend, false);
  AddTemperatureSeries(doc, key::exitTemperature, QStringLiteral("Exit temp"), inLegend, false);
  // Most roasters record no exit temperature (all zeros): a legend entry of a curve that is
  // not drawn would only hide which curve is which.
  for (int i = beanSeries; i < m_chart.SeriesCount(); ++i)
    if (m_chart.Series(i).Count() == 0) m_chart.Series(i).SetInLegend(false);
  // The series from rorSeries on are coloured as ROR, bean or light. The phase bar, added before
  // rorSeries, keeps its own colour.
  if (append) ColourRoast(roast, rorSeries, beanSeries, otherSeries);

  // The settings of one roast fill three bands at the bottom; those of every roast would take
  // the curves' height. The others' settings are in their list of actions.
  if (!append) AddSettingBands(doc);

  // Every series of this roast moves by the same shift. The first roast's shift is always 0, so
  // its setting bands stay at charge.
  for (int i = roastSeries; i < m_chart.SeriesCount(); ++i) m_chart.Series(i).SetShift(shift);
  AddMarkers(roast, shift);
  // Alone, a roast is not lined up with anything.
  if (m_settings.alignOn != settings::TAlignOn::Charge && m_state.chartProfileCount >= 2) {
    const QString unaligned = UnalignedNote(m_settings.alignOn, m_unaligned);
    // Three spaces separate the two notes only when both exist.
    m_chart.SetNote(m_baseNote.isEmpty() || unaligned.isEmpty()
                        ? m_baseNote + unaligned
                        : m_baseNote + QStringLiteral("   ") + unaligned);
  }

  if (!append) {
    // Saved because MakeProfileSummary replaces the whole summary, including the notice computed
    // earlier.
    const TGapNotice notice = m_summary.notice;
    m_summary = MakeProfileSummary(doc, m_settings, m_locale);
    m_summary.notice = notice;
    // Only the first roast's summary lines become text boxes.
    for (const QString& line : m_summary.lines) m_chart.AddText(line);
  }
  m_state.addProfileEnabled = true;
  if (!fromSelection) m_chart.EndUpdate();
  return std::nullopt;
}

void TProfileChart::AddSettingBands(const TqsJSONobject& doc) {
  if (HasActions(doc)) {
    AddBandFromActions(doc, 2, QStringLiteral("Drum speed"), true);
    AddBandFromActions(doc, 1, QStringLiteral("Fan"), true);
    AddBandFromActions(doc, 0, QStringLiteral("Power"), true);
  } else {
    AddBandFromList(doc, key::drumSpeedSetting, QStringLiteral("Drum speed"), true);
    AddBandFromList(doc, key::blowerSetting, QStringLiteral("Fan"), true);
    AddBandFromList(doc, key::inductionPowerSetting, QStringLiteral("Power"), true);
  }
}

void TProfileChart::AddTemperatureSeries(const TqsJSONobject& doc, std::string_view key,
                                         const QString& title, bool inLegend, bool storeEvents) {
  // The bean temperature was decoded for the events; the others are read one sample per
  // second straight from the document.
  const TqsJSONlist* list = storeEvents ? nullptr : Series(doc, key);
  // The bean series comes from m_bean. Other series come from the document list, and a missing
  // list counts as length 0, so no series is added for it.
  const int length = storeEvents ? static_cast<int>(m_bean.size()) : (list ? list->GetCount() : 0);
  if (length == 0) return;
  auto sample = [&](int i) {
    return storeEvents ? m_bean[static_cast<std::size_t>(i)] : SampleOf(*list, i);
  };
  const int rate = m_state.sampleRate;
  const auto unit = m_settings.tempUnit;
  TNiceSeries& series = m_chart.AddSeries(chart::skLine, inLegend);
  series.SetTitle(title);
  // One point per second up to the roast end: at rate 2 with an end index of 1200, i runs 0, 2, …,
  // 1198 and x runs 0 to 599.
  const int n = std::min(length, m_state.roastEndIndex);
  series.Reserve(n / rate + 1);
  // The floor is 0 °C in the display unit, and samples at or below it are dropped. An exit
  // temperature of all zeros therefore leaves an empty series, which the loop in LoadDocument
  // keeps out of the legend.
  const double floor = TemperatureToDisplay(0.0, unit);
  for (int i = 0; i < n; i += rate) {
    const double v = TemperatureToDisplay(sample(i), unit);
    if (v > floor) series.AddXY(0, QString(), QString(), v, i / rate);
  }
  if (storeEvents)
    for (std::size_t k = 0; k < kChartEventCount; ++k) {
      // A negative index wraps to a large unsigned value, fails the bound check, and yields 0.0.
      const auto index = static_cast<std::size_t>(m_state.eventIndexes[k]);
      m_state.eventTemperatures[k] = index < m_bean.size() ? m_bean[index] : 0.0;
    }
}

void TProfileChart::AddFullRor(bool inLegend, int kind) {
  if (m_ror.empty()) return;
  const int rate = m_state.sampleRate;
  TNiceSeries& series = m_chart.AddSeries(kind, inLegend);
  series.SetTitle(QStringLiteral("ROR full"));
  const int n = std::min(static_cast<int>(m_ror.size()), m_state.roastEndIndex);
  series.Reserve(n / rate + 1);
  for (int i = 0; i < n; i += rate) {
    const double v = RorToDisplay(m_ror[static_cast<std::size_t>(i)], m_settings.tempUnit);
    // Only positive rates are drawn, at ten times their value for the right axis.
    if (v > 0) series.AddXY(0, QString(), QString(), 10 * v, i / rate);
  }
}

void TProfileChart::AddAveragedRor(bool inLegend, int kind) {
  if (m_ror.empty()) return;
  const int rate = m_state.sampleRate;
  const auto unit = m_settings.tempUnit;
  TNiceSeries& series = m_chart.AddSeries(kind, inLegend);
  series.SetTitle(QStringLiteral("ROR av."));
  const int n = std::min(static_cast<int>(m_ror.size()), m_state.roastEndIndex);
  // A window of 15 seconds of samples: 30 samples at rate 2.
  const int window = 15 * rate;
  double sum = 0;
  bool started = false;
  // The first eight samples are never summed.
  int i = 8;
  for (; i < n; ++i) {
    sum += m_ror[static_cast<std::size_t>(i)];
    // Samples add up until i reaches a multiple of the window. The window's mean is then drawn at
    // its centre, (i - window/2)/rate.
    if (i % window != 0) continue;
    if (sum > 0) {
      if (!started) {
        // The first window with a positive sum also gets a zero point at its start. Its sum is
        // raised to at least 150, so with a window of 30 its average is at least 5.
        series.AddXY(0, QString(), QString(), 0, (i - window) / rate);
        started = true;
        if (sum < 150) sum = 150;
      }
      series.AddXY(0, QString(), QString(), 10 * RorToDisplay(sum / window, unit),
                   (i - window / 2) / rate);
    }
    // The sum restarts at every window boundary, whether or not a point was drawn.
    sum = 0;
  }
  // Samples after the last boundary make one more point: n = 1205 with a window of 30 leaves 5,
  // averaged and drawn at (1205 - 2)/2 = 601.
  const int end = n > 8 ? n : m_state.roastEndIndex;
  const int rest = end % window;
  if (rest > 0)
    series.AddXY(0, QString(), QString(), 10 * RorToDisplay(sum / rest, unit),
                 (end - rest / 2) / rate);
}

double TProfileChart::AlignShift(const TqsJSONobject& doc) {
  // Aligning on charge moves nothing.
  if (m_settings.alignOn == settings::TAlignOn::Charge) return 0.0;
  const int index =
      m_state.eventIndexes[m_settings.alignOn == settings::TAlignOn::Yellowing ? evYellowing
                                                                               : evFirstCrackStart];
  const bool first = m_state.chartFiles.isEmpty();
  if (index <= 0) {
    // Without the event the roast stays at its charge, and the note names it.
    m_unaligned << ShortCaption(doc);
    // When the first roast lacks the event, no reference is kept, and later roasts get a shift of
    // 0.
    if (first) m_firstAlignSeconds.reset();
    return 0.0;
  }
  const int seconds = index / m_state.sampleRate;
  if (first) {
    m_firstAlignSeconds = seconds;
    return 0.0;
  }
  // First roast's yellowing at 300 s, this roast's at 270 s: the shift is 30, so this roast is
  // drawn 30 s later and the two yellowings meet.
  return m_firstAlignSeconds ? *m_firstAlignSeconds - seconds : 0.0;
}

void TProfileChart::AddSmoothedRor(bool inLegend, int kind) {
  if (m_rorCurve.empty()) return;
  const int rate = m_state.sampleRate;
  TNiceSeries& series = m_chart.AddSeries(kind, inLegend);
  series.SetTitle(QStringLiteral("ROR av."));
  // Drawn over the whole smoothed curve, with no cap at roastEndIndex here.
  const int n = static_cast<int>(m_rorCurve.size());
  series.Reserve(n / rate + 1);
  for (int i = 0; i < n; i += rate) {
    const double v = RorToDisplay(m_rorCurve[static_cast<std::size_t>(i)], m_settings.tempUnit);
    if (v > 0) series.AddXY(0, QString(), QString(), 10 * v, i / rate);
  }
}

void TProfileChart::AddBandFromList(const TqsJSONobject& doc, std::string_view key,
                                    const QString& title, bool inLegend) {
  const TqsJSONlist* list = Series(doc, key);
  if (!list || list->GetCount() == 0) return;
  const int rate = m_state.sampleRate;
  // With ignoreSettingsOf 3 at rate 2 the limit is 5, so only runs longer than 5 samples leave a
  // point.
  const int limit = m_settings.ignoreSettingsOf * rate - 1;
  const int n = std::min(list->GetCount(), m_state.roastEndIndex);
  if (n <= 0) return;
  TNiceSeries& series = m_chart.AddSeries(chart::skBand, inLegend);
  series.SetTitle(title);
  int run = 0;
  std::optional<int> current;
  for (int i = 0; i < n; ++i) {
    ++run;
    const int v = TruncToInt(SampleOf(*list, i));
    if (!current) current = v;
    if (v != *current) {
      // A run long enough ends in a point carrying its value at the second the value changes.
      // Shorter runs leave no point.
      if (run > limit) series.AddXY(0, QString(), QString(), *current, i / rate);
      run = 0;
      current = v;
    }
  }
  // The last run always ends at the roast end. current is set, because n > 0 guarantees at least
  // one sample was read.
  series.AddXY(0, QString(), QString(), *current, n / rate);
}

void TProfileChart::AddBandFromActions(const TqsJSONobject& doc, int ctrlType, const QString& title,
                                       bool inLegend) {
  const TqsJSONlist* list = ActionTimeList(doc);
  if (!list) return;
  const int rate = m_state.sampleRate;
  const int limit = m_settings.ignoreSettingsOf * rate - 1;
  TNiceSeries& series = m_chart.AddSeries(chart::skBand, inLegend);
  series.SetTitle(title);
  int previousIndex = -1;
  int previousValue = 0;
  for (int e = 0; e < list->GetCount(); ++e) {
    const TAction action = ActionAt(*list, e);
    // AddSettingBands passes 0 for power, 1 for fan and 2 for drum speed.
    if (action.ctrlType != ctrlType) continue;
    // The first action of a type adds nothing. Each later one ends the previous value at its own
    // index, if that value held for longer than the limit.
    if (previousIndex > -1 && action.index - previousIndex > limit)
      series.AddXY(0, QString(), QString(), previousValue, action.index / rate);
    previousValue = TruncToInt(action.value);
    previousIndex = action.index;
  }
  // The last value runs on to the roast end, or at 0 when the type has no action.
  series.AddXY(0, QString(), QString(), previousValue, m_state.roastEndIndex / rate);
}

void TProfileChart::AddPhaseBar() {
  const int rate = m_state.sampleRate;
  const int n = m_state.roastEndIndex;
  const int yellowing = m_state.eventIndexes[evYellowing];
  const int firstCrack = m_state.eventIndexes[evFirstCrackStart];
  // The first phase's mean rate of rise is taken from the curve's peak, not from charge.
  int peak = SeriesArgMax(m_rorCurve, n);
  TNiceSeries& bar = m_chart.AddSeries(chart::skPhaseBar, false);
  bar.SetTitle(QStringLiteral("Phases"));
  // Each call adds one phase: the x of its end, its length with its share of the roast, and the
  // mean rate of rise over from..to.
  auto add = [&](int end, int samples, int from, int to) {
    // A roast without an end index has no share to show rather than a division by zero.
    const double share = n > 0 ? samples * 100.0 / n : 0.0;
    const QString text1 =
        Seconds(samples / rate) + QStringLiteral(" / ") + FormatOneDecimal(share, m_locale) + u'%';
    const QString text2 = Ror(SeriesMean(m_rorCurve, n, from, to));
    bar.AddXY(0, text1, text2, 0, end / rate);
  };
  int phaseStart = 0;
  // With yellowing at 480, first crack at 900 and the end at 1200, the shares are 40, 35 and 25
  // percent. Without yellowing there are two phases: charge to first crack, and first crack to the
  // end.
  if (yellowing >= 1) {
    add(yellowing, yellowing, peak, yellowing);
    peak = yellowing;
    phaseStart = yellowing;
  }
  add(firstCrack, firstCrack - phaseStart, peak, firstCrack);
  add(n, n - firstCrack, firstCrack, n);
}

void TProfileChart::ColourRoast(int roast, int rorSeries, int beanSeries, int otherSeries) {
  const TRoastColours& colours = RoastColours(roast);
  for (int i = rorSeries; i < m_chart.SeriesCount(); ++i) {
    TNiceSeries& series = m_chart.Series(i);
    series.SetLegendGroup(roast);
    // Series before beanSeries are ROR, those before otherSeries are the bean temperature, and the
    // rest are drum and exit.
    series.SetColor(i < beanSeries ? colours.ror : i < otherSeries ? colours.bean : colours.light);
  }
}

void TProfileChart::AddMarkers(int roast, double shift) {
  struct TMarkerRule {
    TChartEvent event;
    const char* name;
    QColor color;
    QColor TRoastColours::*compared;  // the shade for a roast compared with the first
    bool isEnd;
  };
  static const TMarkerRule kRules[] = {
      {evTurningPoint, "TP", QColor(128, 128, 128), &TRoastColours::light, false},
      {evYellowing, "Yellowing", QColor(225, 215, 4), &TRoastColours::ror, false},
      {evFirstCrackStart, "FC start", QColor(153, 0, 0), &TRoastColours::dark, false},
      {evFirstCrackEnd, "FC end", QColor(204, 0, 0), &TRoastColours::dark, true},
      {evSecondCrackStart, "SC start", QColor(0, 0, 153), &TRoastColours::bean, false},
      {evSecondCrackEnd, "SC end", QColor(0, 0, 102), &TRoastColours::bean, true},
  };
  const int rate = m_state.sampleRate;
  for (const TMarkerRule& rule : kRules) {
    const int index = m_state.eventIndexes[rule.event];
    // The end markers also need showCrackEnds. All other markers need only an index above 0.
    if (rule.isEnd ? (!m_settings.showCrackEnds || index < 1) : index <= 0) continue;
    const double celsius = m_state.eventTemperatures[rule.event];
    // The first roast keeps the fixed colours. A compared roast takes the shade its rule names
    // from that roast's palette.
    const QColor color = roast > 0 ? RoastColours(roast).*rule.compared : rule.color;
    // The x position adds the roast's shift, so markers line up with the shifted curves.
    m_chart.AddMarker(10, 2, Temperature(celsius), Seconds(index / rate),
                      QString::fromLatin1(rule.name), color,
                      TemperatureToDisplay(celsius, m_settings.tempUnit), index / rate + shift);
  }
}

std::optional<TChartMessage> TProfileChart::AddOtherROR() {
  // other names the variant not yet on the chart.
  const QString other = m_settings.showAvROR ? QStringLiteral("Full") : QStringLiteral("Averaged");
  const QString caption = other + QStringLiteral(" ROR");
  // The checks run in this order: already shown, then no profile, then several profiles.
  if (m_state.otherRorShown)
    return TChartMessage{other + QStringLiteral(" ROR is already loaded."), caption,
                         TChartMessage::Icon::Information};
  if (m_state.chartProfileCount == 0 || !m_state.document)
    return TChartMessage{QStringLiteral("Please select a roasting profile first."), caption,
                         TChartMessage::Icon::Warning};
  if (m_state.chartProfileCount >= 2)
    return TChartMessage{
        QStringLiteral("Several profiles selected. You must select one profile only."), caption,
        TChartMessage::Icon::Warning};
  m_chart.BeginUpdate();
  m_state.otherRorShown = true;
  // When the averaged ROR is shown, the full one is added. Otherwise the averaged one is added,
  // taken from the smoothed curve when smoothing is on.
  if (m_settings.showAvROR)
    AddFullRor(true, chart::skLine);
  else if (m_settings.rorSmoothing > 0)
    AddSmoothedRor(true, chart::skThickLine);
  else
    AddAveragedRor(true, chart::skThickLine);
  m_chart.EndUpdate();
  return std::nullopt;
}

void TProfileChart::ShowEmpty() {
  m_state.currentFile.clear();
  m_summary = TProfileSummary();
  m_chart.Clear();
  m_chart.BeginUpdate();
  m_chart.SetTitle(QStringLiteral("Roasting profile"));
  m_chart.SetNote(QString());
  m_state.addProfileEnabled = false;
  TNiceSeries& series = m_chart.AddSeries(chart::skLine, true);
  series.SetTitle(QStringLiteral("No profile"));
  // A flat line at 1 from 0 to 900 seconds carries the "No profile" legend entry.
  series.AddXY(0, QString(), QString(), 1, 0);
  series.AddXY(0, QString(), QString(), 1, 900);
  // With a count of 0, AddOtherROR answers with its "select a profile" warning.
  m_state.chartProfileCount = 0;
  m_state.chartFiles.clear();
  m_state.shifts.clear();
  m_state.firstRorSeries = -1;
  m_state.firstBeanSeries = -1;
  m_chart.EndUpdate();
}

}  // namespace kavrilo::browser
