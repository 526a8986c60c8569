#pragma once

#include <string>

namespace tarnwick {

// Plain web addresses of a page become links that open in a new window: first
// every "www." address, then every "http://" one, each unless it already lies
// inside a link. Addresses and letter case are ASCII.
std::string ConvertUrlsToLinks(std::string page);

}  // namespace tarnwick
