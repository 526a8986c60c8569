#include "tools/tarnwick-merge/page_references.h"

#include <algorithm>

#include "platform/base/ascii.h"

namespace mergetool {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool hasScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  return std::all_of(
      address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        const char l = platform::asciiLower(c);
        return (l >= 'a' && l <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      });
}

// The value that starts at `at` (quoted or bare), as offset and length.
std::pair<std::size_t, std::size_t> valueAt(std::string_view page, std::size_t at,
                                            std::string_view bareEnd) {
  if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
    const std::size_t end = page.find(page[at], at + 1);
    return {at + 1, (end == std::string_view::npos ? page.size() : end) - at - 1};
  }
  const std::size_t end = page.find_first_of(bareEnd, at);
  return {at, (end == std::string_view::npos ? page.size() : end) - at};
}

void add(std::vector<PageReference>& out, std::string_view page, std::size_t offset,
         std::size_t length, bool link) {
  std::string_view value = page.substr(offset, length);
  // Spaces around a value do not belong to the address.
  while (!value.empty() && isSpace(value.front())) {
    value.remove_prefix(1);
    ++offset;
  }
  value = value.substr(0, value.find_first_of("?#"));
  while (!value.empty() && isSpace(value.back()))
    value.remove_suffix(1);
  if (value.empty() || hasScheme(value) || value.front() == '/') return;
  out.push_back({offset, value.size(), 0, link, std::string(value)});
}

}  // namespace

std::vector<PageReference> pageReferences(std::string_view page) {
  std::vector<PageReference> out;
  const std::string lower = platform::asciiLowerCopy(page);
  for (const std::string_view name : {std::string_view("href"), std::string_view("src")}) {
    for (std::size_t at = lower.find(name); at != std::string::npos;
         at = lower.find(name, at + 1)) {
      // The attribute's name stands alone, after a space, and is followed by "=".
      if (at == 0 || !isSpace(lower[at - 1])) continue;
      std::size_t p = at + name.size();
      while (p < lower.size() && isSpace(lower[p]))
        ++p;
      if (p >= lower.size() || lower[p] != '=') continue;
      ++p;
      while (p < lower.size() && isSpace(lower[p]))
        ++p;
      const auto [offset, length] = valueAt(page, p, " \t\r\n>");
      add(out, page, offset, length, name == "href");
    }
  }
  for (std::size_t at = lower.find("url("); at != std::string::npos;
       at = lower.find("url(", at + 1)) {
    std::size_t p = at + 4;
    while (p < lower.size() && isSpace(lower[p]))
      ++p;
    const auto [offset, length] = valueAt(page, p, ")");
    add(out, page, offset, length, false);
  }
  std::sort(out.begin(), out.end(),
            [](const PageReference& a, const PageReference& b) { return a.offset < b.offset; });
  std::size_t line = 1;
  std::size_t counted = 0;
  for (PageReference& r : out) {
    line += static_cast<std::size_t>(
        std::count(page.begin() + static_cast<std::ptrdiff_t>(counted),
                   page.begin() + static_cast<std::ptrdiff_t>(r.offset), '\n'));
    counted = r.offset;
    r.line = line;
  }
  return out;
}

}  // namespace mergetool
