#include "fuzz/support/input_file.h"

#include <windows.h>

#include <fstream>
#include <string>
#include <system_error>

namespace fuzzing {

std::optional<std::filesystem::path> inputFile(const std::uint8_t* data, std::size_t size) {
  // One file per process in the temporary folder, rewritten for each input.
  static const std::filesystem::path path = [] {
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) /
           ("fuzz-input-" + std::to_string(GetCurrentProcessId()));
  }();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) return std::nullopt;
  return path;
}

}  // namespace fuzzing
