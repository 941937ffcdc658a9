// The readout under the mouse: a vertical line and three labels with the roast time, the bean
// temperature and the rate of rise of the first profile at the mouse's time, or an idle hint
// outside the plot. Computed here as positions and texts; the window only applies them.
#pragma once

#include <QLocale>
#include <QSize>
#include <QString>
#include <functional>

#include "browser/profile_chart.h"
#include "chart/nice_chart.h"

namespace kavrilo::browser {

inline const QString kReadoutIdleHint = QStringLiteral("  Move mouse over\n  chart to get values");

// Where the line runs, in the coordinates of the chart's parent.
struct TReadoutLine {
  int top = 0;
  int height = 0;
  int timeLabelTop = 0;
};

TReadoutLine PlaceLine(int chartTopInParent, int chartHeight, const chart::TNiceChart& chart);

struct TReadout {
  bool hintVisible = true;  // the idle hint instead of the line and labels
  QString hint = kReadoutIdleHint;
  bool lineVisible = false;
  int lineX = 0;
  int labelX = 0;
  QString time;
  int timeTop = 0;
  QString bean;
  int beanTop = 0;
  bool rorVisible = false;
  QString ror;
  int rorTop = 0;
  // False when nothing at all changes (no profile is current).
  bool changed = false;
};

// The size a label takes for a text, in the window's font.
using TLabelMeasure = std::function<QSize(const QString& text)>;

// x and y in pixels of the chart's client area. The labels keep off the texts of event
// markers and the note; measure gives their sizes (without it, the chart's axis font).
TReadout ReadoutAt(const chart::TNiceChart& chart, const TProfileChartState& state,
                   const settings::TUserSettings& settings, int x, int y,
                   const QLocale& locale = QLocale(), const TLabelMeasure& measure = {});

}  // namespace kavrilo::browser
