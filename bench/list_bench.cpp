// Filling the profile list from folders of generated profiles of real size, side by side with
// simdjson parsing the same files and reading the same fields; single-threaded and with the
// list's own threads. Ends with the ratio lines (simdjson's time divided by ours; higher is
// better) and the memory the rows take.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_folders.h"
#include "bench_report.h"
#include "browser/profile_list.h"
#include "samplegen/samplegen.h"

namespace {

using kavrilo::browser::TProfileList;
using kavrilo::settings::TUserSettings;

// Folders of 100 and 1,000 profiles at 2 samples per second, pretty-printed as the recorder
// writes them (about 60 KB each), and one of 10,000 small ones for the memory of the rows.
struct TFolders {
  QTemporaryDir root;
  std::map<int, QString> byCount;
  std::map<int, std::size_t> bytes;
};

TFolders& Folders() {
  static TFolders* folders = [] {
    auto* f = new TFolders;
    for (int count : {100, 1000}) {
      const QString folder = f->root.filePath(QStringLiteral("p%1").arg(count));
      f->bytes[count] = kavrilo::bench::WriteRealSizeFolder(folder, count, 17);
      f->byCount[count] = folder;
    }
    return f;
  }();
  return *folders;
}

void BM_ListFill(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QString folder = Folders().byCount.at(count);
  TProfileList list;
  list.SetThreadCount(static_cast<int>(state.range(1)));
  const TUserSettings settings;
  for (auto _ : state) {
    const int rows = list.Fill(folder, settings);
    if (rows != count) state.SkipWithError("wrong number of rows");
    benchmark::DoNotOptimize(list.Rows().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Folders().bytes.at(count)));
}

// The same files, parsed by simdjson into its document, and the fields a row shows read.
void BM_Simdjson(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string folder = QFile::encodeName(Folders().byCount.at(count)).toStdString();
  static constexpr const char* kFields[] = {
      "dateTime", "roastName",      "beanName",   "weightGreen",    "roastRating",
      "rating",   "virtualSamples", "sampleRate", "totalRoastTime", "roastEndIndex"};
  simdjson::dom::parser parser;
  for (auto _ : state) {
    int rows = 0;
    double sink = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".json") continue;
      simdjson::padded_string text;
      if (simdjson::padded_string::load(entry.path().string()).get(text)) continue;
      simdjson::dom::element doc;
      if (parser.parse(text).get(doc)) continue;
      simdjson::dom::object object;
      if (doc.get(object)) continue;
      for (const char* name : kFields) {
        simdjson::dom::element value;
        if (object[name].get(value)) continue;
        if (value.is_number()) {
          sink += double(value);
        } else if (value.is_string()) {
          sink += static_cast<double>(std::string_view(value).size());
        }
      }
      ++rows;
    }
    if (rows != count) state.SkipWithError("wrong number of rows");
    benchmark::DoNotOptimize(sink);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Folders().bytes.at(count)));
}

// Thread count 0 is the list's own choice: one per core.
BENCHMARK(BM_ListFill)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Simdjson)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes the rows of a filled list keep, per row, over a folder of 10,000 small profiles
// (the size of a file does not change the size of its row).
double RowBytesPerProfile(int count) {
  QTemporaryDir dir;
  std::vector<kavrilo::samplegen::TSampleFile> files = kavrilo::samplegen::VariedFolder(count, 23);
  for (auto& file : files) {
    file.options.roastSeconds = 20;
    file.options.pretty = false;
  }
  kavrilo::samplegen::WriteSampleFiles(QFile::encodeName(dir.path()).toStdString(), files);
  const std::size_t before = kavrilo::bench::HeapInUse();
  TProfileList list;
  list.Fill(dir.path(), TUserSettings());
  malloc_trim(0);
  const std::size_t after = kavrilo::bench::HeapInUse();
  return list.RowCount() > 0 ? static_cast<double>(after - before) / list.RowCount() : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Folders();
  kavrilo::bench::TRatioReporter capture(kavrilo::bench::TRatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&capture);

  const unsigned cores = std::thread::hardware_concurrency();
  auto ratio = [&](int count, int threads, const char* suffix) {
    const double ours = capture.Time("BM_ListFill/" + std::to_string(count) + "/" +
                                     std::to_string(threads) + "/real_time");
    const double theirs = capture.Time("BM_Simdjson/" + std::to_string(count) + "/real_time");
    if (ours > 0 && theirs > 0)
      std::printf("list fill vs simdjson: %.2fx  (%d files, %s)\n", theirs / ours, count, suffix);
  };
  std::printf("\n");
  const std::string own = "own threads on " + std::to_string(cores) + " cores";
  ratio(100, 1, "single-threaded");
  ratio(1000, 1, "single-threaded");
  ratio(100, 0, own.c_str());
  ratio(1000, 0, own.c_str());
  const int rows = 10000;
  const double perRow = RowBytesPerProfile(rows);
  std::printf("rows memory: %.0f bytes per profile (%d profiles: %.1f MB)\n", perRow, rows,
              perRow * rows / 1e6);
  benchmark::Shutdown();
  return 0;
}
