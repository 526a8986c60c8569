// Links made with the system's own call: the C++ library here cannot make
// one, and only some users may.
#include <windows.h>

#include "tests/support/temp_dir.h"

namespace testing_support {

bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  constexpr DWORD kUnprivileged = 0x2;  // honoured in developer mode
  ::CreateSymbolicLinkW(link.c_str(), target.c_str(), kUnprivileged);
  // Some emulations report success and make nothing: look at what is there.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace testing_support
