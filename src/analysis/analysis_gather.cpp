#include "analysis/analysis_gather.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "profile/file_access.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"

namespace kavrilo::analysis {

namespace {

struct TFileResult {
  std::optional<TAnalysisRecord> record;
  QString problem;
};

int ThreadsFor(int wanted, int files) {
  int threads = wanted > 0 ? wanted : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 16);
  return std::clamp(files, 1, threads);
}

// Reads files one after another into one buffer, so that its memory is taken once.
class TFileReader {
 public:
  TFileResult Read(const QString& path) {
    TFileResult result;
    if (profile::IsPlaybackFileName(QFileInfo(path).fileName())) return result;
    const files::TReadResult read =
        files::ReadRegularFile(QFile::encodeName(path).toStdString(), m_buffer);
    if (read.Ok()) {
      result.record = AnalysisRecordOfText(m_buffer.View(), path);
      if (result.record) return result;
    }
    // What is wrong with the file, in the words every other reader of profiles uses.
    const profile::TLoadedProfile loaded = profile::LoadProfile(path);
    if (!loaded.Ok())
      result.problem = loaded.message;
    else
      result.record = MakeAnalysisRecord(*loaded.document, path);
    return result;
  }

 private:
  files::TFileBuffer m_buffer;
};

}  // namespace

TExtraction ExtractProfiles(const QStringList& paths, const TExtractHooks& hooks) {
  TExtraction extraction;
  const int total = static_cast<int>(paths.size());
  std::vector<TFileResult> results(static_cast<std::size_t>(total));

  // Every worker takes the next file in turn and puts its result in the file's own place,
  // so the records keep the order of the paths however the threads interleave.
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int done = 0;
  auto work = [&] {
    TFileReader reader;
    for (int i = next++; i < total && !stop; i = next++) {
      results[static_cast<std::size_t>(i)] = reader.Read(paths.at(i));
      const std::lock_guard lock(mutex);
      if (++done == total) finished.notify_one();
    }
  };
  std::vector<std::thread> workers;
  const int threads = ThreadsFor(hooks.threads, total);
  workers.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) workers.emplace_back(work);

  // The caller's thread only reports, so that a window can keep painting while files are
  // read, also while one slow file is. It wakes at intervals rather than for every file: on
  // two cores a wake for each file took time from the readers.
  constexpr auto kReportInterval = std::chrono::milliseconds(40);
  for (;;) {
    std::unique_lock lock(mutex);
    finished.wait_for(lock, kReportInterval, [&] { return done == total; });
    const int reported = done;
    lock.unlock();
    if (hooks.progress && !hooks.progress(reported, total)) stop = true;
    if (reported == total || stop) break;
  }
  for (std::thread& worker : workers) worker.join();

  if (stop) {
    extraction.cancelled = true;
    return extraction;
  }
  extraction.records.reserve(results.size());
  for (TFileResult& result : results) {
    if (result.record)
      extraction.records.push_back(std::move(*result.record));
    else if (!result.problem.isEmpty())
      extraction.problems.append(result.problem);
  }
  return extraction;
}

}  // namespace kavrilo::analysis
