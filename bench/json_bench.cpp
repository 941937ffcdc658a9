// Parsing into the document tree and generating text, on the real recordings and on large
// generated profiles, side by side with RapidJSON (DOM), simdjson (DOM) and nlohmann/json.
// Ends with one ratio line per comparison (ours divided by theirs; higher is better for
// speed, lower for memory).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_report.h"
#include "profile/json.h"
#include "samplegen/samplegen.h"

namespace {

using kavrilo::json::GenerateJsonText;
using kavrilo::json::JsonPtr;
using kavrilo::json::ParseJsonText;

// A set of JSON texts kept in memory, with their total length in bytes so that each benchmark can
// report throughput.
struct TCorpus {
  std::vector<std::string> texts;
  std::size_t bytes = 0;
};

// Reads every .json file in the fixtures folder; a missing folder gives an empty corpus, which
// SetUp turns into a skipped run and main into the fallback to the generated profiles.
TCorpus RealCorpus() {
  TCorpus c;
  const std::filesystem::path folder(KAVRILO_REAL_FIXTURES);
  std::error_code ec;
  // The error_code overload returns false instead of throwing when the folder is absent or
  // unreadable.
  if (!std::filesystem::is_directory(folder, ec)) return c;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Sorted because directory_iterator gives no fixed order, so every run parses the files in the
  // same sequence.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    // Read in binary mode so that no newline is translated and the byte count equals the file's
    // size.
    c.texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    c.bytes += c.texts.back().size();
  }
  return c;
}

// Long roasts at 4 samples per second: the largest files owners have.
TCorpus GeneratedCorpus() {
  TCorpus c;
  // Four 20-minute roasts at 4 samples per second: actions on seeds 100 and 102 (even i), numbers
  // written as text only for seed 101.
  for (unsigned i = 0; i < 4; ++i) {
    kavrilo::samplegen::TSampleOptions o;
    o.seed = 100 + i;
    o.sampleRate = 4;
    o.roastSeconds = 1200;
    o.withActions = i % 2 == 0;
    o.numbersAsText = i == 1;
    c.texts.push_back(kavrilo::samplegen::GenerateProfileText(o));
    c.bytes += c.texts.back().size();
  }
  return c;
}

// Argument 0 selects the real corpus, any other value the generated one; both statics are built on
// the first call, once per process, before any timed loop starts.
const TCorpus& Corpus(int which) {
  static const TCorpus real = RealCorpus();
  static const TCorpus generated = GeneratedCorpus();
  return which == 0 ? real : generated;
}

// Runs after the loop because iterations() is only known then. Example: a corpus of 180,000 bytes
// over 500 iterations reports 90,000,000 bytes; an empty corpus marks the run as an error, and
// TRatioReporter then drops it.
void SetUp(benchmark::State& state, const TCorpus& corpus) {
  if (corpus.texts.empty()) state.SkipWithError("no files");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

// One iteration parses the whole corpus, and each tree is freed before the next text, so the time
// includes freeing.
void BM_Parse_Kavrilo(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& t : corpus.texts) {
      JsonPtr value = ParseJsonText(t);
      benchmark::DoNotOptimize(value.get());
    }
  SetUp(state, corpus);
}

void BM_Parse_RapidJSON(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& t : corpus.texts) {
      // A fresh Document per text, so RapidJSON also pays for its allocations on every parse.
      rapidjson::Document d;
      d.Parse(t.data(), t.size());
      benchmark::DoNotOptimize(d.IsObject());
    }
  SetUp(state, corpus);
}

void BM_Parse_Simdjson(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  // The parser and the padded copies are made before the loop, so only parsing is timed, with
  // simdjson reusing its buffers across iterations.
  simdjson::dom::parser parser;
  std::vector<simdjson::padded_string> padded;
  for (const std::string& t : corpus.texts) padded.emplace_back(t);
  for (auto _ : state)
    for (const auto& t : padded) {
      auto doc = parser.parse(t);
      benchmark::DoNotOptimize(doc.error());
    }
  SetUp(state, corpus);
}

void BM_Parse_Nlohmann(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& t : corpus.texts) {
      // No callback and exceptions off: invalid text yields a discarded value instead of throwing.
      auto j = nlohmann::json::parse(t, nullptr, false);
      benchmark::DoNotOptimize(j.is_object());
    }
  SetUp(state, corpus);
}

// Trees are parsed before the loop so only text generation is timed; bytes holds the output of the
// last iteration, so throughput counts generated text, not input.
void BM_Generate_Kavrilo(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  std::vector<JsonPtr> trees;
  for (const std::string& t : corpus.texts) trees.push_back(ParseJsonText(t));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const JsonPtr& tree : trees) {
      std::string out = GenerateJsonText(tree.get());
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Checked here because SetUp would report input bytes rather than output bytes.
  if (corpus.texts.empty()) state.SkipWithError("no files");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Generate_RapidJSON(benchmark::State& state) {
  const TCorpus& corpus = Corpus(static_cast<int>(state.range(0)));
  std::vector<std::unique_ptr<rapidjson::Document>> trees;
  for (const std::string& t : corpus.texts) {
    trees.push_back(std::make_unique<rapidjson::Document>());
    trees.back()->Parse(t.data(), t.size());
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& tree : trees) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      tree->Accept(writer);
      bytes += buffer.GetSize();
      benchmark::DoNotOptimize(buffer.GetString());
    }
  }
  if (corpus.texts.empty()) state.SkipWithError("no files");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Arg 0 is the real corpus, 1 the generated one; the runs are named "BM_Parse_Kavrilo/0" and so
// on, which is the form the ratio lambda looks up.
BENCHMARK(BM_Parse_Kavrilo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_RapidJSON)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Simdjson)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Nlohmann)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generate_Kavrilo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Generate_RapidJSON)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Heap growth while all trees of the corpus are alive, counting the vector and the Document
// objects too; each block's trees are freed at its closing brace, before the next measurement
// starts. Returns 0 when RapidJSON's growth measured 0.
double MemoryRatio(const TCorpus& corpus) {
  std::size_t ours = 0, theirs = 0;
  {
    const std::size_t before = kavrilo::bench::HeapInUse();
    std::vector<JsonPtr> trees;
    trees.reserve(corpus.texts.size());
    for (const std::string& t : corpus.texts) trees.push_back(ParseJsonText(t));
    ours = kavrilo::bench::HeapInUse() - before;
  }
  {
    const std::size_t before = kavrilo::bench::HeapInUse();
    std::vector<std::unique_ptr<rapidjson::Document>> trees;
    trees.reserve(corpus.texts.size());
    for (const std::string& t : corpus.texts) {
      trees.push_back(std::make_unique<rapidjson::Document>());
      trees.back()->Parse(t.data(), t.size());
    }
    theirs = kavrilo::bench::HeapInUse() - before;
  }
  return theirs ? static_cast<double>(ours) / static_cast<double>(theirs) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Default clock and aggregate: CPU time; without repetitions the iteration runs are the ones
  // kept.
  kavrilo::bench::TRatioReporter capture;
  benchmark::RunSpecifiedBenchmarks(&capture);

  // Prints theirs divided by ours, so 2.00x means ours took half the time; nothing is printed when
  // either run is missing and its time reads 0.
  auto ratio = [&](const char* label, const char* ours, const char* theirs, int which,
                   const char* suffix) {
    const std::string arg = "/" + std::to_string(which);
    const double a = capture.Time(std::string(ours) + arg);
    const double b = capture.Time(std::string(theirs) + arg);
    if (a > 0 && b > 0) std::printf("%s: %.2fx%s\n", label, b / a, suffix);
  };
  std::printf("\n");
  // The targets are set on the real recordings; the generated large profiles follow.
  const int main = Corpus(0).texts.empty() ? 1 : 0;
  const char* mainSuffix = main == 0 ? "" : "  (generated profiles: no real recordings found)";
  ratio("parse vs rapidjson", "BM_Parse_Kavrilo", "BM_Parse_RapidJSON", main, mainSuffix);
  ratio("parse vs simdjson", "BM_Parse_Kavrilo", "BM_Parse_Simdjson", main, mainSuffix);
  ratio("parse vs nlohmann", "BM_Parse_Kavrilo", "BM_Parse_Nlohmann", main, mainSuffix);
  ratio("generate vs rapidjson", "BM_Generate_Kavrilo", "BM_Generate_RapidJSON", main, mainSuffix);
  std::printf("memory vs rapidjson: %.2fx%s\n", MemoryRatio(Corpus(main)), mainSuffix);
  if (main == 0) {
    const char* g = "  (large generated profiles)";
    ratio("parse vs rapidjson", "BM_Parse_Kavrilo", "BM_Parse_RapidJSON", 1, g);
    ratio("parse vs simdjson", "BM_Parse_Kavrilo", "BM_Parse_Simdjson", 1, g);
    ratio("parse vs nlohmann", "BM_Parse_Kavrilo", "BM_Parse_Nlohmann", 1, g);
    ratio("generate vs rapidjson", "BM_Generate_Kavrilo", "BM_Generate_RapidJSON", 1, g);
    std::printf("memory vs rapidjson: %.2fx%s\n", MemoryRatio(Corpus(1)), g);
  }
  benchmark::Shutdown();
  return 0;
}
