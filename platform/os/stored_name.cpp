#include "platform/os/stored_name.h"

#include "platform/os/name_text.h"

namespace platform {

std::optional<std::filesystem::path> resolveStoredName(const std::filesystem::path& folder,
                                                       std::string_view stored) {
  // The whole name goes through the code page before it is split: in a
  // two-byte code page a character's second byte may be the backslash's.
  using Char = std::filesystem::path::value_type;
  using View = std::basic_string_view<Char>;
  constexpr Char kSeparators[] = {'/', '\\', 0};
  constexpr Char kDot[] = {'.', 0};
  const std::filesystem::path whole = pathFromAnsi(stored);
  const View name = whole.native();
  if (name.empty()) return std::nullopt;
  if (name.front() == '/' || name.front() == '\\') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // "C:..."
  std::filesystem::path result = folder;
  std::size_t start = 0;
  bool any = false;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(kSeparators, start);
    if (end == View::npos) end = name.size();
    const View part = name.substr(start, end - start);
    if (!part.empty() && part != View(kDot)) {
      const std::filesystem::path component(part);
      if (!isCreatableName(component)) return std::nullopt;
      result /= component;
      any = true;
    } else if (end == name.size()) {
      return std::nullopt;  // a name that ends in a separator names no file
    }
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return result;
}

}  // namespace platform
