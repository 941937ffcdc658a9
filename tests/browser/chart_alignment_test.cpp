// Compared roasts lined up on an event of the first one, the smoothed rate of rise in the
// chart and its phase bar, and the readout of a zoomed chart.
#include <gtest/gtest.h>

#include "browser/chart_readout.h"
#include "browser/profile_chart.h"
#include "profile/json.h"
#include "series_text.h"

namespace kavrilo::browser {
namespace {

using settings::TAlignOn;
using settings::TUserSettings;

const QLocale kC(QLocale::C);

// Ten minutes at 2 samples per second; the bean temperature rises by a twelfth of a degree a
// sample (10 °C a minute), the recorded rate of rise says 4 °C a minute. An event index of 0
// means the roast lacks it.
std::string Roast(const char* name, int yellowing, int firstCrack) {
  return std::string("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":1200,") +
         "\"roastName\":\"" + name + "\",\"weightGreen\":350,\"roastNumber\":1," +
         "\"beanTemperature\":" + SeriesText(1200, [](int i) { return 100 + i / 12.0; }) +
         ",\"beanDerivative\":" + SeriesText(1200, [](int) { return 4.0; }) +
         ",\"indexYellowingStart\":" + std::to_string(yellowing) +
         ",\"indexFirstCrackStart\":" + std::to_string(firstCrack) + "}";
}

std::unique_ptr<profile::TqsJSONobject> Doc(const std::string& text) {
  json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject);
  return std::unique_ptr<profile::TqsJSONobject>(
      static_cast<profile::TqsJSONobject*>(value.release()));
}

// Yellowing and first crack in seconds: A 200/450, B 180/400, C none/500, D 220/none.
const std::string kA = Roast("A", 400, 900);
const std::string kB = Roast("B", 360, 800);
const std::string kC_ = Roast("C", 0, 1000);
const std::string kD = Roast("D", 440, 0);

struct AlignCase {
  const char* name;
  TAlignOn alignOn;
  std::vector<std::string> roasts;
  std::vector<double> shifts;  // seconds, per roast in drawing order
  QString note;
};

class ChartAlignment : public ::testing::TestWithParam<AlignCase> {
 protected:
  ChartAlignment() : m_composer(m_chart, TUserSettings(), kC) {
    SetupProfileChart(m_chart, TUserSettings());
    m_chart.SetClientSize(QSize(1000, 700));
  }
  chart::TNiceChart m_chart;
  TProfileChart m_composer;
};

TEST_P(ChartAlignment, ComparedRoastsMoveWithTheirCurvesMarkersAndPhases) {
  const AlignCase& c = GetParam();
  TUserSettings s;
  s.alignOn = c.alignOn;
  m_composer.SetSettings(s);
  for (std::size_t i = 0; i < c.roasts.size(); ++i)
    ASSERT_FALSE(m_composer.LoadDocument(Doc(c.roasts[i]), QStringLiteral("/p/r%1.json").arg(i),
                                         i > 0, false));
  EXPECT_EQ(m_composer.State().shifts, c.shifts);
  EXPECT_EQ(m_chart.Note(), c.note);

  // Every curve and phase bar of a roast moves by its shift: the roast's k-th bean curve,
  // ROR curve and phase bar.
  std::vector<double> beanShifts, rorShifts, phaseShifts;
  for (int i = 0; i < m_chart.SeriesCount(); ++i) {
    const chart::TNiceSeries& series = m_chart.Series(i);
    if (series.Title() == QLatin1String("Bean temp")) beanShifts.push_back(series.Shift());
    if (series.Title() == QLatin1String("ROR av.")) rorShifts.push_back(series.Shift());
    if (series.Title() == QLatin1String("Phases")) phaseShifts.push_back(series.Shift());
    // The settings bands are the first roast's, which never moves.
    if (series.Kind() == chart::skBand) EXPECT_EQ(series.Shift(), 0);
  }
  EXPECT_EQ(beanShifts, c.shifts);
  EXPECT_EQ(rorShifts, c.shifts);
  std::vector<double> withPhases;
  for (std::size_t i = 0; i < c.roasts.size(); ++i)
    if (c.roasts[i] != kD) withPhases.push_back(c.shifts[i]);  // D has no first crack
  EXPECT_EQ(phaseShifts, withPhases);

  // The turning point markers (one per roast, at 15 s of its own time) move too, and keep
  // each roast's own time in their text.
  std::vector<double> turningPoints;
  for (const chart::TEventMarker& m : m_chart.Markers())
    if (m.name == QLatin1String("TP")) {
      turningPoints.push_back(m.X);
      EXPECT_EQ(m.text1, QStringLiteral("0:15"));
    }
  ASSERT_EQ(turningPoints.size(), c.shifts.size());
  for (std::size_t i = 0; i < c.shifts.size(); ++i)
    EXPECT_EQ(turningPoints[i], 15 + c.shifts[i]) << "roast " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Events, ChartAlignment,
    ::testing::Values(
        AlignCase{"Charge", TAlignOn::Charge, {kA, kB, kC_, kD}, {0, 0, 0, 0}, QString()},
        AlignCase{"Yellowing",
                  TAlignOn::Yellowing,
                  {kA, kB, kC_, kD},
                  {0, 20, 0, -20},
                  QStringLiteral("No yellowing, drawn from charge: C")},
        AlignCase{"FirstCrack",
                  TAlignOn::FirstCrack,
                  {kA, kB, kC_, kD},
                  {0, 50, -50, 0},
                  QStringLiteral("No first crack, drawn from charge: D")},
        // Without the event in the first roast nothing can be lined up with it.
        AlignCase{"FirstRoastLacksIt",
                  TAlignOn::FirstCrack,
                  {kD, kA, kB},
                  {0, 0, 0},
                  QStringLiteral("No first crack, drawn from charge: D")},
        AlignCase{"OneRoastAlone", TAlignOn::FirstCrack, {kD}, {0}, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartAlignmentMarkers, FirstCracksMeetAndKeepTheirOwnTimes) {
  chart::TNiceChart chart;
  TUserSettings s;
  s.alignOn = TAlignOn::FirstCrack;
  SetupProfileChart(chart, s);
  TProfileChart composer(chart, s, kC);
  for (const std::string* roast : {&kA, &kB, &kC_})
    ASSERT_FALSE(
        composer.LoadDocument(Doc(*roast), QStringLiteral("/p/x.json"), roast != &kA, false));
  QStringList texts;
  for (const chart::TEventMarker& m : chart.Markers())
    if (m.name == QLatin1String("FC start")) {
      EXPECT_EQ(m.X, 450);
      texts << m.text1;
    }
  EXPECT_EQ(texts, QStringList({"7:30", "6:40", "8:20"}));

  // The three markers share one spot; their texts are stacked so that each stays readable.
  chart.Layout(1000, 700);
  std::vector<chart::PixelRect> labels;
  for (const chart::TEventMarker& m : chart.Markers())
    if (m.name == QLatin1String("FC start")) labels.push_back(m.labels);
  ASSERT_EQ(labels.size(), 3u);
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t j = i + 1; j < labels.size(); ++j) {
      SCOPED_TRACE(testing::Message() << i << " and " << j);
      const chart::PixelRect& a = labels[i];
      const chart::PixelRect& b = labels[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom);
    }
}

TEST(ChartSmoothing, AveragedCurvePhaseMeansAndReadoutUseTheWindow) {
  chart::TNiceChart chart;
  TUserSettings s;
  SetupProfileChart(chart, s);
  chart.SetClientSize(QSize(1000, 700));
  TProfileChart composer(chart, s, kC);
  struct Case {
    int window;
    QString phaseMean;
    double curveAt300;  // as plotted: ten times the rate
  } cases[] = {
      // As recorded the phase means read the roaster's 4 °C a minute, and the averaged curve
      // is the 15-second means of it.
      {0, QStringLiteral("4°C/min."), 40},
      // The least-squares slope of the bean temperature: 10 °C a minute.
      {30, QStringLiteral("10°C/min."), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    s.rorSmoothing = c.window;
    composer.SetSettings(s);
    ASSERT_FALSE(composer.LoadDocument(Doc(kA), QStringLiteral("/p/a.json"), false, false));
    QStringList means;
    const chart::TNiceSeries* ror = nullptr;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
      if (chart.Series(i).Kind() == chart::skPhaseBar)
        for (const chart::TChartPoint& p : chart.Series(i).Points()) means << p.text2;
      if (chart.Series(i).Title() == QLatin1String("ROR av.")) ror = &chart.Series(i);
    }
    EXPECT_EQ(means, QStringList({c.phaseMean, c.phaseMean, c.phaseMean}));
    ASSERT_TRUE(ror);
    EXPECT_EQ(ror->ValueAt(300), c.curveAt300);
    chart.Layout(1000, 700);
    const QPoint at = chart.ValueToPixel(100, 300);
    const TReadout r = ReadoutAt(chart, composer.State(), s, at.x(), at.y(), kC);
    EXPECT_EQ(r.ror, c.phaseMean);
  }
}

TEST(ChartZoomReadout, TheReadoutReadsTheZoomedTimes) {
  chart::TNiceChart chart;
  const TUserSettings s;
  SetupProfileChart(chart, s);
  chart.SetClientSize(QSize(1000, 700));
  TProfileChart composer(chart, s, kC);
  ASSERT_FALSE(composer.LoadDocument(Doc(kA), QStringLiteral("/p/a.json"), false, false));
  chart.SetZoomRanges(chart::Interval{240, 360}, std::nullopt);
  const auto& plot = chart.LayoutResult().plot;
  // 5:00 lies halfway across the zoomed plot.
  const int x = plot.left + plot.Width() / 2;
  const TReadout r = ReadoutAt(chart, composer.State(), s, x, plot.top + 100, kC);
  EXPECT_EQ(r.time, QStringLiteral("5:00"));
  EXPECT_EQ(r.bean, QStringLiteral("150°C"));
  const TReadout before = ReadoutAt(chart, composer.State(), s, plot.left + 1, plot.top + 100, kC);
  EXPECT_EQ(before.time, QStringLiteral("4:00"));
}

}  // namespace
}  // namespace kavrilo::browser
