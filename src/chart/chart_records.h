// The plain records a chart holds: data points, event markers and axis labels.
#pragma once

#include <QColor>
#include <QString>

#include "chart/pixel_rect.h"

namespace kavrilo::chart {

// One data point of a series; the pixel fields belong to the last layout.
struct TChartPoint {
  double X = 0.0;
  double Y = 0.0;
  int px = 0;
  int py = 0;
  PixelRect rect;  // marker, bar or box of the point
  // A band or phase box wholly outside a zoomed time axis: not drawn.
  bool outside = false;
  int tag = 0;  // e.g. a rating 0 to 10 that colours a dot
  QString text1;
  QString text2;
};

enum class MarkerShape { Circle = 0, Square = 1, Bar = 2 };

// A labelled event (crack, turning point) drawn over the series.
struct TEventMarker {
  double X = 0.0;
  double Y = 0.0;
  int px = 0;
  int py = 0;
  int size = 0;
  int shape = 0;  // MarkerShape
  QColor color;
  QString name;        // bold, above the marker
  QString text1;       // below the marker
  QString text2;       // below text1
  PixelRect labels;    // the marker with its three texts, set by the layout
  int labelShift = 0;  // the texts moved down from the marker by this, set by the layout
};

struct TAxisLabel {
  double value = 0.0;
  int px = 0;
  int py = 0;
  QString text;
};

}  // namespace kavrilo::chart
