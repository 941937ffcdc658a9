// Turns roast profiles into the main chart: temperature and rate-of-rise curves, setting
// bands, the phase bar and event markers, the title and the corner note. Up to three list
// rows and any profiles added by hand are drawn on top of each other. The state the main
// window keeps about its chart lives here, so the window only shows what this returns.
#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "browser/profile_summary.h"
#include "chart/nice_chart.h"
#include "profile/profile.h"
#include "profile/user_message.h"
#include "settings/user_settings.h"

namespace kavrilo::browser {

// A message box the window shows: text, caption and icon.
using TChartMessage = profile::TUserMessage;

// The six events, in marker order: turning point, yellowing, crack starts and ends.
enum TChartEvent {
  evTurningPoint,
  evYellowing,
  evFirstCrackStart,
  evFirstCrackEnd,
  evSecondCrackStart,
  evSecondCrackEnd,
  kChartEventCount
};

struct TProfileChartState {
  std::unique_ptr<profile::TqsJSONobject> document;  // the profile read last
  QString currentFile;  // the profile drawn first; empty for "No profile"
  int sampleRate = 0;
  int totalRoastTime = 0;
  int roastEndIndex = 0;
  int missingSamples = 0;  // of the profile drawn first
  std::array<int, kChartEventCount> eventIndexes{};
  std::array<double, kChartEventCount> eventTemperatures{};  // degrees Celsius
  int chartProfileCount = 0;
  bool otherRorShown = false;
  bool addProfileEnabled = false;
  // Indexes into the chart's series of the first profile's ROR and bean curves (-1: none).
  int firstRorSeries = -1;
  int firstBeanSeries = -1;
  // Every profile drawn, in order, so that the same chart can be drawn again.
  QStringList chartFiles;
  // Seconds each drawn profile is shifted to line up with the first (0: at charge).
  std::vector<double> shifts;
};

// The note's words for profiles that lack the event they would be lined up on.
QString UnalignedNote(settings::TAlignOn alignOn, const QStringList& names);

// The least plot of the main chart for readable curves.
inline constexpr QSize kMinimumProfilePlot{300, 200};

// The chart defaults of the main window: minutes on the X axis, the ROR axis on the right,
// the fixed temperature axis of the unit, the summary box.
void SetupProfileChart(chart::TNiceChart& chart, const settings::TUserSettings& settings);

class TProfileChart {
 public:
  TProfileChart(chart::TNiceChart& chart, const settings::TUserSettings& settings,
                const QLocale& locale = QLocale());

  void SetSettings(const settings::TUserSettings& settings) { m_settings = settings; }
  const settings::TUserSettings& Settings() const { return m_settings; }

  // Reads the file and draws it: a new chart, or appended to the one shown. fromSelection:
  // the caller cleared the chart and suspended its redrawing already. A message comes back
  // when the file is not a profile; the chart then keeps what it showed.
  std::optional<TChartMessage> Load(const QString& path, bool append, bool fromSelection);
  // The same for a document already read.
  std::optional<TChartMessage> LoadDocument(std::unique_ptr<profile::TqsJSONobject> document,
                                            const QString& path, bool append, bool fromSelection);
  // The "No profile" chart.
  void ShowEmpty();
  // Adds the ROR the settings do not show (full or averaged) for the one profile drawn.
  std::optional<TChartMessage> AddOtherROR();

  const TProfileChartState& State() const { return m_state; }
  // The comment panel and data-gap notice of the profile drawn first.
  const TProfileSummary& Summary() const { return m_summary; }
  QString RorButtonCaption() const;

  // Caption(document): name, weight, date and time, running number.
  QString Caption(const profile::TqsJSONobject& document) const;
  // The heading of a roast's legend group: its name, shortened, or else its running number.
  QString ShortCaption(const profile::TqsJSONobject& document) const;

 private:
  void AddTemperatureSeries(const profile::TqsJSONobject& doc, std::string_view key,
                            const QString& title, bool inLegend, bool storeEvents);
  void AddFullRor(bool inLegend, int kind);
  void AddAveragedRor(bool inLegend, int kind);
  void AddSmoothedRor(bool inLegend, int kind);
  // The seconds the profile read last is moved to line up with the first one.
  double AlignShift(const profile::TqsJSONobject& doc);
  void AddSettingBands(const profile::TqsJSONobject& doc);
  void AddBandFromList(const profile::TqsJSONobject& doc, std::string_view key,
                       const QString& title, bool inLegend);
  void AddBandFromActions(const profile::TqsJSONobject& doc, int ctrlType, const QString& title,
                          bool inLegend);
  void AddPhaseBar();
  // Roast 0 is the first one drawn; the others get colours of their own.
  void AddMarkers(int roast, double shift);
  // The curves of a compared roast from rorSeries on: its legend group and shades.
  void ColourRoast(int roast, int rorSeries, int beanSeries, int otherSeries);
  QString Seconds(int seconds) const;
  QString Temperature(double celsius) const;
  QString Ror(double celsiusPerMinute) const;

  chart::TNiceChart& m_chart;
  settings::TUserSettings m_settings;
  QLocale m_locale;
  TProfileChartState m_state;
  TProfileSummary m_summary;
  QString m_firstShortTitle;  // the legend heading of the first roast, once others join it
  // The rate of rise and bean temperature of the document read last, decoded once.
  std::vector<double> m_ror;
  std::vector<double> m_bean;
  // The rate of rise the phase bar and the averaged curve use: as recorded or smoothed.
  std::vector<double> m_rorCurve;
  // The first profile's note, and its time of the event compared roasts are lined up on.
  QString m_baseNote;
  std::optional<int> m_firstAlignSeconds;
  QStringList m_unaligned;
};

}  // namespace kavrilo::browser
