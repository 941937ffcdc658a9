// Extracting the analysis records of a folder of 1,000 real-size profiles, side by side with
// filling the profile list of the same folder, both with the program's own threads. The
// analysis window opens on a folder the list has just shown, so its extraction should cost
// no more than about twice the list fill. Ends with the ratio line (extraction time divided
// by list-fill time; lower is better).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <thread>

#include "analysis/analysis_gather.h"
#include "bench_folders.h"
#include "bench_report.h"
#include "browser/profile_list.h"

namespace {

constexpr int kProfiles = 1000;

struct TFolder {
  QTemporaryDir root;
  QString path;
  QStringList files;
  std::size_t roasts = 0;  // the files that are no playback profiles
};

const TFolder& Folder() {
  static const TFolder* folder = [] {
    auto* f = new TFolder;
    f->path = f->root.filePath(QStringLiteral("p"));
    kavrilo::bench::WriteRealSizeFolder(f->path, kProfiles, 29);
    const QDir dir(f->path);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
      f->files.append(dir.filePath(name));
      if (!name.contains(QLatin1String("-KVP"))) ++f->roasts;
    }
    return f;
  }();
  return *folder;
}

void BM_ListFill(benchmark::State& state) {
  kavrilo::browser::TProfileList list;
  const kavrilo::settings::TUserSettings settings;
  for (auto _ : state) {
    if (list.Fill(Folder().path, settings) != kProfiles)
      state.SkipWithError("wrong number of rows");
    benchmark::DoNotOptimize(list.Rows().data());
  }
}

void BM_AnalysisExtract(benchmark::State& state) {
  for (auto _ : state) {
    const kavrilo::analysis::TExtraction extraction =
        kavrilo::analysis::ExtractProfiles(Folder().files);
    if (extraction.records.size() != Folder().roasts || !extraction.problems.isEmpty())
      state.SkipWithError("wrong number of records");
    benchmark::DoNotOptimize(extraction.records.data());
  }
}

// The CPU time of all threads beside the real time: on a shared machine the work done is the
// steadier measure.
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_AnalysisExtract)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Folder();
  // The median: the machine is shared, and a run that another process slowed is no measure.
  kavrilo::bench::TRatioReporter capture(kavrilo::bench::TRatioReporter::Clock::Real, "median");
  benchmark::RunSpecifiedBenchmarks(&capture);
  const double list = capture.Time("BM_ListFill/process_time/real_time");
  const double extract = capture.Time("BM_AnalysisExtract/process_time/real_time");
  const double listCpu = capture.CpuTime("BM_ListFill/process_time/real_time");
  const double extractCpu = capture.CpuTime("BM_AnalysisExtract/process_time/real_time");
  if (list > 0 && extract > 0 && listCpu > 0)
    std::printf(
        "\nanalysis extract vs list fill: %.1fx  (%d files, own threads on %u cores; CPU time "
        "of all threads %.1fx)\n",
        extract / list, kProfiles, std::thread::hardware_concurrency(), extractCpu / listCpu);
  benchmark::Shutdown();
  return 0;
}
