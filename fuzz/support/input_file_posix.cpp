/*
 * Backs inputFile with one memfd made on the first call and reached by its /proc/self/fd path;
 * each call empties it and writes the input at offset zero.
 */
#include "fuzz/support/input_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace fuzzing {

std::optional<std::filesystem::path> inputFile(const std::uint8_t* data, std::size_t size) {
  // An in-memory file keeps the fuzzing loop fast.
  static const int fd = memfd_create("fuzz-input", 0);
  static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) return std::nullopt;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return std::nullopt;
  return path;
}

}  // namespace fuzzing
