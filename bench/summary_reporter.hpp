// summary_reporter: the console reporter of the comparison benchmarks, which
// also keeps the CPU time per iteration of every run for the summary table
// that the programs print at the end.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class summary_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns_per_iteration;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions, the median stands for the benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      // CPU time: on a shared machine, wall time also counts the other
      // processes' turns.
      ns_per_iteration[r.run_name.function_name] =
          r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
    }
  }
};
