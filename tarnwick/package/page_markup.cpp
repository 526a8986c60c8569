#include "tarnwick/package/page_markup.h"

#include <array>

namespace tarnwick {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Elements whose content the browser reads as text up to their end tag, so
// an address in it is never shown as a link: converting it would put markup
// into a script, a style sheet, a text box or a window title.
constexpr std::array<std::string_view, 10> kRawTextElements = {
    "script", "style",   "textarea", "title",    "xmp",
    "iframe", "noembed", "noframes", "noscript", "plaintext"};

bool isRawTextElement(std::string_view name) {
  for (std::string_view raw : kRawTextElements)
    if (name == raw) return true;
  return false;
}

// Where a tag that starts at `at` (a "<" and a letter or "/") ends: after
// its ">", or at the end of the page. Quoted attribute values may hold ">".
std::size_t tagEnd(std::string_view low, std::size_t at) {
  // Most tags hold no quote before their ">".
  const std::size_t close = low.find('>', at + 1);
  const std::size_t limit = close == npos ? low.size() : close;
  const std::string_view tag = low.substr(at, limit - at);
  if (tag.find('"') == npos && tag.find('\'') == npos)
    return close == npos ? low.size() : close + 1;
  std::size_t i = at + 1;
  while (i < low.size()) {
    const char c = low[i];
    if (c == '>') return i + 1;
    if (c != '=') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < low.size() && isSpace(low[j]))
      ++j;
    if (j < low.size() && (low[j] == '"' || low[j] == '\'')) {
      const std::size_t quote = low.find(low[j], j + 1);
      if (quote == npos) return low.size();
      i = quote + 1;
    } else {
      i = j;
    }
  }
  return low.size();
}

// Where a comment or declaration ("<!" or "<?") that starts at `at` ends.
std::size_t declarationEnd(std::string_view low, std::size_t at) {
  if (low.compare(at, 4, "<!--") == 0) {
    // "<!-->" and "<!--->" are whole, empty comments.
    if (low.compare(at + 4, 1, ">") == 0) return at + 5;
    if (low.compare(at + 4, 2, "->") == 0) return at + 6;
    const std::size_t close = low.find("-->", at + 4);
    return close == npos ? low.size() : close + 3;
  }
  const std::size_t close = low.find('>', at + 2);
  return close == npos ? low.size() : close + 1;
}

// The position of the end tag "</name" that closes raw text starting at
// `from`, or the end of the page.
std::size_t rawTextEnd(std::string_view low, std::string_view name, std::size_t from) {
  for (std::size_t at = low.find("</", from); at != npos; at = low.find("</", at + 2)) {
    if (low.compare(at + 2, name.size(), name) != 0) continue;
    const std::size_t after = at + 2 + name.size();
    if (after == low.size() || isSpace(low[after]) || low[after] == '/' || low[after] == '>')
      return at;
  }
  return low.size();
}

}  // namespace

std::vector<MarkupSpan> findMarkupSpans(std::string_view low) {
  std::vector<MarkupSpan> spans;
  std::size_t at = low.find('<');
  while (at != npos && at + 1 < low.size()) {
    const char next = low[at + 1];
    std::size_t end = npos;
    if (next == '!' || next == '?') {
      end = declarationEnd(low, at);
    } else if (isLetter(next) || (next == '/' && at + 2 < low.size() && isLetter(low[at + 2]))) {
      end = tagEnd(low, at);
      if (next != '/') {
        std::size_t nameEnd = at + 1;
        while (nameEnd < end && !isSpace(low[nameEnd]) && low[nameEnd] != '/' &&
               low[nameEnd] != '>')
          ++nameEnd;
        const std::string_view name = low.substr(at + 1, nameEnd - at - 1);
        if (name == "plaintext")
          end = low.size();
        else if (isRawTextElement(name))
          end = rawTextEnd(low, name, end);
      }
    } else if (next == '/') {
      // "</" before anything but a letter: "</>" is dropped, the rest is a
      // comment up to the next ">".
      end = declarationEnd(low, at);
    }
    if (end == npos) {
      at = low.find('<', at + 1);
      continue;
    }
    spans.push_back({at, end});
    at = end < low.size() ? low.find('<', end) : npos;
  }
  return spans;
}

}  // namespace tarnwick
