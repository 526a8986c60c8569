// Extraction of a 1 GiB ebook of 100 files against copying the same bytes
// with cp, and the peak memory of a process that only extracts.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "bench/bench_ratio.h"
#include "platform/os/file_io.h"
#include "tarnwick/package/extraction.h"
#include "tests/support/tarnwick_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// The ebook's files add up to 1 GiB in all: five HTML pages of 1 MiB each, and 95 binary files
// sharing the rest.
constexpr std::uint64_t kTotal = 1ull << 30;
constexpr int kFiles = 100;
constexpr int kPages = 5;
constexpr std::uint64_t kPageSize = 1u << 20;

struct Fixture {
  fs::path root;
  fs::path ebook;
  tarnwick::FileTable table;
  Fixture() {
    root = fs::temp_directory_path() / ("extraction-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "sources");
    packwriter::TarnwickPackage p;
    p.title = "Bench";
    // (1024 − 5) MiB / 95 gives 11,247,357 bytes for each binary file; the integer division drops
    // the remainder, so the total comes out a few bytes under 1 GiB.
    const std::uint64_t rest = (kTotal - kPages * kPageSize) / (kFiles - kPages);
    std::mt19937_64 rng(3);
    std::vector<std::uint8_t> chunk(1 << 20);
    for (int i = 0; i < kFiles; ++i) {
      const bool page = i < kPages;
      const std::string name =
          page ? "page" + std::to_string(i) + ".html" : "file" + std::to_string(i) + ".bin";
      const fs::path source = root / "sources" / name;
      auto out = platform::FileWriter::create(source);
      std::uint64_t left = page ? kPageSize : rest;
      while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        if (page) {
          std::string text;
          // Lines with random site numbers are appended until there are at least n bytes, then cut
          // to exactly n, so each page comes to exactly kPageSize.
          while (text.size() < n)
            text +=
                "<p>Read more at www.site" + std::to_string(rng() % 1000) + ".example today.</p>\n";
          out->write(std::string_view(text).substr(0, n));
        } else {
          // The buffer is filled in 8-byte words, so when n is not a multiple of 8 its last bytes
          // keep the previous fill; 11,247,357 bytes leave 5 such bytes at the end of each binary
          // file.
          for (std::size_t k = 0; k + 8 <= n; k += 8) {
            const std::uint64_t v = rng();
            std::memcpy(&chunk[k], &v, 8);
          }
          out->write(std::span(chunk.data(), n));
        }
        left -= n;
      }
      out->close();
      p.files.push_back({name, {}, source, {}});
    }
    ebook = root / "ebook";
    testing_support::writeBytes(root / "stub", testing_support::fakeViewerStub());
    testing_support::mergeEbook(ebook, p, root / "stub");
    // The sources go once they are merged, so only the ebook stays on disk beside the copies and
    // extractions.
    fs::remove_all(root / "sources");
    // The file table is read once here and reused by every extraction, so its reading is not
    // timed.
    table = tarnwick::readFileTable(testing_support::recordsOf(ebook).files);
  }
  ~Fixture() { fs::remove_all(root); }

  bool extract(const fs::path& folder) const {
    fs::create_directories(folder);
    tarnwick::BrandingValues values;
    auto start =
        tarnwick::ExtractPackage(ebook, table, folder, values, "Bench", "http://club.example/");
    // The failure is only printed here; the caller decides whether the run is marked as failed.
    if (!start) std::fprintf(stderr, "%s\n", tarnwick::messageFor(start.failure()).c_str());
    return start.ok();
  }
};

Fixture& fixture() {
  // Built on the first call, which main makes before any benchmark, so the 1 GiB setup is never
  // timed; it is destroyed at exit, which removes the root folder.
  static Fixture f;
  return f;
}

void BM_CopyWithCp(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path copy = f.root / "copy";
  // Both paths are wrapped in single quotes for the shell that std::system starts.
  const std::string command = "cp '" + f.ebook.string() + "' '" + copy.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(copy);
    ::sync();  // both sides start without dirty pages waiting to be written
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  fs::remove(copy);
}

void BM_ExtractPackage(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path folder = f.root / "run";
  for (auto _ : state) {
    state.PauseTiming();
    // The previous extraction is removed outside the timing, so each run starts from an empty
    // folder.
    fs::remove_all(folder);
    ::sync();
    state.ResumeTiming();
    if (!f.extract(folder)) state.SkipWithError("extraction failed");
  }
  fs::remove_all(folder);
}

// Real time is needed because cp runs in a child process, whose work would not count toward this
// process's CPU time.
BENCHMARK(BM_CopyWithCp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_ExtractPackage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// Peak resident memory, in KiB, of a child process that runs `work`.
long childPeakKiB(const std::function<void()>& work) {
  const pid_t pid = fork();
  // Both the child and the parent hold a copy of the fixture.
  if (pid == 0) {
    work();
    // _exit skips static destructors, so the child's copy of the fixture does not remove the root
    // folder the parent still uses.
    _exit(0);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  // On Linux ru_maxrss is in KiB. The idle child's figure is subtracted in main, so what the
  // forked copy brings with it does not count against extraction.
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  Fixture& f = fixture();
  const int rc = bench::runWithRatios(argc, argv,
                                      {{"extraction of 1 GiB, 100 files / cp of the same bytes",
                                        "BM_ExtractPackage", "BM_CopyWithCp", 1.5}});
  const double idle = static_cast<double>(childPeakKiB([] {}));
  const double extracting =
      static_cast<double>(childPeakKiB([&] { f.extract(f.root / "memory-run"); }));
  fs::remove_all(f.root / "memory-run");
  // 64 MiB plus three pages of 1 MiB, which comes to 67 MiB.
  const double budget = 64.0 + 3.0 * static_cast<double>(kPageSize) / (1 << 20);
  std::printf(
      "peak memory of extraction: %.1f MiB above an idle child (%.1f MiB in all); budget %.1f MiB: "
      "%s\n",
      (extracting - idle) / 1024.0, extracting / 1024.0, budget,
      (extracting - idle) / 1024.0 <= budget ? "meets goal" : "MISSES GOAL");
  return rc;
}
