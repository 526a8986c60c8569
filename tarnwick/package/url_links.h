#pragma once

#include <string>

namespace tarnwick {

// Plain web addresses of a page's text become links that open in a new
// window: first every "www." address, then every "http://" one, each unless
// it already lies inside a link. Addresses in markup (inside a tag, a
// comment, a script or a style sheet) are left alone. Addresses and letter
// case are ASCII.
std::string ConvertUrlsToLinks(std::string page);

}  // namespace tarnwick
