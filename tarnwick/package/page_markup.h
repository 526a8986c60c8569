#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarnwick {

// A stretch of a page that is markup rather than text: [begin, end).
struct MarkupSpan {
  std::size_t begin;
  std::size_t end;
};

// The stretches of a page that a reader never sees as text, in order and
// apart: every tag from its "<" to its ">" (a ">" inside a quoted attribute
// value does not end it), every comment and declaration, and the content of
// the elements whose text is not markup (script, style, textarea, title and
// the like) up to their end tag. A "<" that starts no tag ("a < b") is
// text. `lower` is the page in ASCII lower case.
std::vector<MarkupSpan> findMarkupSpans(std::string_view lower);

}  // namespace tarnwick
