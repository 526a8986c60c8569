// Saving and loading a data file of 10,000 answers with values of 1 KiB
// (line breaks, "%" and bytes above 0x7F among them), against writing and
// reading the same number of bytes through one buffered stream; and the same
// with twice the answers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench/bench_ratio.h"
#include "quillstep/output/data_file.h"

namespace {

namespace fs = std::filesystem;
using quillstep::AnswerMap;
using quillstep::DataFileStore;

// One folder per process id, made on the first call and reused by every benchmark; main removes it
// after the run.
fs::path benchFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("data-file-bench-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

AnswerMap makeAnswers(int count) {
  // The fixed seed makes each call with the same count produce the same values, so the two maps
  // and the baseline bytes all come from identical answers.
  std::mt19937 rng(42);
  AnswerMap answers;
  for (int i = 0; i < count; ++i) {
    std::string value;
    value.reserve(1024);
    while (value.size() < 1024) {
      // Out of 100: 3 add a CR LF pair, 2 add a "%", 7 add a byte from 0x80 to 0xFF, 8 add a space
      // and 80 add a lower-case letter.
      const auto r = rng() % 100;
      if (r < 3)
        value += "\r\n";
      else if (r < 5)
        value += '%';
      else if (r < 12)
        value += static_cast<char>(0x80 + rng() % 0x80);
      else if (r < 20)
        value += ' ';
      else
        value += static_cast<char>('a' + rng() % 26);
    }
    // A CR LF pair added at 1023 characters makes 1025, so the value is cut back to exactly 1024
    // bytes, even if that splits the pair.
    value.resize(1024);
    answers["field_" + std::to_string(i)] = {0, std::move(value)};
  }
  return answers;
}

const AnswerMap& answers(int count) {
  static const AnswerMap ten = makeAnswers(10000);
  static const AnswerMap twenty = makeAnswers(20000);
  // Any count other than 10000 returns the 20,000-answer map; the first call builds both maps,
  // whichever count it asks for.
  return count == 10000 ? ten : twenty;
}

// The bytes a save writes, for the baseline to write and read as they are.
const std::string& fileText(int count) {
  static const std::string ten = quillstep::storeOf(answers(10000)).text();
  static const std::string twenty = quillstep::storeOf(answers(20000)).text();
  return count == 10000 ? ten : twenty;
}

void BM_StreamWrite(benchmark::State& state) {
  const std::string& text = fileText(static_cast<int>(state.range(0)));
  const fs::path file = benchFolder() / "plain.txt";
  for (auto _ : state) {
    // The stream opens and truncates at the start of each iteration and closes when it leaves
    // scope at the end, so opening and closing are timed along with the write.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

void BM_StreamRead(benchmark::State& state) {
  const fs::path file = benchFolder() / "plain.txt";
  {
    const std::string& text = fileText(static_cast<int>(state.range(0)));
    // The file is written once, before the loop, so only opening and reading are timed.
    std::ofstream(file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_Save(benchmark::State& state) {
  const AnswerMap& map = answers(static_cast<int>(state.range(0)));
  const fs::path file = benchFolder() / "answers.dff";
  for (auto _ : state) {
    // A failed save marks the run as errored, and the ratio reporter then prints its ratios as
    // "not run".
    if (!quillstep::saveAnswers(map, file)) state.SkipWithError("save failed");
  }
}

void BM_Load(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path file = benchFolder() / "answers.dff";
  // BM_Save writes the same file, so it is rewritten here for this count, before timing starts.
  quillstep::storeOf(answers(count)).save(file);
  for (auto _ : state) {
    state.PauseTiming();  // the answers are there before a load
    // Each load applies onto a fresh copy of the answers, so the work does not depend on what
    // earlier iterations left in the map.
    AnswerMap map = answers(count);
    state.ResumeTiming();
    DataFileStore store;
    if (!store.load(file)) state.SkipWithError("load failed");
    std::move(store).applyTo(map);
    benchmark::DoNotOptimize(map.size());
  }
}

// The stream baselines run only at 10,000 answers because the ratios compare only the
// 10,000-answer save and load with them.
BENCHMARK(BM_StreamWrite)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_StreamRead)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_Save)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_Load)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  const int rc =
      bench::runWithRatios(argc, argv,
                           {{"save 10,000 answers / stream write of the same bytes",
                             "BM_Save/10000", "BM_StreamWrite/10000", 3.0},
                            {"load 10,000 answers / stream read of the same bytes", "BM_Load/10000",
                             "BM_StreamRead/10000", 3.0},
                            {"save 20,000 / save 10,000", "BM_Save/20000", "BM_Save/10000", 2.3},
                            {"load 20,000 / load 10,000", "BM_Load/20000", "BM_Load/10000", 2.3}});
  // The folder is removed only after the ratios are printed; any earlier exit leaves it in place.
  fs::remove_all(benchFolder());
  return rc;
}
