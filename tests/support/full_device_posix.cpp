// The full device of Linux (/dev/full) made anew where a test needs a file
// whose every write fails for want of space.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "tests/support/temp_dir.h"

namespace testing_support {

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
