// Charts shared by the painting and image tests.
#pragma once

#include <QColor>
#include <QString>
#include <cmath>

#include "chart/nice_chart.h"

namespace kavrilo::chart::testing {

// Eleven categories 0 to 10 with a series of every kind, two event markers, a text box, a
// note and a title. The bar series puts the X axis in one-label-per-value mode.
inline void FillEveryKind(TNiceChart& chart) {
  // Every setting, series and marker is added between BeginUpdate and the EndUpdate at the end of
  // the function; anything added to this sample belongs inside that pair as well.
  chart.BeginUpdate();
  chart.SetClientSize({900, 600});
  chart.SetTitle(QStringLiteral("Every kind"));
  chart.SetNote(QStringLiteral("note"));
  chart.SetTextBoxCols(2);
  chart.SetTextBoxFontSize(8);
  chart.SetTextBoxColor(QColor(255, 255, 225));
  for (const char* line : {"Line one", "Line two", "Line three"}) chart.AddText(line);

  // The second argument of AddSeries is true for every titled series here; only the phase series
  // passes false, and it is also the only one left without a title.
  TNiceSeries& bars = chart.AddSeries(skBar, true);
  bars.SetTitle(QStringLiteral("Bars"));
  TNiceSeries& line = chart.AddSeries(skLine, true);
  line.SetTitle(QStringLiteral("Line"));
  TNiceSeries& band = chart.AddSeries(skBand, true);
  band.SetTitle(QStringLiteral("Band"));
  TNiceSeries& smooth = chart.AddSeries(skSmooth, true);
  smooth.SetTitle(QStringLiteral("Smooth"));
  TNiceSeries& thick = chart.AddSeries(skThickLine, true);
  thick.SetTitle(QStringLiteral("Thick"));
  TNiceSeries& phase = chart.AddSeries(skPhaseBar, false);
  TNiceSeries& dots = chart.AddSeries(skDots, true);
  dots.SetTitle(QStringLiteral("Dots"));
  for (int x = 0; x <= 10; ++x) {
    bars.AddXY(0, {}, {}, 20 + 5 * (x % 4), x);
    line.AddXY(0, {}, {}, 60 + 3 * x, x);
    smooth.AddXY(0, {}, {}, 80 + 10 * std::sin(x), x);
    thick.AddXY(0, {}, {}, 100 - 2 * x, x);
    // The dot series alone passes x itself as the first argument; every other AddXY call in this
    // chart passes 0.
    dots.AddXY(x, {}, {}, 40 + 4 * x, x);
  }
  // The band has samples only at the even X values 2 to 10, and integer division gives the values
  // 3, 4, 5, 6 and 7.
  for (int x = 2; x <= 10; x += 2) band.AddXY(0, {}, {}, x / 2 + 2, x);
  // The three phases end at X 4, 7 and 10, each with a label pair and a value of 0.
  phase.AddXY(0, QStringLiteral("dry"), QStringLiteral("a"), 0, 4);
  phase.AddXY(0, QStringLiteral("maillard"), QStringLiteral("b"), 0, 7);
  phase.AddXY(0, QStringLiteral("dev"), QStringLiteral("c"), 0, 10);
  // The last two arguments are the marker's Y and X values: FC sits at X 5 with Y 75, and TP at X
  // 2 with Y 66.
  chart.AddMarker(10, 2, QStringLiteral("96"), QStringLiteral("5:00"), QStringLiteral("FC"),
                  QColor(153, 0, 0), 75, 5);
  chart.AddMarker(8, 0, {}, {}, QStringLiteral("TP"), QColor(128, 128, 128), 66, 2);
  chart.EndUpdate();
}

// A roast-like chart against time: fixed temperature axis, minutes, right ROR axis.
inline void FillRoast(TNiceChart& chart, int profiles = 1, int samplesPerSecond = 1,
                      int seconds = 900) {
  // With the defaults this is one profile of 900 samples, one a second, over a 900 s roast.
  chart.BeginUpdate();
  chart.SetClientSize({1000, 620});
  chart.SetTitle(QStringLiteral("Roast"));
  chart.SetShowMarkers(false);
  chart.SetAxisXMinutes(true);
  chart.SetAxisXScale(60);
  chart.SetAxisYRight(true);
  chart.SetAxisYRightScale(10);
  chart.SetAxisYRightTitle(QStringLiteral("Bean ROR"));
  chart.SetFixedYAxis(250);
  chart.SetTextBoxCols(2);
  chart.SetTextBoxColor(QColor(255, 255, 225));
  chart.AddText(QStringLiteral("Charge 200"));
  chart.AddText(QStringLiteral("Drop 214"));
  // Samples per dense series: for example, 2 samples a second over 900 s gives 1800 points in each
  // of the four curves that every profile draws.
  const int n = seconds * samplesPerSecond;
  for (int p = 0; p < profiles; ++p) {
    // Each profile's values are raised by 4 per profile index (0, 4, 8, …), so overlaid profiles
    // do not lie exactly on top of one another.
    const double shift = 4.0 * p;
    TNiceSeries& phase = chart.AddSeries(skPhaseBar, false);
    // The phases end at 45 %, 82 % and 100 % of the roast: 405, 738 and 900 s with the default
    // length.
    phase.AddXY(0, "4:00 / 44%", "8/min.", 0, seconds * 0.45);
    phase.AddXY(0, "3:30 / 38%", "6/min.", 0, seconds * 0.82);
    phase.AddXY(0, "2:40 / 18%", "4/min.", 0, seconds);
    // Only the series of the first profile pass true as AddSeries' second argument; every later
    // profile passes false for all of its series.
    TNiceSeries& rorAv = chart.AddSeries(skSmooth, p == 0);
    rorAv.SetTitle(QStringLiteral("ROR av."));
    // One point every 15 s, falling linearly: at s = 15 the value is 10 * (20 − 12 * 15 / 900) =
    // 198, and at s = 900 it is 80, before the shift is added.
    for (int s = 15; s <= seconds; s += 15) {
      rorAv.AddXY(0, {}, {}, 10 * (20 - 12.0 * s / seconds) + shift, s);
    }
    TNiceSeries& rorFull = chart.AddSeries(skThickLine, p == 0);
    rorFull.SetTitle(QStringLiteral("ROR full"));
    TNiceSeries& bean = chart.AddSeries(skLine, p == 0);
    bean.SetTitle(QStringLiteral("Bean temp"));
    TNiceSeries& drum = chart.AddSeries(skLine, p == 0);
    drum.SetTitle(QStringLiteral("Drum"));
    TNiceSeries& exitTemp = chart.AddSeries(skLine, p == 0);
    exitTemp.SetTitle(QStringLiteral("Exit temp"));
    // t is the time in seconds and u is the fraction of the roast, from 0 up to just under 1. For
    // example, bean at u = 0.25 is 60 + 150 * 0.5 = 135, drum climbs from 190 to 210, and exit
    // from 120 to 190.
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / samplesPerSecond;
      const double u = t / seconds;
      rorFull.AddXY(0, {}, {}, 10 * (20 - 12 * u + std::sin(t / 7.0)) + shift, t);
      bean.AddXY(0, {}, {}, 60 + 150 * std::sqrt(u) + shift, t);
      drum.AddXY(0, {}, {}, 190 + 20 * u + shift, t);
      exitTemp.AddXY(0, {}, {}, 120 + 70 * u + shift, t);
    }
    const char* bandTitles[] = {"Drum speed", "Fan", "Power"};
    for (int b = 0; b < 3; ++b) {
      TNiceSeries& band = chart.AddSeries(skBand, p == 0);
      band.SetTitle(QString::fromLatin1(bandTitles[b]));
      // Six steps at seconds * k / 6 (150, 300 … 900 s by default), each valued in 1 to 9. For
      // example, b = 2, p = 0, k = 6 gives 8 % 9 + 1 = 9.
      for (int k = 1; k <= 6; ++k) band.AddXY(0, {}, {}, (k + b + p) % 9 + 1, seconds * k / 6.0);
    }
    TNiceSeries& dots = chart.AddSeries(skDots, false);
    // The first argument comes from integer division and runs from 0 to 10: for 900 s, s = 30
    // gives 0 and s = 450 gives 5. That makes 31 dots for the default roast.
    for (int s = 0; s <= seconds; s += 30) dots.AddXY(s * 10 / seconds, {}, {}, 30, s);
    // FC start lies at 80 % of the roast (720 s by default) and TP at a fixed 90 s, both raised by
    // the profile's shift like its curves.
    chart.AddMarker(10, 2, QStringLiteral("196°C"), QStringLiteral("8:00"),
                    QStringLiteral("FC start"), QColor(153, 0, 0), 196 + shift, seconds * 0.8);
    chart.AddMarker(10, 2, QStringLiteral("95°C"), QStringLiteral("1:30"), QStringLiteral("TP"),
                    QColor(128, 128, 128), 95 + shift, 90);
  }
  chart.EndUpdate();
}

}  // namespace kavrilo::chart::testing
