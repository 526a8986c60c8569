#pragma once

// A plain reference model of turning addresses into links: the text, its
// lower-case copy and its markup are worked out again after every address.
// For tests and the fuzzer to hold the linear version against.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tarnwick/package/page_markup.h"

namespace testing_support {

// The first occurrence of pattern at or after `from` that lies in the page's
// text; with tagStarts, one that starts a tag counts too.
inline std::size_t referenceFindInText(const std::string& l, std::string_view pattern,
                                       std::size_t from,
                                       const std::vector<tarnwick::MarkupSpan>& markup,
                                       bool tagStarts) {
  for (std::size_t at = l.find(pattern, from); at != std::string::npos;
       at = l.find(pattern, at + 1)) {
    bool inside = false;
    for (const auto& span : markup)
      if (span.begin <= at && at < span.end && !(tagStarts && span.begin == at)) inside = true;
    if (!inside) return at;
  }
  return std::string::npos;
}

inline std::string referenceConvertPass(std::string t, std::string_view key) {
  // Letters A to Z change case; no other byte does.
  auto lowerOf = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  auto isAddress = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("./-_$+:;=@?&").find(c) != std::string_view::npos;
  };
  constexpr auto npos = std::string::npos;
  std::string l = lowerOf(t);
  std::vector<tarnwick::MarkupSpan> markup = tarnwick::findMarkupSpans(l);
  auto findKey = [&](std::size_t from) { return referenceFindInText(l, key, from, markup, false); };
  auto findOpen = [&](std::size_t from) {
    return referenceFindInText(l, "<a", from, markup, true);
  };
  auto findClose = [&](std::size_t from) {
    return referenceFindInText(l, "</a", from, markup, true);
  };
  std::size_t k = findKey(10);
  std::size_t a = findOpen(10);
  while (k != npos) {
    if (a != npos && a < k) {
      const signed char c = a + 2 < t.size() ? static_cast<signed char>(t[a + 2]) : 0;
      if (c <= 32) {
        const std::size_t e = findClose(a + 1);
        if (e == npos)
          a = npos;
        else if (e < k)
          a = findOpen(a + 1);
        else
          k = findKey(k + 1);
      } else {
        a = findOpen(a + 1);
      }
      continue;
    }
    std::size_t end = k + 1;
    while (end < t.size() && isAddress(l[end]))
      ++end;
    if (l[end - 1] == '.') --end;
    std::size_t start = k;
    if (start >= 7 && l.compare(start - 7, 7, "http://") == 0) start -= 7;
    if (start >= 8 && l.compare(start - 8, 8, "https://") == 0) start -= 8;
    const std::string text = t.substr(start, end - start);
    const std::string href = text.compare(0, 4, "www.") == 0 ? "http://" + text : text;
    const std::string link = "<a href=\"" + href + "\" target=_blank>" + text + "</a>";
    t = t.substr(0, start) + link + t.substr(end);
    l = lowerOf(t);
    markup = tarnwick::findMarkupSpans(l);
    a = findOpen(start + link.size());
    k = findKey(start + link.size());
  }
  return t;
}

inline std::string referenceConvertUrlsToLinks(std::string page) {
  return referenceConvertPass(referenceConvertPass(std::move(page), "www."), "http://");
}

}  // namespace testing_support
