#include "tools/tarnwick-merge/page_references.h"

#include <algorithm>

#include "platform/base/ascii.h"
#include "platform/base/percent_decode.h"
#include "tarnwick/package/page_markup.h"

namespace mergetool {

namespace {

// No file name of an ebook is longer; a longer value is not a reference to one.
constexpr std::size_t kLongestName = 1024;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isNameChar(char c) {
  const char l = platform::asciiLower(c);
  return (l >= 'a' && l <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool hasScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  return std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return isNameChar(c) || c == '+' || c == '.'; });
}

// The value that starts at `at` (quoted or bare), as offset and length. A
// bare value ends at a space, a quote or one of `ends`.
std::pair<std::size_t, std::size_t> valueAt(std::string_view page, std::size_t at,
                                            std::string_view ends) {
  // A value longer than any name is looked at no further: it is not one.
  if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
    const std::size_t end = page.substr(at + 1, kLongestName + 1).find(page[at]);
    return {at + 1, end == std::string_view::npos ? kLongestName + 1 : end};
  }
  std::size_t end = at;
  while (end < page.size() && end - at <= kLongestName && !isSpace(page[end]) && page[end] != '"' &&
         page[end] != '\'' && ends.find(page[end]) == std::string_view::npos)
    ++end;
  return {at, end - at};
}

void add(std::vector<PageReference>& out, std::string_view page, std::size_t offset,
         std::size_t length, bool link) {
  if (length > kLongestName) return;
  std::string_view value = page.substr(offset, length);
  // Spaces around a value do not belong to the address.
  while (!value.empty() && isSpace(value.front())) {
    value.remove_prefix(1);
    ++offset;
  }
  value = value.substr(0, value.find_first_of("?#"));
  while (!value.empty() && isSpace(value.back()))
    value.remove_suffix(1);
  if (value.empty() || value.size() > kLongestName || hasScheme(value) || value.front() == '/')
    return;
  out.push_back({offset, value.size(), 0, link, std::string(value)});
}

// Where in the page's markup a position lies.
enum class Place { Text, Tag, Comment, RawText };

class MarkupPlaces {
 public:
  explicit MarkupPlaces(const std::string& lower)
      : lower_(lower), spans_(tarnwick::findMarkupSpans(lower)) {}

  Place at(std::size_t position) const {
    auto it =
        std::upper_bound(spans_.begin(), spans_.end(), position,
                         [](std::size_t p, const tarnwick::MarkupSpan& s) { return p < s.begin; });
    if (it == spans_.begin()) return Place::Text;
    --it;
    if (position >= it->end) return Place::Text;
    if (lower_[it->begin] != '<') return Place::RawText;
    const char next = it->begin + 1 < lower_.size() ? lower_[it->begin + 1] : '\0';
    return next == '!' || next == '?' ? Place::Comment : Place::Tag;
  }

 private:
  const std::string& lower_;
  std::vector<tarnwick::MarkupSpan> spans_;
};

}  // namespace

std::vector<PageReference> pageReferences(std::string_view page) {
  std::vector<PageReference> out;
  const std::string lower = platform::asciiLowerCopy(page);
  const MarkupPlaces places(lower);
  struct Attribute {
    std::string_view name;
    bool link;
  };
  // A frame's src is a page the reader goes to, as a link's href is; old
  // pages name background images and form targets too.
  for (const Attribute& attribute : {Attribute{"href", true}, Attribute{"src", true},
                                     Attribute{"background", false}, Attribute{"action", true}}) {
    const std::string_view name = attribute.name;
    for (std::size_t at = lower.find(name); at != std::string::npos;
         at = lower.find(name, at + 1)) {
      // The attribute's name stands alone, after a space, inside a tag, and
      // is followed by "=".
      if (at == 0 || !isSpace(lower[at - 1]) || places.at(at) != Place::Tag) continue;
      std::size_t p = at + name.size();
      while (p < lower.size() && isSpace(lower[p]))
        ++p;
      if (p >= lower.size() || lower[p] != '=') continue;
      ++p;
      while (p < lower.size() && isSpace(lower[p]))
        ++p;
      const auto [offset, length] = valueAt(page, p, ">");
      add(out, page, offset, length, attribute.link);
    }
  }
  // CSS url() in style elements and style attributes.
  for (std::size_t at = lower.find("url("); at != std::string::npos;
       at = lower.find("url(", at + 1)) {
    if ((at > 0 && isNameChar(lower[at - 1])) ||
        (places.at(at) != Place::Tag && places.at(at) != Place::RawText))
      continue;
    std::size_t p = at + 4;
    while (p < lower.size() && isSpace(lower[p]))
      ++p;
    const auto [offset, length] = valueAt(page, p, ")>");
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

std::string referencedName(std::string_view target) {
  std::string name = platform::percentDecoded(target);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace mergetool
