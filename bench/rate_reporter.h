// A console reporter that also remembers each benchmark's rate, so that a
// benchmark's main can set a figure beside its in-run reference at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
 public:
  // counter: "items_per_second" or "bytes_per_second"; each rate is divided
  // by scale.
  explicit RateReporter(const char* counter = "items_per_second", double scale = 1.0)
      : counter_(counter), scale_(scale) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const auto it = r.counters.find(counter_);
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value / scale_;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> rates;

 private:
  std::string counter_;
  double scale_;
};

}  // namespace bench
