// The chart's view as the user moves it. Prints `zoom step vs full draw: N.Nx`: one wheel step
// on a zoomed chart of three real profiles (lay out the new visible range and paint a
// 1600x1000 picture) against laying out and painting the same chart unzoomed; and
// `ror smoothing vs parse: N.Nx`: the rate of rise of a 15-minute profile smoothed over the
// widest window, from its document, against parsing its text.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "bench_report.h"
#include "browser/profile_chart.h"
#include "chart/chart_zoom.h"
#include "chart/qpainter_surface.h"
#include "profile/json.h"
#include "profile/ror_smoothing.h"
#include "samplegen/samplegen.h"

namespace {

using namespace kavrilo;

const QSize kPicture(1600, 1000);

// Three real roasts when the recordings are there, else three generated ones.
void ComposeThree(chart::TNiceChart& chart, browser::TProfileChart& composer) {
  const QString real = QStringLiteral(KAVRILO_REAL_FIXTURES "/");
  chart.BeginUpdate();
  chart.Clear();
  for (int i = 0; i < 3; ++i) {
    const QString path = real + QStringLiteral("real-0%1.json").arg(i + 1);
    if (QFile::exists(path)) {
      composer.Load(path, i > 0, true);
      continue;
    }
    samplegen::TSampleOptions o;
    o.seed = 7 + i;
    o.roastSeconds = 900;
    json::JsonPtr value = json::ParseJsonText(samplegen::GenerateProfileText(o));
    composer.LoadDocument(std::unique_ptr<profile::TqsJSONobject>(
                              static_cast<profile::TqsJSONobject*>(value.release())),
                          QStringLiteral("/roasts/g.json"), i > 0, true);
  }
  chart.EndUpdate();
}

void Paint(chart::TNiceChart& chart, QImage& image) {
  QPainter painter(&image);
  chart::QPainterSurface surface(painter);
  chart.Paint(surface);
}

// The main chart of three roasts at the picture's size.
struct TThreeRoasts {
  TThreeRoasts() : composer(chart, settings) {
    browser::SetupProfileChart(chart, settings);
    chart.SetClientSize(kPicture);
    ComposeThree(chart, composer);
  }
  void Paint() { ::Paint(chart, image); }

  chart::TNiceChart chart;
  const settings::TUserSettings settings{};
  browser::TProfileChart composer;
  QImage image{kPicture, QImage::Format_RGB32};
};

void BM_FullDraw(benchmark::State& state) {
  TThreeRoasts roasts;
  for (auto _ : state) {
    roasts.chart.Changed();
    roasts.Paint();
  }
}

// Wheel steps in and out in turn around the first crack minutes, so that every step lays out
// a new zoomed range.
void BM_ZoomStep(benchmark::State& state) {
  TThreeRoasts roasts;
  chart::TNiceChart& chart = roasts.chart;
  chart.SetZoomRanges(chart::Interval{420, 600}, std::nullopt);
  const QPoint mouse = chart.ValueToPixel(100, 480);
  bool in = true;
  for (auto _ : state) {
    chart::ZoomAt(chart, chart::ZoomAxis::Time, mouse, chart::WheelZoomFactor(in ? 1 : -1));
    in = !in;
    roasts.Paint();
  }
  if (!chart.Zoomed()) state.SkipWithError("the chart lost its zoom");
}

const std::string& ProfileText() {
  static const std::string text = [] {
    samplegen::TSampleOptions o;
    o.sampleRate = 2;
    o.roastSeconds = 900;
    o.seed = 42;
    return samplegen::GenerateProfileText(o);
  }();
  return text;
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    json::JsonPtr value = json::ParseJsonText(ProfileText());
    benchmark::DoNotOptimize(value.get());
  }
}

void BM_RorSmoothing(benchmark::State& state) {
  json::JsonPtr value = json::ParseJsonText(ProfileText());
  const auto& doc = static_cast<const profile::TqsJSONobject&>(*value);
  for (auto _ : state) {
    std::vector<double> ror = profile::RorCurve(doc, 60);
    benchmark::DoNotOptimize(ror.data());
  }
}

BENCHMARK(BM_FullDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RorSmoothing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  kavrilo::bench::TRatioReporter capture(kavrilo::bench::TRatioReporter::Clock::Cpu, "median");
  benchmark::RunSpecifiedBenchmarks(&capture);
  std::fflush(stdout);
  const double full = capture.Time("BM_FullDraw");
  const double zoom = capture.Time("BM_ZoomStep");
  const double parse = capture.Time("BM_Parse");
  const double smoothing = capture.Time("BM_RorSmoothing");
  if (full > 0 && zoom > 0) std::printf("\nzoom step vs full draw: %.1fx\n", zoom / full);
  if (parse > 0 && smoothing > 0) std::printf("ror smoothing vs parse: %.1fx\n", smoothing / parse);
  benchmark::Shutdown();
  return 0;
}
