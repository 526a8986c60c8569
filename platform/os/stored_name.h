#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Turns a relative name stored in a package ("img\\logo.png", "css/site.css")
// into a path inside `folder`. Both separators are accepted. A name that is
// empty, absolute, carries a drive prefix, or has a ".." component would land
// outside the folder and is refused, and so is one with a component the
// system would take for another name (see isCreatableName).
std::optional<std::filesystem::path> resolveStoredName(const std::filesystem::path& folder,
                                                       std::string_view stored);

}  // namespace platform
