#pragma once

// A reference model of brandable marker removal, for tests and the fuzzer to
// hold the fast scanner against. It works step by step on the text as it
// changes and searches it afresh each time, with no remembered positions:
//  - find the next "[#__brandable" from the search point;
//  - the marker runs from there to the first "#]" after it; without one the
//    marker stays;
//  - a "[#" starting after the marker's own "[#" and before that "#]" means
//    the marker encloses another one, and it stays;
//  - otherwise the marker, "#]" included, is erased;
//  - either way the next search starts one character after where the marker
//    began (in the text as it now stands).

#include <string>

namespace testing_support {

inline std::string referenceRemoveBrandableMarkers(std::string text) {
  const std::string opening = "[#__brandable";
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t begin = text.find(opening, from);
    if (begin == std::string::npos) break;
    from = begin + 1;
    const std::size_t close = text.find("#]", begin + opening.size());
    if (close == std::string::npos) continue;
    const std::size_t inner = text.find("[#", begin + 1);
    if (inner != std::string::npos && inner < close) continue;
    text.erase(begin, close + 2 - begin);
  }
  return text;
}

}  // namespace testing_support
