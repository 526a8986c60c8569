// Links as a POSIX user makes them, for tests of what the programs do
// when they meet one.
#include "tests/support/temp_dir.h"

namespace testing_support {

bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::create_symlink(target, link, ec);
  return !ec;
}

}  // namespace testing_support
