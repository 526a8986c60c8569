// Windows has no device that fails every write for want of space; the tests
// that need one skip themselves.
#include "tests/support/temp_dir.h"

namespace testing_support {

bool makeFullDevice(const std::filesystem::path&) {
  return false;
}

bool isFullDevice(const std::filesystem::path&) {
  return false;
}

}  // namespace testing_support
