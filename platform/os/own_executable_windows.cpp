#include <windows.h>

#include <string>

#include "platform/os/own_executable.h"

namespace platform {

std::filesystem::path ownExecutablePath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);  // a long name: ask again with more room
  }
}

}  // namespace platform
