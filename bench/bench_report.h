// What the benchmarks share: a console reporter that also keeps the time of each run, so a
// benchmark can end with its ratio lines, and the heap the C library has handed out.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace kavrilo::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  enum class Clock { Cpu, Real };

  // With repetitions, the aggregate ("mean", "median") stands for the run.
  explicit TRatioReporter(Clock clock = Clock::Cpu, std::string aggregate = "mean")
      : m_clock(clock), m_aggregate(std::move(aggregate)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != m_aggregate) continue;
      // Named as the benchmark is, whatever the number of repetitions.
      benchmark::BenchmarkName name = r.run_name;
      name.repetitions.clear();
      m_times[name.str()] =
          m_clock == Clock::Cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
      m_cpuTimes[name.str()] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time per iteration of the named run; 0 when it did not run.
  double Time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? 0.0 : it->second;
  }

  // The CPU time per iteration of the named run, whatever the clock; with
  // MeasureProcessCPUTime that of every thread. 0 when it did not run.
  double CpuTime(const std::string& name) const {
    auto it = m_cpuTimes.find(name);
    return it == m_cpuTimes.end() ? 0.0 : it->second;
  }

 private:
  Clock m_clock;
  std::string m_aggregate;
  std::map<std::string, double> m_times;
  std::map<std::string, double> m_cpuTimes;
};

// Heap bytes in use, as the C library counts them.
inline std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

}  // namespace kavrilo::bench
