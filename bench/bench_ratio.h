#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

// A figure to report at the end of a run: the time of one benchmark divided
// by the time of its baseline, with the goal it should stay under.
struct Ratio {
  std::string label;
  std::string measured;  // benchmark names as registered
  std::string baseline;
  double goal;
};

// A ratio worked out by the caller; `series`, when given, holds the same
// ratio over consecutive parts of the run, to show whether it holds steadily.
struct RatioFigure {
  std::string label;
  std::optional<double> value;  // none: not run
  double goal;
  std::vector<double> series;
};

// Prints the figures as a table with their goals, headed by `heading`.
void printRatios(const std::string& heading, const std::vector<RatioFigure>& figures);

// Runs the registered benchmarks with the console reporter, then prints each
// ratio (from the fastest repetition of each benchmark) and whether it meets
// its goal. Returns 0; figures are reported, not asserted.
int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
