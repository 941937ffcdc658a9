// Loading and composing one real-size profile (2 samples per second, 15 minutes) into the
// main chart, side by side with parsing the same text into the document tree. Prints
// `compose vs parse: N.Nx` (load and compose time divided by parse time) and
// `draw selection vs parse: N.Nx` (the same and painting at window size).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>

#include "bench_report.h"
#include "browser/profile_chart.h"
#include "chart/qpainter_surface.h"
#include "profile/json.h"
#include "samplegen/samplegen.h"

namespace {

const std::string& ProfileText() {
  static const std::string text = [] {
    kavrilo::samplegen::TSampleOptions o;
    o.sampleRate = 2;
    o.roastSeconds = 900;
    o.seed = 42;
    return kavrilo::samplegen::GenerateProfileText(o);
  }();
  return text;
}

std::unique_ptr<kavrilo::profile::TqsJSONobject> Parse() {
  kavrilo::json::JsonPtr value = kavrilo::json::ParseJsonText(ProfileText());
  return std::unique_ptr<kavrilo::profile::TqsJSONobject>(
      static_cast<kavrilo::profile::TqsJSONobject*>(value.release()));
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = Parse();
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProfileText().size()));
}

// What a list selection does: parse, then draw as a new chart, laid out for the window.
void BM_LoadAndCompose(benchmark::State& state) {
  kavrilo::settings::TUserSettings settings;
  kavrilo::chart::TNiceChart chart;
  kavrilo::browser::SetupProfileChart(chart, settings);
  chart.SetClientSize(QSize(1200, 800));
  kavrilo::browser::TProfileChart composer(chart, settings);
  for (auto _ : state) {
    chart.BeginUpdate();
    chart.Clear();
    auto error = composer.LoadDocument(Parse(), QStringLiteral("/roasts/sample.json"), false, true);
    chart.EndUpdate();
    if (error) state.SkipWithError("not a profile");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProfileText().size()));
}

// What the window does when the selection timer fires: compose, then paint at window size.
void BM_DrawSelection(benchmark::State& state) {
  kavrilo::settings::TUserSettings settings;
  kavrilo::chart::TNiceChart chart;
  kavrilo::browser::SetupProfileChart(chart, settings);
  const QSize window(1200, 800);
  chart.SetClientSize(window);
  kavrilo::browser::TProfileChart composer(chart, settings);
  QImage image(window, QImage::Format_RGB32);
  for (auto _ : state) {
    chart.BeginUpdate();
    chart.Clear();
    auto error = composer.LoadDocument(Parse(), QStringLiteral("/roasts/sample.json"), false, true);
    chart.EndUpdate();
    QPainter painter(&image);
    kavrilo::chart::QPainterSurface surface(painter);
    chart.Paint(surface);
    if (error) state.SkipWithError("not a profile");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ProfileText().size()));
}

// Medians of several runs: the ratios compare times of a few hundred microseconds on a
// machine that may be busy with other work.
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSelection)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadAndCompose)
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
  const double parse = capture.Time("BM_Parse");
  const double compose = capture.Time("BM_LoadAndCompose");
  std::fflush(stdout);
  const double draw = capture.Time("BM_DrawSelection");
  if (parse > 0 && compose > 0) std::printf("\ncompose vs parse: %.2fx\n", compose / parse);
  if (parse > 0 && draw > 0) std::printf("draw selection vs parse: %.2fx\n", draw / parse);
  benchmark::Shutdown();
  return 0;
}
