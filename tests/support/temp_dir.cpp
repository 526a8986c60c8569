/*
 * Provides a per-test folder, made by platform::makeUniqueFolder with prefix "qt-test-" under the
 * system temp directory and removed on destruction. It also provides whole-file binary read and
 * write helpers.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "platform/os/temp_folder.h"

namespace testing_support {

TempDir::TempDir() {
  auto folder = platform::makeUniqueFolder(std::filesystem::temp_directory_path(), "qt-test-");
  if (!folder) throw std::runtime_error("no folder for the test");
  path_ = *folder;
}

TempDir::~TempDir() {
  // All errors go to ec, so destruction never throws, and unremovable parts are left behind
  // silently.
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // Parent folders are made first; this overload throws if that fails.
  std::filesystem::create_directories(file.parent_path());
  // trunc replaces any earlier content rather than appending to it.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& file, std::string_view text) {
  writeBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as empty, because the iterator starts at end of stream.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::filesystem::path& file) {
  auto b = readBytes(file);
  return std::string(b.begin(), b.end());
}

}  // namespace testing_support
