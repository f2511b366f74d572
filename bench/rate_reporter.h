// A console reporter that also remembers each benchmark's rate, so that a
// benchmark's main can set a figure beside its in-run reference at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/game_thread.h"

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

// Runs the benchmarks on the game thread with a RateReporter, then hands
// the rates to summary.
inline int run_and_summarise(int argc, char** argv,
                             const std::function<void(std::map<std::string, double>&)>& summary) {
  benchmark::Initialize(&argc, argv);
  return host::run_on_game_thread([&] {
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter.rates);
    benchmark::Shutdown();
    return 0;
  });
}

// "title" and "  a M unit/s, plain b M unit/s = a/b x", when both ran.
inline void print_beside(const char* title, const char* unit, double a, double b) {
  if (a <= 0 || b <= 0) return;
  std::printf("\n%s\n  %.2f M %s/s, plain %.2f M %s/s = %.2fx\n", title, a / 1e6, unit, b / 1e6, unit, a / b);
}

}  // namespace bench
