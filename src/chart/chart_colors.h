// The colour rules of the chart: series palettes, band gradients, phase-bar fills, rating
// shades of dots, and the monochrome hatch bitmaps that tell bars apart without colour.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>

namespace kavrilo::chart {

constexpr int kPaletteSize = 14;
constexpr int kMarkerShapes = 5;
constexpr int kBandGradients = 9;
constexpr int kHatchCount = 16;

enum class SeriesMarker { Square = 0, Circle = 1, TriangleUp = 2, TriangleDown = 3, Diamond = 4 };

QColor PaletteColor(int index, bool soft);

// The nine colours of a band, from the light end to the full end of gradient `gradient`.
std::array<QColor, 9> BandColors(int gradient);

// Fill of box `box` (0-based) of the phase bar number `phaseIndex` with `boxCount` boxes.
QColor PhaseBarColor(int box, int boxCount, int phaseIndex);

// A dot coloured by its rating: 10 gives the full colour, 0 a pale one.
QColor GradeColor(QColor full, int tag);

// A tiled fill pattern; bit 1 is white, bit 0 black, the most significant bit leftmost.
struct HatchBitmap {
  const char* name;
  int size;  // width and height
  std::array<std::uint8_t, 8> rows;
};

const HatchBitmap& Hatch(int index);

}  // namespace kavrilo::chart
