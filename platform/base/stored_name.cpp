/*
 * Turns a relative name stored with a file, with "/" or "\" between its parts, into a path under
 * `folder`, and gives nothing for a name that starts at a root or drive, has a part
 * isCreatableName refuses, or names no file.
 */
#include "stored_name.h"

#include "platform/base/name_text.h"

namespace platform {

std::optional<std::filesystem::path> resolveStoredName(const std::filesystem::path& folder,
                                                       std::string_view stored) {
  if (stored.empty()) return std::nullopt;
  if (stored.front() == '/' || stored.front() == '\\') return std::nullopt;
  if (stored.size() >= 2 && stored[1] == ':') return std::nullopt;  // "C:..."
  std::filesystem::path result = folder;
  std::size_t start = 0;
  bool any = false;
  // Empty and "." parts are skipped unless they come last: "./a//b" gives folder/a/b, while "a/"
  // or "." gives nothing.
  while (start <= stored.size()) {
    std::size_t end = stored.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = stored.size();
    std::string_view part = stored.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!isCreatableName(part)) return std::nullopt;
      result /= pathFromAnsi(part);
      any = true;
    } else if (end == stored.size()) {
      return std::nullopt;  // a name that ends in a separator names no file
    }
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return result;
}

}  // namespace platform
