#pragma once

// A plain reference model of turning addresses into links: the text and its
// lower-case copy are rebuilt after every address. For tests
// and the fuzzer to hold the linear version against.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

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
  std::size_t k = l.find(key, 10);
  std::size_t a = l.find("<a", 10);
  while (k != npos) {
    if (a != npos && a < k) {
      const signed char c = a + 2 < t.size() ? static_cast<signed char>(t[a + 2]) : 0;
      if (c <= 32) {
        const std::size_t e = l.find("</a", a + 1);
        if (e == npos)
          a = npos;
        else if (e < k)
          a = l.find("<a", a + 1);
        else
          k = l.find(key, k + 1);
      } else {
        a = l.find("<a", a + 1);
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
    a = l.find("<a", start + link.size());
    k = l.find(key, start + link.size());
  }
  return t;
}

inline std::string referenceConvertUrlsToLinks(std::string page) {
  return referenceConvertPass(referenceConvertPass(std::move(page), "www."), "http://");
}

}  // namespace testing_support
