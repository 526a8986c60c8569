// buildFieldPages for 500 fields, one page each, against writing the same
// pages' bytes to the same number of files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/bench_ratio.h"
#include "platform/os/file_io.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_builder.h"
#include "tools/packwriter/quillstep_package_writer.h"

namespace {

using namespace quillstep;
constexpr int kFields = 500;

struct Fixture {
  std::filesystem::path root;
  std::filesystem::path exe;
  PackageImage image;
  std::vector<std::string> pages;  // what one build writes
  Fixture() {
    root =
        std::filesystem::temp_directory_path() / ("page-builder-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    packwriter::QuillstepPackage p;
    // Each field gets its own step page, and every page carries the header with a link
    // placeholder.
    p.settings.fieldPerStep = true;
    p.settings.headerEnabled = true;
    p.settings.headerHtml = "<h1>{#site#}</h1>";
    p.settings.outputButtons = 0x1FF;
    std::string recipe;
    for (int i = 0; i < kFields; ++i) {
      const std::string name = "question_" + std::to_string(i);
      p.fields.push_back({name,
                          "Please answer question " + std::to_string(i) +
                              ": see <a href=\"help.html\">help</a> for what to write here.",
                          "", 1, static_cast<std::uint32_t>(i % 4 == 0 ? 2 : 0), 0});
      // The recipe refers to each field by name, so every field is used.
      recipe += "<p>Answer " + std::to_string(i) + ": [#" + name + "#]</p>\r\n";
    }
    p.recipeFiles.push_back(packwriter::namedText("recipe.html", recipe));
    p.links.push_back({"site", "http://site.example/"});
    p.style = "body { font-family: sans-serif; }";
    std::vector<std::uint8_t> stub(4096, 0x90);
    platform::writeWholeFile(root / "stub", stub);
    exe = root / "wizard";
    packwriter::writeQuillstepProgram(root / "stub", p, exe);
    loadPackage(exe, image);
    // The first build, made outside any timing, gives the pages whose bytes the baseline writes.
    build(root / "first");
    const PageFolder folder = pageFolderFor(exe, root / "first");
    // Reads step pages 0, 1, 2 and so on until the first one that cannot be read, keeping their
    // bytes in order.
    for (int i = 0;; ++i) {
      auto bytes = platform::readWholeFile(stepPagePath(folder, i));
      if (!bytes) break;
      pages.emplace_back(bytes->begin(), bytes->end());
    }
  }
  ~Fixture() { std::filesystem::remove_all(root); }

  int build(const std::filesystem::path& temp) {
    // The page sources are read again on each build, so the timing includes reading them from the
    // program file.
    auto sources = readPageSources(exe, image.header, false);
    // A fresh, empty answer map for each build, so every build starts from the same state.
    AnswerMap answers;
    return buildFieldPages(pageFolderFor(exe, temp), *sources, image.settings, answers);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_WriteSameBytes(benchmark::State& state) {
  Fixture& f = fixture();
  const auto folder = f.root / "plain";
  std::filesystem::create_directories(folder);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      // The same number of files with the same bytes as one build writes, though under names of
      // its own.
      platform::writeWholeFile(folder / ("page" + std::to_string(i) + ".html"), f.pages[i]);
      bytes += f.pages[i].size();
    }
  }
  // The bytes are counted over every iteration, so the library can report them per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_BuildFieldPages(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(f.build(f.root / "built"));
  // The page count comes from the untimed first build.
  state.counters["pages"] = static_cast<double>(f.pages.size());
}

BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BuildFieldPages)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Packing, loading and the first build happen here, before any benchmark is timed.
  fixture();
  return bench::runWithRatios(argc, argv,
                              {{"buildFieldPages (500 fields) / writing the same bytes",
                                "BM_BuildFieldPages", "BM_WriteSameBytes", 3.0}});
}
