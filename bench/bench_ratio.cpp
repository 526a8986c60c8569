/*
 * Wraps the library's console reporter so that a run prints its normal table and then a table of
 * ratios. ReportRuns sees every run, keeps the smallest adjusted real time of each benchmark and
 * argument set across repetitions, and passes the runs on unchanged. Finalize divides the measured
 * benchmark's fastest time by its baseline's and hands the figures to printRatios. runWithRatios
 * ties these steps together and returns 0 whatever the figures show.
 */
#include "bench/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>

namespace bench {

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(const std::vector<Ratio>& ratios) : ratios_(ratios) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as means and medians are skipped, and so are runs that called
      // SkipWithError, so a failed benchmark yields no time.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Keyed by name and arguments, as the ratios name them ("BM_X/1").
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      // The entry starts at the largest double, so the first repetition always replaces it and
      // later ones can only lower it; with repetitions of 12.0, 11.5 and 11.8 ms it keeps 11.5.
      double& best = fastest_.try_emplace(key, std::numeric_limits<double>::max()).first->second;
      best = std::min(best, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<RatioFigure> figures;
    for (const Ratio& r : ratios_) {
      auto m = fastest_.find(r.measured);
      auto b = fastest_.find(r.baseline);
      RatioFigure& f = figures.emplace_back(RatioFigure{r.label, std::nullopt, r.goal, {}});
      // The value stays empty, and prints as "not run", when either benchmark was filtered out or
      // failed, or when the baseline time is zero.
      if (m != fastest_.end() && b != fastest_.end() && b->second > 0)
        f.value = m->second / b->second;
    }
    printRatios("ratio (fastest repetition)", figures);
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> fastest_;
};

}  // namespace

void printRatios(const std::string& heading, const std::vector<RatioFigure>& figures) {
  std::printf("\n%-58s %10s %8s  %s\n", heading.c_str(), "value", "goal", "");
  for (const RatioFigure& f : figures) {
    if (!f.value) {
      std::printf("%-58s %10s\n", f.label.c_str(), "not run");
      continue;
    }
    // The goal is an upper bound: a ratio of exactly 2.00 against a goal of 2.00 meets it.
    std::printf("%-58s %10.2f %8.2f  %s", f.label.c_str(), *f.value, f.goal,
                *f.value <= f.goal ? "meets goal" : "MISSES GOAL");
    if (!f.series.empty()) {
      std::printf("  (series:");
      for (double v : f.series)
        std::printf(" %.2f", v);
      std::printf(")");
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  // Takes the library's own flags out of argv, such as a filter.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(ratios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
