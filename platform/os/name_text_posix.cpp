/*
 * Stored-name bytes are the path itself here, so each conversion copies the native string
 * unchanged; lead bytes follow the current C locale.
 */
#include "platform/os/name_text.h"

#include <cwchar>

namespace platform {

std::filesystem::path pathFromAnsi(std::string_view bytes) {
  return std::filesystem::path(std::string(bytes));
}

std::string ansiFromPath(const std::filesystem::path& path) {
  return path.native();
}

std::string pathText(const std::filesystem::path& path) {
  return path.native();
}

std::array<bool, 256> ansiLeadBytes() {
  std::array<bool, 256> lead{};
  for (int c = 1; c < 256; ++c) {
    std::mbstate_t state{};
    const char byte = static_cast<char>(c);
    // mbrlen gives -2 for a byte that begins a character it cannot finish alone; byte zero is
    // never tested and stays false.
    lead[static_cast<std::size_t>(c)] =
        std::mbrlen(&byte, 1, &state) == static_cast<std::size_t>(-2);
  }
  return lead;
}

bool isCreatableName(const std::filesystem::path& component) {
  const std::string& name = component.native();
  // A backslash in a stored name always separates folders, so a component
  // never holds one.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace platform
