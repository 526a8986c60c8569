// ConvertUrlsToLinks over a 2 MiB page holding 20,000 addresses (and over
// twice that page), against one lower-casing pass over the page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>

#include "bench/bench_ratio.h"
#include "tarnwick/package/url_links.h"

namespace {

std::string makePage(int scale) {
  // Scale 1 gives 2 << 20 = 2,097,152 bytes and 20,000 addresses, so gap = 2,097,152 / 20,000 =
  // 104 bytes.
  const std::size_t size = static_cast<std::size_t>(2 * scale) << 20;
  const int addresses = 20000 * scale;
  const std::size_t gap = size / static_cast<std::size_t>(addresses);
  std::mt19937 rng(5);
  const char* words[] = {
      "Lorem ",         "ipsum ", "dolor ",       "<p>",
      "</p>\n",         "sit ",   "<b>amet</b> ", "<a href=\"page.html\">page</a> ",
      "<abbr>x</abbr> "};
  // Each form takes the address index, so every address differs; they cover a bare www host, a
  // query string, a trailing period and upper case.
  const char* forms[] = {"www.site%d.example/path ", "http://host%d.example/a?b=1&c=2 ",
                         "https://www.secure%d.example. ", "WWW.CAPS%d.EXAMPLE "};
  std::string page = "<html><body>\n";
  page.reserve(size + 256);
  // Ninety-six bytes hold the longest form with an index below 40,000.
  char address[96];
  for (int i = 0; i < addresses; ++i) {
    std::snprintf(address, sizeof address, forms[rng() % 4], i);
    // Same spacing as the recipe bench: address i ends at or just past (i+1) * gap.
    while (page.size() + std::strlen(address) < static_cast<std::size_t>(i + 1) * gap)
      page += words[rng() % 9];
    page += address;
  }
  while (page.size() < size)
    page += words[rng() % 9];
  return page;
}

// Both pages are built on the first call; any scale but 1 returns the 4 MiB one.
const std::string& page(int scale) {
  static const std::string one = makePage(1);
  static const std::string two = makePage(2);
  return scale == 1 ? one : two;
}

void BM_LowerCasePass(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    benchmark::DoNotOptimize(lower.data());
  }
}

void BM_ConvertUrlsToLinks(benchmark::State& state) {
  const std::string& text = page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string out = tarnwick::ConvertUrlsToLinks(text);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_LowerCasePass)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_ConvertUrlsToLinks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
  // Each entry divides the first benchmark's time by the second's against a goal; 2.3 for doubling
  // the page leaves room above the 2.0 of linear growth.
  return bench::runWithRatios(argc, argv,
                              {{"ConvertUrlsToLinks 2 MiB / one lower-casing pass",
                                "BM_ConvertUrlsToLinks/1", "BM_LowerCasePass/1", 20.0},
                               {"ConvertUrlsToLinks 4 MiB / 2 MiB", "BM_ConvertUrlsToLinks/2",
                                "BM_ConvertUrlsToLinks/1", 2.3}});
}
