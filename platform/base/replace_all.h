#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces every occurrence of `what`, found left to right without overlaps;
// an inserted value is not searched again. An empty `what` changes nothing.
void replaceAll(std::string& text, std::string_view what, std::string_view with);

}  // namespace platform
