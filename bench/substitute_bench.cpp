// substituteAnswers over a recipe of 1 MiB with 1,000 fields and 20,000
// placeholders (and over twice that recipe), against one copy of the recipe
// plus one scan for "[#".
#include <benchmark/benchmark.h>

#include <random>

#include "bench/bench_ratio.h"
#include "quillstep/output/expansion.h"

namespace {

using namespace quillstep;

// Placeholder names and answers are both drawn from field_0 to field_999, so every placeholder the
// recipe holds has an answer to substitute.
constexpr int kFields = 1000;

std::string fieldName(int i) {
  return "field_" + std::to_string(i);
}

// Built once, on the first call; every tenth field (field_0, field_10, ...) gets an empty value,
// so 100 of the 1,000 answers substitute nothing.
const AnswerMap& benchAnswers() {
  static const AnswerMap map = [] {
    AnswerMap m;
    for (int i = 0; i < kFields; ++i)
      m[fieldName(i)] = AnswerEntry{0, i % 10 == 0 ? "" : "answer number " + std::to_string(i)};
    return m;
  }();
  return map;
}

// `mebibytes` of text holding 20,000 placeholders per MiB, spread at random
// among plain words.
std::string makeRecipe(int mebibytes) {
  // For one MiB: size is 1,048,576 bytes and there are 20,000 placeholders, so gap is 1,048,576 /
  // 20,000 = 52 bytes per placeholder.
  const std::size_t size = static_cast<std::size_t>(mebibytes) << 20;
  const int placeholders = 20000 * mebibytes;
  // A fixed seed gives the same recipe on every run.
  std::mt19937 rng(99);
  std::string text;
  text.reserve(size + 64);
  const std::size_t gap = size / static_cast<std::size_t>(placeholders);
  const char* words[] = {"lorem ", "ipsum ", "dolor ", "<p>", "</p>\r\n", "amet, ", "[x] "};
  for (int i = 0; i < placeholders; ++i) {
    const std::string ph = "[#" + fieldName(static_cast<int>(rng() % kFields)) + "#]";
    // Filler words go in until the next placeholder would end at i+1 gaps, so placeholder i ends
    // at or a few bytes past (i+1) * gap.
    while (text.size() + ph.size() < static_cast<std::size_t>(i + 1) * gap)
      text += words[rng() % 7];
    text += ph;
  }
  while (text.size() < size)
    text += words[rng() % 7];
  return text;
}

// Both recipes are built on the first call whatever the argument; any value but 1 returns the 2
// MiB one.
const std::string& recipe(int mebibytes) {
  static const std::string one = makeRecipe(1);
  static const std::string two = makeRecipe(2);
  return mebibytes == 1 ? one : two;
}

void BM_CopyAndScan(benchmark::State& state) {
  const std::string& text = recipe(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string copy = text;
    std::size_t count = 0;
    for (std::size_t at = copy.find("[#"); at != std::string::npos; at = copy.find("[#", at + 2))
      ++count;
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SubstituteAnswers(benchmark::State& state) {
  const std::string& text = recipe(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // substituteAnswers works in place, so each iteration copies first; the copy is timed here
    // just as in the baseline.
    std::string copy = text;
    substituteAnswers(copy, benchAnswers(), true, LeadBytes::none());
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(BM_CopyAndScan)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_SubstituteAnswers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"substitute 1 MiB / (copy + scan for \"[#\") 1 MiB",
                                "BM_SubstituteAnswers/1", "BM_CopyAndScan/1", 10.0},
                               {"substitute 2 MiB / substitute 1 MiB", "BM_SubstituteAnswers/2",
                                "BM_SubstituteAnswers/1", 2.3}});
}
