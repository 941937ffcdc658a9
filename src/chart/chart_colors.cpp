/*
 * Maps palette, gradient, phase-bar, rating and hatch indexes to fixed colour values and bit
 * patterns. Every table lookup goes through Wrap, so any index, negative or too large, picks an
 * entry instead of reading outside a table.
 */
#include "chart/chart_colors.h"

#include <algorithm>
#include <cmath>

namespace kavrilo::chart {

namespace {

constexpr QRgb kNormal[kPaletteSize] = {
    qRgb(0, 0, 160),     qRgb(223, 0, 0),     qRgb(0, 255, 0),   qRgb(0, 128, 0),
    qRgb(255, 0, 0),     qRgb(0, 0, 255),     qRgb(0, 255, 255), qRgb(238, 170, 170),
    qRgb(170, 170, 238), qRgb(170, 238, 170), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(0, 102, 0),     qRgb(255, 0, 255)};

constexpr QRgb kSoft[kPaletteSize] = {qRgb(255, 194, 102), qRgb(218, 250, 90),  qRgb(77, 200, 244),
                                      qRgb(244, 77, 181),  qRgb(255, 159, 102), qRgb(90, 77, 244),
                                      qRgb(255, 224, 102), qRgb(255, 255, 102), qRgb(174, 77, 244),
                                      qRgb(254, 99, 104),  qRgb(116, 244, 77),  qRgb(77, 147, 244),
                                      qRgb(192, 192, 192), qRgb(128, 128, 128)};

constexpr QRgb kGradients[kBandGradients][2] = {
    {qRgb(244, 244, 244), qRgb(128, 128, 128)}, {qRgb(128, 255, 255), qRgb(0, 34, 160)},
    {qRgb(255, 255, 0), qRgb(223, 0, 0)},       {qRgb(248, 248, 248), qRgb(160, 160, 164)},
    {qRgb(136, 255, 255), qRgb(0, 68, 136)},    {qRgb(255, 255, 136), qRgb(236, 97, 0)},
    {qRgb(250, 250, 250), qRgb(170, 170, 170)}, {qRgb(170, 255, 255), qRgb(51, 102, 170)},
    {qRgb(255, 255, 170), qRgb(253, 136, 51)}};

constexpr HatchBitmap kHatches[kHatchCount] = {
    {"BRUSH01", 8, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {"BRUSH02", 8, {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15}},
    {"BRUSH03", 8, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
    {"BRUSH04", 8, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {"BRUSH05", 8, {0xFE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {"BRUSH06", 8, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {"BRUSH07", 8, {0xFF, 0xDD, 0xFF, 0x75, 0xFF, 0xDD, 0xFF, 0x55}},
    {"BRUSH08", 8, {0xA8, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {"BRUSH09", 8, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}},
    {"BRUSH10", 8, {0xEA, 0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55}},
    {"BRUSH11", 6, {0x00, 0x6C, 0x6C, 0x00, 0x6C, 0x6C, 0x00, 0x00}},
    {"BRUSH12", 8, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    {"BRUSH13", 8, {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}},
    {"BRUSH14", 8, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
    {"BRUSH15", 8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"BRUSH16", 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};

int Wrap(int index, int size) {
  // The second modulo turns a negative remainder positive: -1 with size 14 gives -1 + 14 = 13.
  return ((index % size) + size) % size;
}

int Lighten(int channel, int amount) {
  // This only brightens, so the sum is capped at 255 and needs no lower bound.
  return std::min(255, channel + amount);
}

}  // namespace

QColor PaletteColor(int index, bool soft) {
  return QColor((soft ? kSoft : kNormal)[Wrap(index, kPaletteSize)]);
}

std::array<QColor, 9> BandColors(int gradient) {
  const QColor light(kGradients[Wrap(gradient, kBandGradients)][0]);
  const QColor full(kGradients[Wrap(gradient, kBandGradients)][1]);
  std::array<QColor, 9> colors;
  for (int i = 0; i < 9; ++i) {
    // In the default round-to-nearest-even mode the nine shares are 0, 12, 25, 38, 50, 62, 75, 88
    // and 100 percent. Example: red going from 255 towards 223 at 12 % is 255 + (12 * -32) / 100 =
    // 255 - 3 = 252.
    const int p = static_cast<int>(std::nearbyint(100.0 * i / 8));
    // Integer division truncates toward zero, as the gradient is defined.
    colors[i] = QColor(light.red() + p * (full.red() - light.red()) / 100,
                       light.green() + p * (full.green() - light.green()) / 100,
                       light.blue() + p * (full.blue() - light.blue()) / 100);
  }
  return colors;
}

QColor PhaseBarColor(int box, int boxCount, int phaseIndex) {
  QColor base;
  int amount = 20;
  // Box 0 lightens by 15 per phase and the others by 20. A second box gets its own base only when
  // the bar has at least three boxes, so with two boxes the second box uses the last box's base.
  if (box == 0) {
    base = QColor(214, 252, 203);
    amount = 15;
  } else if (box == 1 && boxCount >= 3) {
    base = QColor(254, 250, 199);
  } else {
    base = QColor(227, 207, 198);
  }
  // A negative phase index adds nothing. Example: box 0 of phase 2 adds 30, which gives (244, 255,
  // 233) after the cap.
  amount *= std::max(0, phaseIndex);
  return QColor(Lighten(base.red(), amount), Lighten(base.green(), amount),
                Lighten(base.blue(), amount));
}

QColor GradeColor(QColor full, int tag) {
  // Tags 0 to 10 become p = 10 to 100 percent, and tags outside that range are clamped. Each
  // channel is p % of the full colour plus the rest of white: at tag 0 a channel of 200 gives 20 +
  // 230 = 250, and at tag 10 it keeps 200.
  const int p = 10 + 9 * std::clamp(tag, 0, 10);
  const auto shade = [p](int c) {
    return static_cast<int>(std::nearbyint(c * p / 100.0) + std::nearbyint(255 - 255 * p / 100.0));
  };
  return QColor(std::min(255, shade(full.red())), std::min(255, shade(full.green())),
                std::min(255, shade(full.blue())));
}

const HatchBitmap& Hatch(int index) {
  return kHatches[Wrap(index, kHatchCount)];
}

}  // namespace kavrilo::chart
