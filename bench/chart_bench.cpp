// Lays out and paints a chart of three 20-minute profiles at 4 samples per second (every
// series kind, event markers) into a 1920x1080 image, beside a bare QPainter that draws only
// the same polylines into the same image, and prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "chart/nice_chart.h"
#include "chart/qpainter_surface.h"

namespace {

using namespace kavrilo::chart;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSamplesPerSecond = 4;
constexpr int kSeconds = 20 * 60;

void FillChart(TNiceChart& chart) {
  chart.BeginUpdate();
  chart.SetClientSize({kWidth, kHeight});
  chart.SetTitle(QStringLiteral("Three roasts"));
  chart.SetShowMarkers(false);
  chart.SetAxisXMinutes(true);
  chart.SetAxisXScale(60);
  chart.SetAxisYRight(true);
  chart.SetAxisYRightScale(10);
  chart.SetFixedYAxis(250);
  chart.SetTextBoxCols(2);
  chart.SetTextBoxColor(QColor(255, 255, 225));
  for (const char* line : {"Charge 200", "Drop 214", "Weight 500 g", "Loss 14%"}) {
    chart.AddText(QString::fromLatin1(line));
  }
  const int n = kSeconds * kSamplesPerSecond;
  for (int p = 0; p < 3; ++p) {
    const double shift = 5.0 * p;
    const bool first = p == 0;
    TNiceSeries& phase = chart.AddSeries(skPhaseBar, false);
    phase.AddXY(0, "5:00 / 42%", "9/min.", 0, 300);
    phase.AddXY(0, "4:30 / 38%", "6/min.", 0, 570);
    phase.AddXY(0, "3:00 / 20%", "4/min.", 0, kSeconds);
    TNiceSeries& rorAv = chart.AddSeries(skSmooth, first);
    for (int s = 15; s <= kSeconds; s += 15) rorAv.AddXY(0, {}, {}, 200 - s / 10.0 + shift, s);
    TNiceSeries& rorFull = chart.AddSeries(skThickLine, first);
    TNiceSeries& bean = chart.AddSeries(skLine, first);
    TNiceSeries& drum = chart.AddSeries(skLine, first);
    TNiceSeries& exitTemp = chart.AddSeries(skLine, first);
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSamplesPerSecond;
      const double u = t / kSeconds;
      rorFull.AddXY(0, {}, {}, 200 - 120 * u + 8 * std::sin(t / 5.0) + shift, t);
      bean.AddXY(0, {}, {}, 60 + 150 * std::sqrt(u) + shift, t);
      drum.AddXY(0, {}, {}, 190 + 20 * u + shift, t);
      exitTemp.AddXY(0, {}, {}, 120 + 70 * u + std::sin(t) + shift, t);
    }
    for (int b = 0; b < 3; ++b) {
      TNiceSeries& band = chart.AddSeries(skBand, first);
      for (int k = 1; k <= 8; ++k) band.AddXY(0, {}, {}, (k + b) % 9 + 1, kSeconds * k / 8.0);
    }
    TNiceSeries& dots = chart.AddSeries(skDots, false);
    for (int s = 0; s <= kSeconds; s += 30) dots.AddXY(s / 120, {}, {}, 30 + shift, s);
    TNiceSeries& bars = chart.AddSeries(skBar, false);
    for (int s = 60; s <= kSeconds; s += 60) bars.AddXY(0, {}, {}, 10 + p, s);
    chart.AddMarker(10, 2, "96°C", "1:30", "TP", QColor(128, 128, 128), 96 + shift, 90);
    chart.AddMarker(10, 2, "150°C", "4:00", "Yellowing", QColor(225, 215, 4), 150 + shift, 240);
    chart.AddMarker(10, 2, "196°C", "9:30", "FC start", QColor(153, 0, 0), 196 + shift, 570);
  }
  chart.EndUpdate();
}

struct Bench {
  TNiceChart chart;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  // What the bare painter draws: every line series' polyline with its pen.
  struct Line {
    std::vector<QPoint> pixels;
    QPen pen;
  };
  std::vector<Line> lines;

  Bench() {
    FillChart(chart);
    chart.Layout(kWidth, kHeight);
    const ChartLayout& layout = chart.LayoutResult();
    for (int i = 0; i < chart.SeriesCount(); ++i) {
      const TNiceSeries& series = chart.Series(i);
      const int kind = series.Kind();
      if (kind != skLine && kind != skSmooth && kind != skThickLine) continue;
      const QColor color = QColor::fromRgb(0, 0, 160 + i % 90);
      (void)layout;
      lines.push_back({series.Pixels(), QPen(color, kind == skThickLine ? 2 : 0)});
    }
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_ChartLayoutAndPaint(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.chart.Layout(kWidth, kHeight);
    QPainter painter(&b.image);
    QPainterSurface surface(painter);
    b.chart.Paint(surface);
  }
}
BENCHMARK(BM_ChartLayoutAndPaint)->Unit(benchmark::kMillisecond);

void BM_BarePolylines(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    QPainter painter(&b.image);
    for (const Bench::Line& line : b.lines) {
      painter.setPen(line.pen);
      painter.drawPolyline(line.pixels.data(), static_cast<int>(line.pixels.size()));
    }
  }
}
BENCHMARK(BM_BarePolylines)->Unit(benchmark::kMillisecond);

// Prints the usual table and keeps the CPU time per iteration of each benchmark: the ratio
// then holds on a machine that is busy with other work.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  explicit RecordingReporter(bool colour)
      : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> times;
};

// A reporter of our own does not follow --benchmark_color: colour goes to a terminal only,
// unless the flag says otherwise, so that logs and scripts read plain text.
bool UseColour(int argc, char** argv) {
  bool colour = isatty(STDOUT_FILENO) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no") colour = false;
    if (arg == "--benchmark_color=true" || arg == "--benchmark_color=yes") colour = true;
  }
  return colour;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const bool colour = UseColour(argc, argv);
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter(colour);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The coloured table leaves its last reset code at the start of the next line.
  std::cout << (colour ? "\n" : "") << std::flush;
  const double ours = reporter.times["BM_ChartLayoutAndPaint"];
  const double bare = reporter.times["BM_BarePolylines"];
  if (ours > 0 && bare > 0) std::printf("chart paint vs bare polylines: %.1fx\n", ours / bare);
  return 0;
}
