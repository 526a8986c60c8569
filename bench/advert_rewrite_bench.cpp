// The image rewriting of a downloaded advert page of 1 MiB with 1,000 image
// tags (the downloads replaced by a no-op), against one copy of the page; and
// the same with a page twice as long and twice the tags.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_ratio.h"
#include "quillstep/advert/image_rewriter.h"

namespace {

// About `bytes` of page text with `tags` image tags spread through it, in
// the forms a page uses (quoted, unquoted, single quotes, capitals).
std::string page(std::size_t bytes, int tags) {
  static const char* const kForms[] = {
      "<img src=\"images/pic%d.png\" alt=\"picture\">", "<IMG SRC=/shared/logo%d.gif width=20>",
      "<img class=\"wide\" src='banner%d.jpg'>", "<img src=\"http://cdn.ads.example/p/%d.png\">"};
  const std::size_t filler = bytes / static_cast<std::size_t>(tags);
  std::string text = "<html><head><title>Offer</title></head><body>";
  text.reserve(bytes + 1024);
  char tag[128];
  for (int i = 0; i < tags; ++i) {
    std::snprintf(tag, sizeof tag, kForms[i % 4], i);
    text += tag;
    text += "<p>";
    while (text.size() < static_cast<std::size_t>(i + 1) * filler)
      text += "Letters for every occasion, written in minutes. ";
    text += "</p>\n";
  }
  text += "</body></html>";
  return text;
}

void BM_CopyPage(benchmark::State& state) {
  const std::string text = page(1 << 20, 1000);
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_Rewrite(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const std::string text = page(static_cast<std::size_t>(scale) << 20, 1000 * scale);
  quillstep::ImageSources sources;
  sources.siteRoot = "http://ads.example/";
  sources.pageFolderUrl = "http://ads.example/offers/";
  // A local reference as long as a cache path usually is; nothing is fetched.
  const std::string local = "file:///home/someone/programs/letter-wizard/cache/0letter-wizard";
  sources.fetch = [&](std::size_t, const std::string& url) {
    benchmark::DoNotOptimize(url.data());
    return local;
  };
  for (auto _ : state) {
    std::string out = quillstep::rewriteImages(text, sources);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_CopyPage)->Unit(benchmark::kMicrosecond)->Repetitions(7);
BENCHMARK(BM_Rewrite)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(
      argc, argv,
      {{"rewrite 1 MiB, 1,000 images / copy of the page", "BM_Rewrite/1", "BM_CopyPage", 5.0},
       {"rewrite 2 MiB, 2,000 images / 1 MiB, 1,000 images", "BM_Rewrite/2", "BM_Rewrite/1", 2.3}});
}
