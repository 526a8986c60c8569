#pragma once

#include <cstdint>

namespace testing_support {

// Lowers the process's file size limit while it lives, so a write past the
// limit fails as on a full disk; the signal such a write raises is ignored
// meanwhile. Systems without such a limit leave set() false, and the tests
// that need it skip themselves.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  std::uint64_t savedCurrent_ = 0;
  std::uint64_t savedMaximum_ = 0;
  void (*previous_)(int) = nullptr;
  bool set_ = false;
};

}  // namespace testing_support
