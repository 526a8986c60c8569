#include "tests/support/file_size_limit.h"

namespace testing_support {

// Windows has no limit on the size of the files a process writes.
FileSizeLimit::FileSizeLimit(std::uint64_t) {}
FileSizeLimit::~FileSizeLimit() = default;

}  // namespace testing_support
