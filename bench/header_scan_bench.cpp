// The package header search over a 64 MiB file whose header sits in its last
// 52 bytes, against reading the same file into memory once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "bench/bench_ratio.h"
#include "platform/base/byte_io.h"
#include "platform/os/file_io.h"
#include "quillstep/package/package_layout.h"
#include "quillstep/package/package_loader.h"

namespace {

namespace L = quillstep::layout;
// 64 MiB, a multiple of 8, so filling it in 8-byte words covers every byte.
constexpr std::size_t kFileSize = 64u << 20;

const std::filesystem::path& benchFile() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() /
             ("header-scan-bench-" + std::to_string(getpid()) + ".bin");
    std::vector<std::uint8_t> bytes(kFileSize);
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t v = rng();
      std::memcpy(&bytes[i], &v, 8);
    }
    // The header takes the last kSize bytes: the magic at its start and the check value at its
    // field's offset. BM_HeaderScan requires the scan to return exactly this offset.
    const std::size_t at = kFileSize - L::header::kSize;
    std::copy(L::header::kMagic.begin(), L::header::kMagic.end(), bytes.begin() + at);
    platform::encodeU32(&bytes[at + L::header::checkValue.offset], L::header::kCheckValue);
    platform::writeWholeFile(p, bytes);
    return p;
  }();
  return path;
}

void BM_ReadWholeFile(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kFileSize);
  for (auto _ : state) {
    // Like the scan, each iteration opens the file anew, so both timings include the open.
    auto file = platform::FileReader::open(benchFile());
    benchmark::DoNotOptimize(file->readAt(0, buffer));
    benchmark::ClobberMemory();
  }
  // Both benchmarks report the full file size, so their throughputs can be compared directly.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_HeaderScan(benchmark::State& state) {
  for (auto _ : state) {
    auto file = platform::FileReader::open(benchFile());
    auto at = quillstep::scanForPackageHeader(*file);
    // A wrong or missing offset marks the run as errored, and the ratio then prints as "not run".
    if (at != kFileSize - L::header::kSize) state.SkipWithError("header not found");
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_HeaderScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Writing the 64 MiB file happens here, before the benchmarks, so no benchmark pays for it.
  benchFile();
  int rc = bench::runWithRatios(
      argc, argv,
      {{"header scan / plain read of 64 MiB", "BM_HeaderScan", "BM_ReadWholeFile", 2.0}});
  std::filesystem::remove(benchFile());
  return rc;
}
