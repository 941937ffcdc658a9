// The main chart as profiles make it: curves, bands, phase bar, markers, note, title, the
// summary panel, the data-gap notice and the readout under the mouse.
#include "browser/profile_chart.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "browser/chart_readout.h"
#include "browser/profile_summary.h"
#include "profile/profile_routines.h"
#include "series_text.h"

namespace kavrilo::browser {
namespace {

using chart::TNiceChart;
using settings::TUserSettings;

// The C locale fixes '.' as the decimal point and ':' in times, whatever the system's locale is.
const QLocale kC(QLocale::C);

// A roast at 2 samples per second: bean temperature rising from 100, ROR 10 °C/min.
std::string Roast(const std::string& extra, int samples = 1200) {
  // With the default 1200 samples at 2 per second the roast lasts 600 seconds, and bean
  // temperature sample i is 100 + i/12. The events at samples 400, 900 and 1000 fall at 200, 450
  // and 500 seconds. The extra text goes just before the closing brace, so it must start with a
  // comma.
  return "{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":" + std::to_string(samples) +
         ",\"roastName\":\"Kenya\",\"weightGreen\":350,\"weightRoasted\":300,\"roastNumber\":7,"
         "\"dateTime\":\"2021-03-04T10:20:00\",\"preheatTemperature\":220,\"ambient\":21.5,"
         "\"beanTemperature\":" +
         SeriesText(samples, [](int i) { return 100 + i / 12.0; }) +
         ",\"beanDerivative\":" + SeriesText(samples, [](int i) { return i < 60 ? -2.0 : 10.0; }) +
         ",\"indexYellowingStart\":400,\"indexFirstCrackStart\":900,\"indexFirstCrackEnd\":1000" +
         extra + "}";
}

// EXPECT rather than ASSERT lets a test go on after a parse failure. The static_cast relies on the
// value being an object.
std::unique_ptr<profile::TqsJSONobject> Doc(const std::string& text) {
  json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject);
  return std::unique_ptr<profile::TqsJSONobject>(
      static_cast<profile::TqsJSONobject*>(value.release()));
}

// m_chart is declared before m_composer, so the chart exists before the composer takes a reference
// to it. The chart is then set up with default settings and sized 1000 by 700.
class ProfileChartTest : public ::testing::Test {
 protected:
  ProfileChartTest() : m_composer(m_chart, TUserSettings(), kC) {
    SetupProfileChart(m_chart, TUserSettings());
    m_chart.SetClientSize(QSize(1000, 700));
  }
  // Loads a document through the composer. An empty result means it was drawn; a message means it
  // was refused. With append set, the roast is added to the roasts already on the chart.
  std::optional<TChartMessage> Load(const std::string& text, bool append = false,
                                    const QString& path = QStringLiteral("/p/roast.json")) {
    return m_composer.LoadDocument(Doc(text), path, append, false);
  }
  // Returns the first series with the given title at index from or later, or nullptr when there is
  // none.
  const chart::TNiceSeries* Find(const QString& title, int from = 0) {
    for (int i = from; i < m_chart.SeriesCount(); ++i)
      if (m_chart.Series(i).Title() == title) return &m_chart.Series(i);
    return nullptr;
  }
  TNiceChart m_chart;
  TProfileChart m_composer;
};

// The samples argument sets both roastEndIndex and the series length, against 1200 expected
// samples (600 s at 2 per second). 1180 samples leave 20 missing, which is 10 s ("0:10"). 1197
// leave only 3 missing and give no note. 1203 is more than expected and also gives no note.
TEST_F(ProfileChartTest, CornerNote) {
  struct Case {
    const char* name;
    int roastEnd;
    std::string extra;
    QString note;
  };
  const Case cases[] = {
      {"Missing", 1180, "", QStringLiteral("20 samples/0:10 missing")},
      {"Added", 1200, ",\"virtualSamples\":40", QStringLiteral("40 samples/0:20 added")},
      {"FewMissingNoNote", 1197, "", QString()},
      {"ExtraSamples", 1203, "", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(Load(Roast(c.extra, c.roastEnd)));
    EXPECT_EQ(m_chart.Note(), c.note);
  }
}

TEST_F(ProfileChartTest, SeriesTitleAndMarkersOfOneProfile) {
  ASSERT_FALSE(
      Load(Roast(",\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":7}]}")));
  QStringList titles;
  for (int i = 0; i < m_chart.SeriesCount(); ++i) titles << m_chart.Series(i).Title();
  EXPECT_EQ(titles, QStringList({"Phases", "ROR av.", "Bean temp", "Drum speed", "Fan", "Power"}));
  EXPECT_TRUE(m_chart.Title().startsWith(QStringLiteral("Kenya 350g  ")));
  EXPECT_TRUE(m_chart.Title().endsWith(QStringLiteral(" [7]")));
  // Turning point, yellowing, first crack; crack ends only with the setting.
  QStringList names;
  for (const auto& m : m_chart.Markers()) names << m.name;
  EXPECT_EQ(names, QStringList({"TP", "Yellowing", "FC start"}));
  const auto& fc = m_chart.Markers()[2];
  // First crack starts at sample 900, which is 450 s or 7:30. The bean temperature there is 100 +
  // 900/12 = 175 °C.
  EXPECT_EQ(fc.X, 450);
  EXPECT_EQ(fc.text1, QStringLiteral("7:30"));
  EXPECT_EQ(fc.text2, QStringLiteral("175°C"));
  EXPECT_EQ(fc.color, QColor(153, 0, 0));
  // ROR is negative for the first 60 samples, so the first rise is at sample 60, which is 30 s.
  EXPECT_EQ(m_chart.Markers()[0].X, 30);  // the first rise from 15 seconds on
  EXPECT_EQ(m_composer.State().eventIndexes[evTurningPoint], 60);

  // The phase bar: drying to yellowing, Maillard to first crack, development to the drop.
  const auto* phases = Find(QStringLiteral("Phases"));
  ASSERT_TRUE(phases);
  ASSERT_EQ(phases->Count(), 3);
  EXPECT_EQ(phases->Points()[0].text1, QStringLiteral("3:20 / 33.3%"));
  EXPECT_EQ(phases->Points()[1].text1, QStringLiteral("4:10 / 41.7%"));
  EXPECT_EQ(phases->Points()[2].text1, QStringLiteral("2:30 / 25%"));
  EXPECT_EQ(phases->Points()[2].text2, QStringLiteral("10°C/min."));
  EXPECT_EQ(phases->Points()[2].X, 600);

  // The last sample, 1199, gives 100 + 1199/12 ≈ 199.9 °C. The weight loss is 350 − 300 = 50 g,
  // and 50/350 is 14.3%.
  EXPECT_EQ(m_chart.TextLines(),
            QStringList({"Preheat: 220°C    AT: 21.5°C", "Roasted 10:00 to 199.9°C",
                         "Weight loss: 50g / 14.3%"}));
}

TEST_F(ProfileChartTest, NoFirstCrackNoPhaseBar) {
  std::string text = Roast("");
  // 26 is the length of "\"indexFirstCrackStart\":900", so only the value changes to 0.
  text.replace(text.find("\"indexFirstCrackStart\":900"), 26, "\"indexFirstCrackStart\":0");
  ASSERT_FALSE(Load(text));
  EXPECT_EQ(Find(QStringLiteral("Phases")), nullptr);
}

TEST_F(ProfileChartTest, FahrenheitConvertsCurvesAndMarkers) {
  TUserSettings f;
  f.tempUnit = profile::TTemperatureUnit::Fahrenheit;
  f.showAvROR = false;
  m_composer.SetSettings(f);
  SetupProfileChart(m_chart, f);
  std::string text = Roast("");
  ASSERT_FALSE(Load(text));
  // In Fahrenheit the chart uses a fixed Y axis of 480.
  EXPECT_EQ(m_chart.FixedYAxis(), 480);
  EXPECT_EQ(m_chart.AxisYTitle(), QStringLiteral("Temperature °F"));
  const auto* bean = Find(QStringLiteral("Bean temp"));
  ASSERT_TRUE(bean);
  // One point per second: the last at index 1198, 199.83 °C.
  EXPECT_NEAR(bean->Points().back().Y, 391.7, 1e-9);
  const auto* ror = Find(QStringLiteral("ROR full"));
  ASSERT_TRUE(ror);
  EXPECT_DOUBLE_EQ(ror->Points().back().Y, 180);  // 10 °C/min is 18 °F/min, drawn times 10
  EXPECT_EQ(m_chart.Markers()[2].text2, QStringLiteral("347°F"));
  const auto* phases = Find(QStringLiteral("Phases"));
  ASSERT_TRUE(phases);
  ASSERT_EQ(phases->Count(), 3);
  EXPECT_EQ(phases->Points()[2].text2, QStringLiteral("18°F/min."));
  ASSERT_FALSE(m_chart.TextLines().isEmpty());
  EXPECT_EQ(m_chart.TextLines()[0], QStringLiteral("Preheat: 428°F    AT: 70.7°F"));

  // The fixed axis is labelled in round Fahrenheit figures, the ROR axis beside it too.
  m_chart.Layout(1000, 700);
  QStringList labels;
  for (const chart::TAxisLabel& label : m_chart.LayoutResult().yLabels) labels << label.text;
  EXPECT_EQ(labels, QStringList({"0", "50", "100", "150", "200", "250", "300", "350", "400", "450",
                                 "500"}));
}

// Times on the chart take the separators of the locale the chart was made with.
TEST(ProfileChartLocale, TimesUseTheLocalesSeparator) {
  TNiceChart chart;
  SetupProfileChart(chart, TUserSettings());
  // Danish uses '.' in times and ',' as the decimal separator.
  TProfileChart composer(chart, TUserSettings(), QLocale(QLocale::Danish, QLocale::Denmark));
  ASSERT_FALSE(
      composer.LoadDocument(Doc(Roast("", 1180)), QStringLiteral("/p/r.json"), false, false));
  // With 1180 samples the recording ends at 590 s, so the drying share becomes 200/590 = 33,9%.
  EXPECT_EQ(chart.Note(), QStringLiteral("20 samples/0.10 missing"));
  ASSERT_GE(chart.Markers().size(), 3u);
  EXPECT_EQ(chart.Markers()[2].text1, QStringLiteral("7.30"));
  const chart::TNiceSeries& phases = chart.Series(0);
  ASSERT_EQ(phases.Title(), QStringLiteral("Phases"));
  EXPECT_EQ(phases.Points()[0].text1, QStringLiteral("3.20 / 33,9%"));
}

// A sample every half second becomes a point every second, at the second it was taken.
TEST_F(ProfileChartTest, BeanCurveKeepsItsTimes) {
  ASSERT_FALSE(Load(Roast("")));
  const auto* bean = Find(QStringLiteral("Bean temp"));
  ASSERT_TRUE(bean);
  // 1200 half-second samples become 600 one-second points. Second s comes from sample 2s: second 1
  // is 100 + 2/12 = 100 + 1/6, second 6 is 101, and second 599 is 199.83.
  ASSERT_EQ(bean->Count(), 600);
  const std::pair<int, double> expected[] = {{0, 100}, {1, 100 + 1 / 6.0}, {6, 101}, {599, 199.8}};
  for (const auto& [second, celsius] : expected) {
    SCOPED_TRACE(second);
    const auto& point = bean->Points()[static_cast<std::size_t>(second)];
    EXPECT_EQ(point.X, second);
    EXPECT_NEAR(point.Y, celsius, 0.05);
  }
}

// 350 g is 12.35 oz, shown as "12.3oz", and the 50 g lost is 1.76 oz, shown as "1.8oz". A green
// weight of "0" counts as unweighed and shows "-".
TEST_F(ProfileChartTest, CaptionShowsTheGreenWeightInTheUnit) {
  TUserSettings oz;
  oz.weightUnit = profile::TWeightUnit::Ounce;
  m_composer.SetSettings(oz);
  ASSERT_FALSE(Load(Roast("")));
  EXPECT_TRUE(m_chart.Title().startsWith(QStringLiteral("Kenya 12.3oz  ")))
      << m_chart.Title().toStdString();
  EXPECT_EQ(m_chart.TextLines()[2], QStringLiteral("Weight loss: 1.8oz / 14.3%"));
  std::string unweighed = Roast("");
  unweighed.replace(unweighed.find("\"weightGreen\":350"), 18, "\"weightGreen\":\"0\"");
  ASSERT_FALSE(Load(unweighed));
  EXPECT_TRUE(m_chart.Title().startsWith(QStringLiteral("Kenya -  ")))
      << m_chart.Title().toStdString();
  EXPECT_EQ(m_chart.TextLines()[2], QStringLiteral("Weight loss: -"));
}

// Compared roasts: each has its own colours and legend group headed by its name (or number);
// only the first roast's settings are drawn as bands.
TEST_F(ProfileChartTest, ComparedRoastsHaveOwnColoursLegendGroupsAndOneSetOfBands) {
  // showCrackEnds adds an FC end marker for each roast, and showDrumTemp adds the "Drum" curve.
  TUserSettings s;
  s.showCrackEnds = true;
  s.showDrumTemp = true;
  m_composer.SetSettings(s);
  const std::string extra =
      ",\"actions\":{\"actionTimeList\":[{\"ctrlType\":0,\"index\":0,\"value\":7}]},"
      "\"drumTemperature\":" +
      SeriesText(1200, [](int i) { return 180 + i / 100.0; });
  ASSERT_FALSE(Load(Roast(extra)));
  const QString first = m_chart.Title();
  const int seriesOfFirst = m_chart.SeriesCount();
  std::string second = Roast(extra);
  // The long name is cut short with an ellipsis in its legend heading.
  second.replace(second.find("Kenya"), 5, "Yirgacheffe Kochere washed grade 1");
  ASSERT_FALSE(Load(second, true));
  std::string third = Roast(extra);
  const std::string name = "\"roastName\":\"Kenya\",", number = "\"roastNumber\":7";
  // With no name left, the third roast's legend heading falls back to its number in brackets.
  third.replace(third.find(name), name.size(), "");
  third.replace(third.find(number), number.size(), "\"roastNumber\":53");
  ASSERT_FALSE(Load(third, true));
  EXPECT_EQ(m_composer.State().chartProfileCount, 3);
  EXPECT_TRUE(m_chart.Title().startsWith(first + QStringLiteral("  +  Yirga")));

  struct Curve {
    QString title;
    int group;
    QColor color;  // invalid: the palette's, as a single roast has it
  };
  std::vector<Curve> curves;
  for (int i = 0; i < m_chart.SeriesCount(); ++i) {
    const chart::TNiceSeries& series = m_chart.Series(i);
    if (series.InLegend()) curves.push_back({series.Title(), series.LegendGroup(), series.Color()});
    // Every series added after the first roast must be something other than a band.
    if (i >= seriesOfFirst) {
      EXPECT_NE(series.Kind(), chart::skBand) << "bands of a later roast";
    }
  }
  // The first roast keeps the palette colours (invalid QColor). The second and third get their own
  // fixed colour sets.
  const std::vector<Curve> expected = {
      {"ROR av.", 0, {}},
      {"Bean temp", 0, {}},
      {"Drum", 0, {}},
      {"Drum speed", 0, {}},
      {"Fan", 0, {}},
      {"Power", 0, {}},
      {"ROR av.", 1, QColor(185, 110, 225)},
      {"Bean temp", 1, QColor(140, 0, 170)},
      {"Drum", 1, QColor(215, 180, 235)},
      {"ROR av.", 2, QColor(245, 170, 80)},
      {"Bean temp", 2, QColor(225, 110, 0)},
      {"Drum", 2, QColor(250, 210, 160)},
  };
  ASSERT_EQ(curves.size(), expected.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(curves[i].title, QString(expected[i].title));
    EXPECT_EQ(curves[i].group, expected[i].group);
    EXPECT_EQ(curves[i].color, expected[i].color);
  }
  EXPECT_EQ(m_chart.LegendGroupTitle(0), QStringLiteral("Kenya"));
  EXPECT_EQ(m_chart.LegendGroupTitle(1), QStringLiteral("Yirgacheffe Kochere was…"));
  EXPECT_EQ(m_chart.LegendGroupTitle(2), QStringLiteral("[53]"));

  // The first roast's markers keep their colours; the others' are shades of their roast.
  const auto& markers = m_chart.Markers();
  // Three roasts with crack ends shown give four markers each, so 12 in all.
  ASSERT_EQ(markers.size(), 12u);  // TP, yellowing, FC start, FC end of each
  EXPECT_EQ(markers[2].color, QColor(153, 0, 0));
  EXPECT_EQ(markers[1].color, QColor(225, 215, 4));
  EXPECT_EQ(markers[4].color, QColor(215, 180, 235));  // TP
  EXPECT_EQ(markers[5].color, QColor(185, 110, 225));  // yellowing
  EXPECT_EQ(markers[6].color, QColor(95, 0, 115));     // FC start
  EXPECT_EQ(markers[11].color, QColor(150, 70, 0));    // FC end of the third
  EXPECT_EQ(m_chart.TextLines().size(), 3);            // the summary is the first profile's

  // A new chart of one roast has no headings left over.
  ASSERT_FALSE(Load(Roast(extra)));
  EXPECT_EQ(m_chart.LegendGroupTitle(0), QString());
  EXPECT_EQ(m_chart.LegendGroupTitle(1), QString());
}

// A curve that is not drawn (a roaster that records no exit temperature) is not in the legend.
TEST_F(ProfileChartTest, EmptyCurvesHaveNoLegendEntry) {
  // An exit temperature series of all zeros still creates a series, but with no points and no
  // legend entry.
  ASSERT_FALSE(Load(Roast(",\"exitTemperature\":" + SeriesText(1200, [](int) { return 0.0; }))));
  const auto* exit = Find(QStringLiteral("Exit temp"));
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Count(), 0);
  EXPECT_FALSE(exit->InLegend());
  EXPECT_TRUE(Find(QStringLiteral("Bean temp"))->InLegend());
}

TEST_F(ProfileChartTest, OtherRorOnceAndOnlyForOneProfile) {
  // With nothing loaded, the full ROR is refused with a prompt to select a profile.
  auto message = m_composer.AddOtherROR();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, QStringLiteral("Please select a roasting profile first."));
  EXPECT_EQ(message->caption, QStringLiteral("Full ROR"));
  ASSERT_FALSE(Load(Roast("")));
  // The first request on a single profile adds "ROR full". A second request is refused with an
  // information message. With a second roast appended it is refused again, because more than one
  // profile is on the chart.
  EXPECT_FALSE(m_composer.AddOtherROR());
  EXPECT_TRUE(Find(QStringLiteral("ROR full")));
  message = m_composer.AddOtherROR();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, QStringLiteral("Full ROR is already loaded."));
  EXPECT_EQ(message->icon, TChartMessage::Icon::Information);
  ASSERT_FALSE(Load(Roast("")));
  ASSERT_FALSE(Load(Roast(""), true));
  message = m_composer.AddOtherROR();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text,
            QStringLiteral("Several profiles selected. You must select one profile only."));
}

TEST_F(ProfileChartTest, AveragedRorWindows) {
  // 15-second windows at 2 samples per second: 30 samples, plotted at their middles.
  ASSERT_FALSE(Load(Roast("", 100)));
  const auto* av = Find(QStringLiteral("ROR av."));
  ASSERT_TRUE(av);
  std::vector<std::pair<double, double>> points;
  // Collecting (X, Y) pairs lets the whole sequence be compared in one check.
  for (const auto& p : av->Points()) points.emplace_back(p.X, p.Y);
  // Samples 8..30: 22 at -2 and 1 at 10 sum to below 0: no point. 31..60: 29 at -2, 1 at 10.
  // 61..90 all 10: the start point, then 300/30 = 10 drawn as 100. The rest: 9 samples of
  // 10 over a window of 10.
  const std::vector<std::pair<double, double>> expected = {{30, 0}, {37, 100}, {47, 90}};
  EXPECT_EQ(points, expected);
}

// A roast that starts rising slowly: the first window shows at least 5 °C/min (150 over its
// 30 samples), the later ones their plain mean.
TEST_F(ProfileChartTest, AveragedRorFirstWindowHasAFloor) {
  // A 45-second roast with an ROR of 1 throughout. The window centred at 7 s is lifted to the 5
  // °C/min floor, drawn times 10 as 50. The windows at 22 and 37 s show their mean of 1 as 10, and
  // the curve starts and ends at 0, at 0 and 45 s.
  ASSERT_FALSE(
      Load("{\"sampleRate\":2,\"totalRoastTime\":45,\"roastEndIndex\":91,"
           "\"beanTemperature\":" +
           SeriesText(91, [](int i) { return 100 + i / 12.0; }) +
           ",\"beanDerivative\":" + SeriesText(91, [](int) { return 1.0; }) + "}"));
  const auto* av = Find(QStringLiteral("ROR av."));
  ASSERT_TRUE(av);
  std::vector<std::pair<double, double>> points;
  for (const auto& p : av->Points()) points.emplace_back(p.X, p.Y);
  const std::vector<std::pair<double, double>> expected = {
      {0, 0}, {7, 50}, {22, 10}, {37, 10}, {45, 0}};
  EXPECT_EQ(points, expected);
}

TEST_F(ProfileChartTest, BandsMergeShortSettings) {
  // Power series: 5 for 3 s, 9 for 1 s (shorter than the 3 s limit), 6 to the end.
  std::string text = Roast(",\"inductionPowerSetting\":" +
                               SeriesText(40, [](int i) { return i < 6 ? 5 : (i < 8 ? 9 : 6); }),
                           40);
  ASSERT_FALSE(Load(text));
  const auto* power = Find(QStringLiteral("Power"));
  ASSERT_TRUE(power);
  std::vector<std::pair<double, double>> points;
  for (const auto& p : power->Points()) points.emplace_back(p.X, p.Y);
  // Each point marks where a band ends, at the value it held. The 5 holds to 3 s and the 6 to the
  // end at 20 s; the one-second 9 leaves no point of its own.
  const std::vector<std::pair<double, double>> expected = {{3, 5}, {20, 6}};
  EXPECT_EQ(points, expected);
  EXPECT_EQ(Find(QStringLiteral("Fan")), nullptr);  // no list, no band

  // Fan actions (ctrlType 1) set 3 at sample 0, 5 at sample 100 (50 s) and 6 at sample 104. The 5
  // lasts only 2 s, so the fan band holds 3 up to 50 s and 6 up to 600 s. The ctrlType 0 action
  // belongs to the power band, not the fan band.
  std::string actions = Roast(
      ",\"actions\":{\"actionTimeList\":[{\"ctrlType\":1,\"index\":0,\"value\":3},"
      "{\"ctrlType\":1,\"index\":100,\"value\":5},{\"ctrlType\":1,\"index\":104,\"value\":6},"
      "{\"ctrlType\":0,\"index\":50,\"value\":9}]}");
  ASSERT_FALSE(Load(actions));
  const auto* fan = Find(QStringLiteral("Fan"));
  ASSERT_TRUE(fan);
  points.clear();
  for (const auto& p : fan->Points()) points.emplace_back(p.X, p.Y);
  const std::vector<std::pair<double, double>> fanExpected = {{50, 3}, {600, 6}};
  EXPECT_EQ(points, fanExpected);
}

TEST_F(ProfileChartTest, NotAProfileLeavesTheChart) {
  ASSERT_FALSE(Load(Roast("")));
  const int series = m_chart.SeriesCount();
  // A sampleRate of 0 makes the document no profile; it is refused and the chart's series stay as
  // they were.
  auto message = Load("{\"sampleRate\":0}");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text,
            QStringLiteral("The chosen file doesn't seem to be a valid Bullet profile"));
  EXPECT_EQ(message->caption, QStringLiteral("Error reading file"));
  EXPECT_EQ(m_chart.SeriesCount(), series);
  QTemporaryDir dir;
  const QString broken = dir.filePath(QStringLiteral("broken.json"));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"sampleRate\":2,");
  f.close();
  // A truncated file and a folder are both refused as well, and the chart is still unchanged.
  EXPECT_TRUE(m_composer.Load(broken, false, false));
  EXPECT_TRUE(m_composer.Load(dir.path(), false, false));  // a folder, not a file
  EXPECT_EQ(m_chart.SeriesCount(), series);
}

TEST_F(ProfileChartTest, SparseProfileDrawsWhatItHas) {
  // Four samples without a derivative draw a bean curve but no averaged ROR. A document with
  // nothing but a sample rate still loads, and laying it out must not fail.
  ASSERT_FALSE(
      Load("{\"sampleRate\":2,\"roastEndIndex\":4,\"totalRoastTime\":2,\"beanTemperature\":[150,"
           "151,152,153],\"indexFirstCrackStart\":2}"));
  EXPECT_TRUE(Find(QStringLiteral("Bean temp")));
  EXPECT_FALSE(Find(QStringLiteral("ROR av.")));
  ASSERT_FALSE(Load("{\"sampleRate\":1}"));
  m_chart.Layout(800, 600);
}

TEST_F(ProfileChartTest, EmptyChart) {
  ASSERT_FALSE(Load(Roast("")));
  // ShowEmpty replaces everything with one "No profile" series running to 900, clears the summary
  // and disables adding profiles.
  m_composer.ShowEmpty();
  EXPECT_EQ(m_chart.Title(), QStringLiteral("Roasting profile"));
  ASSERT_EQ(m_chart.SeriesCount(), 1);
  EXPECT_EQ(m_chart.Series(0).Title(), QStringLiteral("No profile"));
  EXPECT_EQ(m_chart.Series(0).MaxX(), 900);
  EXPECT_EQ(m_composer.State().chartProfileCount, 0);
  EXPECT_FALSE(m_composer.State().addProfileEnabled);
  EXPECT_TRUE(m_chart.TextLines().isEmpty());
}

TEST_F(ProfileChartTest, RealRecordingsChartFully) {
  const QDir folder(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (!folder.exists()) GTEST_SKIP() << "no real recordings";
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_FALSE(m_composer.Load(folder.filePath(name), false, false));
    EXPECT_TRUE(Find(QStringLiteral("Bean temp")));
    EXPECT_TRUE(Find(QStringLiteral("Power")));  // from the actions
    const int fc = m_composer.State().eventIndexes[evFirstCrackStart];
    // The phase bar is drawn only when first crack is positive and comes after yellowing.
    EXPECT_EQ(Find(QStringLiteral("Phases")) != nullptr,
              fc > 0 && fc > m_composer.State().eventIndexes[evYellowing]);
    m_chart.Layout(1200, 800);
  }
}

// Two rectangles meet only when both are non-empty and their insides overlap, so edges that only
// touch do not count.
bool Meet(const chart::PixelRect& a, const chart::PixelRect& b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// Real recordings, alone and three compared, at the chart sizes of the default and the
// smallest window: the summary box, the note, the legend and the right axis labels never
// meet, and the title keeps all its lines.
TEST_F(ProfileChartTest, RealRecordingsLayOutWithoutTextOverText) {
  const QDir folder(QStringLiteral(KAVRILO_REAL_FIXTURES));
  if (!folder.exists()) GTEST_SKIP() << "no real recordings";
  const std::vector<QStringList> charts = {
      {"real-09.json"}, {"real-02.json"}, {"real-09.json", "real-01.json", "real-05.json"}};
  for (const QStringList& files : charts) {
    for (const QSize size : {QSize(600, 640), QSize(480, 380), QSize(1600, 1000)}) {
      SCOPED_TRACE(
          (files.join(u' ') + QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height()))
              .toStdString());
      for (int i = 0; i < files.size(); ++i)
        ASSERT_FALSE(m_composer.Load(folder.filePath(files[i]), i > 0, false));
      m_chart.Layout(size.width(), size.height());
      const chart::ChartLayout& o = m_chart.LayoutResult();
      // Space 2 to 40 pixels right of the plot, reaching 10 pixels above and below it, is taken as
      // the room the right axis labels use.
      const chart::PixelRect rightLabels{o.plot.right + 2, o.plot.top - 10, o.plot.right + 40,
                                         o.plot.bottom + 10};
      EXPECT_FALSE(Meet(o.textBox, o.legend));
      EXPECT_FALSE(Meet(o.textBox, rightLabels));
      EXPECT_FALSE(Meet(o.note, o.textBox));
      EXPECT_FALSE(Meet(o.note, o.legend));
      EXPECT_LE(o.textBox.right, o.plot.right);
      // The title keeps its lines, up to three, and leaves the curves their room.
      const int titleLines = std::min(
          m_chart.Metrics().WrappedHeight(m_chart.TitleFont(), m_chart.Title(), o.title.Width()),
          3 * m_chart.Metrics().Height(m_chart.TitleFont()));
      EXPECT_LE(titleLines, o.title.Height());
      EXPECT_GE(o.plot.Height(), size.height() / 2);
    }
  }
}

TEST(ProfileSummary, Comment) {
  // Without comments the summary shows an italic prompt. The rating is taken as the text "4".
  auto doc = Doc(R"({"rating":"4"})");
  TProfileSummary summary = MakeProfileSummary(*doc, TUserSettings(), kC);
  EXPECT_TRUE(summary.commentItalic);
  EXPECT_EQ(summary.comment,
            QStringLiteral("Click 'Edit' to add a comment and rate this roasting profile."));
  EXPECT_EQ(summary.rating, QStringLiteral("4"));
  auto commented = Doc(R"({"comments":"Sweet"})");
  summary = MakeProfileSummary(*commented, TUserSettings(), kC);
  EXPECT_FALSE(summary.commentItalic);
  EXPECT_EQ(summary.comment, QStringLiteral("Sweet"));
}

TEST(ProfileSummary, LinesInTheUnitsWithDashesForWhatIsMissing) {
  using profile::TTemperatureUnit;
  using profile::TWeightUnit;
  const QLocale danish(QLocale::Danish);
  struct Case {
    const char* name;
    const char* json;
    TTemperatureUnit temperature;
    TWeightUnit weight;
    const QLocale* locale;
    QStringList lines;
  };
  // Numbers as text, the drop temperature unknown (the highest bean temperature stands in).
  const char* const kText =
      R"({"weightGreen":"350","weightRoasted":300,"beanDropTemperature":0,)"
      R"("beanTemperature":[180,205.5],"roastEndIndex":2,"totalRoastTime":605,)"
      R"("preheatTemperature":230,"ambient":"64 F"})";
  // One pound, weighed in grams with decimals; the room's temperature converted on entry.
  const char* const kPound =
      R"({"weightGreen":453.592,"weightRoasted":384.986,"beanDropTemperature":201,)"
      R"("totalRoastTime":722,"preheatTemperature":221,"ambient":24.777777777777775})";
  // Never weighed after roasting, no room temperature, no preheat, no temperatures at all.
  const char* const kBare = R"({"weightGreen":"800","weightRoasted":0,"totalRoastTime":600})";
  // An older recording: the room in "ambientTemp", the roasted weight as text.
  const char* const kOlder =
      R"({"weightGreen":490,"weightRoasted":"425","ambient":0,"ambientTemp":"67",)"
      R"("beanDropTemperature":191.4,"totalRoastTime":640,"preheatTemperature":215})";
  const Case cases[] = {
      {"text",
       kText,
       TTemperatureUnit::Celsius,
       TWeightUnit::Gram,
       &kC,
       {"Preheat: 230°C    AT: 17.8°C", "Roasted 10:05 to 205.5°C", "Weight loss: 50g / 14.3%"}},
      {"text, °F and oz",
       kText,
       TTemperatureUnit::Fahrenheit,
       TWeightUnit::Ounce,
       &danish,
       {"Preheat: 446°F    AT: 64°F", "Roasted 10.05 to 401,9°F", "Weight loss: 1,8oz / 14,3%"}},
      {"pound",
       kPound,
       TTemperatureUnit::Celsius,
       TWeightUnit::Gram,
       &kC,
       {"Preheat: 221°C    AT: 24.8°C", "Roasted 12:02 to 201°C", "Weight loss: 69g / 15.1%"}},
      {"pound, °F and oz",
       kPound,
       TTemperatureUnit::Fahrenheit,
       TWeightUnit::Ounce,
       &kC,
       {"Preheat: 430°F    AT: 76.6°F", "Roasted 12:02 to 393.8°F", "Weight loss: 2.4oz / 15.1%"}},
      {"bare",
       kBare,
       TTemperatureUnit::Celsius,
       TWeightUnit::Gram,
       &kC,
       {"Preheat: -    AT: -", "Roasted 10:00 to -", "Weight loss: -"}},
      {"bare, °F and oz",
       kBare,
       TTemperatureUnit::Fahrenheit,
       TWeightUnit::Ounce,
       &kC,
       {"Preheat: -    AT: -", "Roasted 10:00 to -", "Weight loss: -"}},
      {"no green weight",
       R"({"weightRoasted":10})",
       TTemperatureUnit::Celsius,
       TWeightUnit::Gram,
       &kC,
       {"Preheat: -    AT: -", "Roasted 0:00 to -", "Weight loss: -"}},
      {"older",
       kOlder,
       TTemperatureUnit::Celsius,
       TWeightUnit::Gram,
       &kC,
       {"Preheat: 215°C    AT: 19.4°C", "Roasted 10:40 to 191.4°C", "Weight loss: 65g / 13.3%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUserSettings s;
    s.tempUnit = c.temperature;
    s.weightUnit = c.weight;
    auto doc = Doc(c.json);
    EXPECT_EQ(MakeProfileSummary(*doc, s, *c.locale).lines, c.lines);
  }
}

TEST(ProfileSummary, GapNotice) {
  // 1200 expected and 1180 recorded samples at 2 per second: 10 seconds lost.
  EXPECT_FALSE(MakeGapNotice(20, 2, 600, 1180, 10, kC).visible);
  const TGapNotice notice = MakeGapNotice(20, 2, 600, 1180, 9, kC);
  EXPECT_TRUE(notice.visible);
  EXPECT_EQ(notice.text,
            QStringLiteral(
                "Attention!\nThis profile is missing 20 samples ~ 0:10 min. of data.\n"
                "The roast lasted 10:00. RoastTime only recorded 1180 samples ~ 9:50min. of data.\n"
                "Kavrilo can try to create a correct profile.\nClick to read more."));
  // A sample rate of 0 never shows the notice.
  EXPECT_FALSE(MakeGapNotice(20, 0, 600, 1180, 0, kC).visible);
}

TEST(ProfileSummary, NoticeBlinksFiveTimesAndStopsUnderTheMouse) {
  TGapNoticeBlink blink;
  blink.Show();
  int bright = 0, ticks = 0;
  // The 100-tick cap stops the loop if the blink never ends.
  while (blink.Running() && ticks < 100) {
    blink.Tick();
    ++ticks;
    if (blink.Color() == TGapNoticeBlink::Bright()) ++bright;
  }
  EXPECT_EQ(bright, 5);
  EXPECT_EQ(ticks, 10);  // 7.5 seconds at 750 ms
  EXPECT_EQ(blink.Color(), TGapNoticeBlink::Normal());
  EXPECT_EQ(blink.Counter(), 0);

  blink.Show();
  blink.Tick();
  blink.Tick();
  blink.Tick();
  // Entering stops the blinking at once, shows the hover colour and keeps the counter at 3.
  // Leaving brings back the normal colour.
  blink.Enter();
  EXPECT_FALSE(blink.Running());
  EXPECT_EQ(blink.Color(), TGapNoticeBlink::Hover());
  EXPECT_EQ(blink.Counter(), 3);
  blink.Leave();
  EXPECT_EQ(blink.Color(), TGapNoticeBlink::Normal());
}

// Where the bean curve runs close to the ROR curve (drawn at 100), the ROR label moves to
// 15 pixels from the bean label, on its own side; far apart, it stays on its curve.
TEST_F(ProfileChartTest, ReadoutLabelsArePushedApart) {
  TUserSettings s;
  s.showAvROR = false;
  m_composer.SetSettings(s);
  const struct {
    const char* name;
    double bean;
    int push;  // ROR label minus bean label, 0 for no push
  } cases[] = {{"RorJustBelow", 103, 15}, {"RorJustAbove", 97, -15}, {"FarApart", 160, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(
        Load("{\"sampleRate\":2,\"totalRoastTime\":600,\"roastEndIndex\":1200,"
             "\"beanTemperature\":" +
             SeriesText(1200, [&](int) { return c.bean; }) +
             ",\"beanDerivative\":" + SeriesText(1200, [](int) { return 10.0; }) + "}"));
    m_chart.Layout(1000, 700);
    // ValueToPixel takes the value and a time, here 300 s.
    const int beanY = m_chart.ValueToPixel(c.bean, 300).y();
    const int rorY = m_chart.ValueToPixel(100, 300).y();
    if (c.push != 0) ASSERT_LT(std::abs(rorY - beanY), 15) << "the curves must overlap";
    const QPoint at = m_chart.ValueToPixel(50, 300);
    // The readout is taken at 50 on the vertical axis, at 300 s.
    const TReadout r = ReadoutAt(m_chart, m_composer.State(), s, at.x(), at.y(), kC);
    EXPECT_EQ(r.beanTop, beanY);
    EXPECT_EQ(r.rorTop, c.push == 0 ? rorY : beanY + c.push);
  }
}

TEST_F(ProfileChartTest, ReadoutFollowsTheMouse) {
  TUserSettings s;
  s.showAvROR = false;
  m_composer.SetSettings(s);
  ASSERT_FALSE(Load(Roast("")));
  m_chart.Layout(1000, 700);
  const auto& plot = m_chart.LayoutResult().plot;
  const QPoint at = m_chart.ValueToPixel(100, 300);
  TReadout r = ReadoutAt(m_chart, m_composer.State(), s, at.x(), at.y(), kC);
  EXPECT_TRUE(r.changed);
  EXPECT_FALSE(r.hintVisible);
  EXPECT_EQ(r.lineX, at.x());
  // The labels sit 3 pixels right of the line under the mouse.
  EXPECT_EQ(r.labelX, at.x() + 3);
  double t = 0, y = 0;
  ASSERT_TRUE(m_chart.PixelToValue(at.x(), at.y(), t, y));
  EXPECT_EQ(r.time, QStringLiteral("5:00"));
  EXPECT_TRUE(r.rorVisible);
  EXPECT_EQ(r.ror, QStringLiteral("10°C/min."));
  // The pixel may fall a little after five minutes: the bean curve there, or a second later.
  EXPECT_TRUE(r.bean == QStringLiteral("150°C") || r.bean == QStringLiteral("150.2°C"))
      << r.bean.toStdString();
  // At five minutes the bean curve (150 °C) lies far above the ROR curve (drawn at 100).
  EXPECT_EQ(r.rorTop, m_chart.ValueToPixel(100, 300).y());

  // A point above and to the left of the plot hides the line and shows the idle hint.
  const TReadout outside =
      ReadoutAt(m_chart, m_composer.State(), s, plot.left - 5, plot.top - 5, kC);
  EXPECT_TRUE(outside.hintVisible);
  EXPECT_FALSE(outside.lineVisible);
  EXPECT_EQ(outside.hint, kReadoutIdleHint);

  // At a marker the labels keep off its name and texts, and off each other.
  const chart::TEventMarker& fc = m_chart.Markers()[2];
  ASSERT_EQ(fc.name, QStringLiteral("FC start"));
  // Fixed 60 by 16 label sizes keep the overlap checks independent of fonts.
  const TReadout atMarker = ReadoutAt(m_chart, m_composer.State(), s, fc.px - 6, fc.py, kC,
                                      [](const QString&) { return QSize(60, 16); });
  const chart::PixelRect beanLabel{atMarker.labelX, atMarker.beanTop, atMarker.labelX + 60,
                                   atMarker.beanTop + 16};
  const chart::PixelRect rorLabel{atMarker.labelX, atMarker.rorTop, atMarker.labelX + 60,
                                  atMarker.rorTop + 16};
  EXPECT_FALSE(fc.labels.IsEmpty());
  EXPECT_FALSE(Meet(beanLabel, fc.labels));
  EXPECT_FALSE(Meet(rorLabel, fc.labels));
  EXPECT_FALSE(Meet(rorLabel, beanLabel));

  const TReadoutLine line = PlaceLine(10, 700, m_chart);
  // The line starts 4 pixels below the summary box, offset by the given top of 10, and stops 70
  // pixels above the bottom of the 700-pixel height.
  EXPECT_EQ(line.top, 10 + m_chart.LayoutResult().textBoxBottom + 4);
  EXPECT_EQ(line.height, 700 - line.top - 70);

  m_composer.ShowEmpty();
  m_chart.Layout(1000, 700);
  // Once the chart is empty, the readout reports no change.
  EXPECT_FALSE(ReadoutAt(m_chart, m_composer.State(), s, at.x(), at.y(), kC).changed);
}

}  // namespace
}  // namespace kavrilo::browser
