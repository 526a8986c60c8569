#pragma once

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

// Runs the registered benchmarks with the console reporter, then prints each
// ratio (from the fastest repetition of each benchmark) and whether it meets
// its goal. Returns 0; figures are reported, not asserted.
int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
