#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qt-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& file, std::string_view text) {
  writeBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::filesystem::path& file) {
  auto b = readBytes(file);
  return std::string(b.begin(), b.end());
}

namespace {

std::optional<dev_t> fullDeviceNumber() {
  struct stat st {};
  if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

}  // namespace

bool makeFullDevice(const std::filesystem::path& at) {
  const auto device = fullDeviceNumber();
  if (!device) return false;
  std::error_code ec;
  std::filesystem::create_directories(at.parent_path(), ec);
  if (::mknod(at.c_str(), S_IFCHR | 0666, *device) != 0) return false;
  // A filesystem mounted without device support refuses to open it.
  const int fd = ::open(at.c_str(), O_WRONLY | O_CLOEXEC);
  bool full = false;
  if (fd >= 0) {
    const char byte = 'x';
    full = ::write(fd, &byte, 1) < 0 && errno == ENOSPC;
    ::close(fd);
  }
  if (!full) ::unlink(at.c_str());
  return full;
}

bool isFullDevice(const std::filesystem::path& at) {
  const auto device = fullDeviceNumber();
  struct stat st {};
  return device && ::lstat(at.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == *device;
}

}  // namespace testing_support
