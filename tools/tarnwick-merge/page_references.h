#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mergetool {

// An address in a page that names a file beside it: the value of an href or
// src attribute, or of a CSS url(), when it is relative (no scheme, not
// starting with "/" or "#"). `offset` and `length` cover the file part,
// without a query or fragment, so it can be replaced in place.
struct PageReference {
  std::size_t offset;
  std::size_t length;
  std::size_t line;  // 1-based
  bool link;         // an href: a page the reader can go to
  std::string target;
};

// The references of a page, in the order they stand: href, src, background
// and action attributes inside tags, and CSS url() in tags and style
// elements; text, comments and scripts' strings are not references.
std::vector<PageReference> pageReferences(std::string_view page);

// The file name a reference means, as the browser reads it: percent escapes
// decoded, and "\" taken as "/".
std::string referencedName(std::string_view target);

}  // namespace mergetool
