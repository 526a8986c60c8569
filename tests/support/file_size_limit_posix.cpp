/*
 * Lowers the soft RLIMIT_FSIZE for the object's lifetime and restores the saved pair afterwards.
 * Meanwhile SIGXFSZ is ignored, so a write over the limit fails with an error instead of ending
 * the process.
 */
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "tests/support/file_size_limit.h"

namespace testing_support {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit saved{};
  set_ = ::getrlimit(RLIMIT_FSIZE, &saved) == 0;
  savedCurrent_ = saved.rlim_cur;
  savedMaximum_ = saved.rlim_max;
  previous_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lower = saved;
  // The soft limit may not exceed the hard one, so bytes is capped at rlim_max.
  lower.rlim_cur = std::min<rlim_t>(bytes, saved.rlim_max);
  set_ = set_ && ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (set_) {
    const rlimit saved{static_cast<rlim_t>(savedCurrent_), static_cast<rlim_t>(savedMaximum_)};
    ::setrlimit(RLIMIT_FSIZE, &saved);
  }
  // Restored even when set_ is false, because the handler was replaced unconditionally.
  std::signal(SIGXFSZ, previous_);
}

}  // namespace testing_support
