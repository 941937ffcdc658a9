// Where everything of a chart goes for a given size: rectangles, axis labels, the mappings
// between values and pixels, and the pixels of every point. Painting only reads this.
#pragma once

#include <QPoint>
#include <QString>
#include <cstddef>
#include <vector>

#include "chart/chart_records.h"
#include "chart/interval.h"
#include "chart/pixel_rect.h"
#include "chart/scale_map.h"

namespace kavrilo::chart {

class TNiceChart;
class TextMetrics;

// How the painter tells series apart, fixed by the series' place in the list.
struct SeriesSlot {
  int colorIndex = 0;  // palette index 0 to 13, not counting bands and phase bars before it
  int bandIndex = 0;   // kind 4: 1 for the first band series
  int phaseIndex = 0;  // kind 5: 0 for the first phase bar
  int barIndex = 0;    // kind 3: 0 for the first bar series
};

// A bold line over the legend entries of a group of series.
struct LegendHeading {
  int offset = 0;  // from the legend's top, as the series' legend offsets
  QString text;
};

struct ChartLayout {
  int width = 0;
  int height = 0;
  PixelRect plot;
  PixelRect title;
  PixelRect legend;
  std::vector<LegendHeading> legendHeadings;
  PixelRect textBox;
  PixelRect note;  // the note's text cell; empty without a note
  // The note's lines as written: its own lines, those too wide for the chart split where
  // their parts meet, then between words.
  std::vector<QString> noteLines;
  int textBoxBottom = 0;
  int textLineHeight = 0;
  std::vector<int> columnLines;   // lines per text box column in use
  std::vector<int> columnWidths;  // widest line per column
  int markerSize = 1;

  ScaleMap xMap;
  ScaleMap yMap;
  // The values from the left to the right end of the time axis and from its bottom to its
  // top: the labelled range, or exactly the zoomed one.
  Interval visibleX;
  Interval visibleY;
  bool onePerValue = false;  // X pixels come from the labels, one per distinct X value
  int zeroRow = 0;
  bool noData = false;
  // Hidden below the minimum plot size, so that the curves keep their room.
  bool phaseBarsHidden = false;
  bool bandsHidden = false;
  int barSeriesCount = 0;
  int barSlotWidth = 0;

  std::vector<TAxisLabel> xLabels;
  std::vector<TAxisLabel> yLabels;
  std::vector<SeriesSlot> series;

  // Whether series of the kind are left out of the plot and the legend at this size.
  bool Hides(int kind) const;

  QPoint ValueToPixel(double Y, double X) const;
  // For runs of points in X order: hint remembers the category label last found.
  QPoint ValueToPixel(double Y, double X, size_t& hint) const;
  bool PixelToValue(QPoint pixel, double& X, double& Y) const;

  // Buffers the layout reuses from one run to the next.
  std::vector<double> distinctX;
  std::vector<double> mergeBuffer;

 private:
  int CategoryPixel(double X, size_t& hint) const;
};

// Lays the chart out for a drawing of width by height pixels: fills the chart's layout and
// the pixels, tolerances, legend offsets and splines of its series.
void LayoutChart(TNiceChart& chart, int width, int height, TextMetrics& metrics);

}  // namespace kavrilo::chart
