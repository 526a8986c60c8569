#include "tarnwick/package/url_links.h"

#include <algorithm>
#include <vector>

#include "platform/base/ascii.h"
#include "tarnwick/package/page_markup.h"

namespace tarnwick {

namespace {

// Address characters and letter case are plain ASCII: bytes of other
// characters are never part of an address, whatever the locale.
bool isAddressChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
         std::string_view("./-_$+:;=@?&").find(c) != std::string_view::npos;
}

using platform::asciiLower;

// Sorted positions, with a cursor for "the first at or after p".
class Occurrences {
 public:
  explicit Occurrences(std::vector<std::size_t> positions) : m_positions(std::move(positions)) {}
  std::size_t firstFrom(std::size_t p) const {
    auto it = std::lower_bound(m_positions.begin(), m_positions.end(), p);
    return it == m_positions.end() ? std::string_view::npos : *it;
  }

 private:
  std::vector<std::size_t> m_positions;
};

// The key's occurrences in the page's text, outside markup.
Occurrences keysInText(std::string_view low, std::string_view key,
                       const std::vector<MarkupSpan>& markup) {
  std::vector<std::size_t> positions;
  auto span = markup.begin();
  for (std::size_t at = low.find(key); at != std::string_view::npos; at = low.find(key, at + 1)) {
    while (span != markup.end() && span->end <= at)
      ++span;
    if (span == markup.end() || at < span->begin) positions.push_back(at);
  }
  return Occurrences(std::move(positions));
}

// The tags that begin with `start` ("<a" or "</a"). A "<" and a letter always
// starts a tag, so outside markup these are exactly the starts of tag spans.
Occurrences tagsStartingWith(std::string_view low, std::string_view start,
                             const std::vector<MarkupSpan>& markup) {
  std::vector<std::size_t> positions;
  for (const MarkupSpan& span : markup)
    if (low.compare(span.begin, start.size(), start) == 0) positions.push_back(span.begin);
  return Occurrences(std::move(positions));
}

// One pass of the conversion. The text is rebuilt in one output buffer: the
// part before the last inserted link is settled, and every search after it
// runs in the unconverted rest of the input, whose lower-case copy and
// pattern positions are worked out once.
std::string convertPass(const std::string& text, std::string_view key) {
  constexpr std::size_t npos = std::string_view::npos;
  std::string low(text.size(), '\0');
  std::transform(text.begin(), text.end(), low.begin(), asciiLower);
  // Addresses inside tags (an image's source, a namespace), comments,
  // scripts and style sheets stay as they are: a link there would break the
  // markup. Anchors are the page's own elements, not text that looks like one.
  const std::vector<MarkupSpan> markup = findMarkupSpans(low);
  const Occurrences keys = keysInText(low, key, markup);
  const Occurrences opens = tagsStartingWith(low, "<a", markup);
  const Occurrences closes = tagsStartingWith(low, "</a", markup);

  std::string out;           // the current text up to `settled`
  std::size_t settled = 0;   // current-text length of `out`
  std::size_t consumed = 0;  // input bytes `out` stands for
  // Current positions at or after `settled` map to input positions.
  auto toInput = [&](std::size_t p) { return p - settled + consumed; };
  auto toCurrent = [&](std::size_t i) { return i == npos ? npos : i - consumed + settled; };
  // Lower-cased character at a current position, for the look-behinds.
  auto lowAt = [&](std::size_t p) { return p < settled ? asciiLower(out[p]) : low[toInput(p)]; };
  auto behindIs = [&](std::size_t start, std::string_view what) {
    if (start < what.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
      if (lowAt(start - what.size() + i) != what[i]) return false;
    return true;
  };

  std::size_t k = toCurrent(keys.firstFrom(toInput(std::max<std::size_t>(10, settled))));
  std::size_t a = toCurrent(opens.firstFrom(toInput(10)));
  while (k != npos) {
    if (a != npos && a < k) {
      const std::size_t ai = toInput(a);
      const signed char next = ai + 2 < text.size() ? static_cast<signed char>(text[ai + 2]) : 0;
      if (next <= 32) {
        const std::size_t e = toCurrent(closes.firstFrom(ai + 1));
        if (e == npos)
          a = npos;
        else if (e < k)
          a = toCurrent(opens.firstFrom(ai + 1));
        else
          k = toCurrent(keys.firstFrom(toInput(k) + 1));
      } else {
        a = toCurrent(opens.firstFrom(ai + 1));
      }
      continue;
    }
    const std::size_t ki = toInput(k);
    std::size_t endI = ki + 1;
    while (endI < text.size() && isAddressChar(low[endI]))
      ++endI;
    if (low[endI - 1] == '.') --endI;
    std::size_t start = k;
    if (behindIs(start, "http://")) start -= 7;
    if (behindIs(start, "https://")) start -= 8;
    // start can reach back into settled text only as far as "http(s)://",
    // which then lies in the input too (a link never ends that way).
    const std::size_t startI = toInput(start);
    const std::string_view address = std::string_view(text).substr(startI, endI - startI);
    out.append(text, consumed, startI - consumed);
    out += "<a href=\"";
    if (address.substr(0, 4) == "www.") out += "http://";
    out += address;
    out += "\" target=_blank>";
    out += address;
    out += "</a>";
    settled = out.size();
    consumed = endI;
    a = toCurrent(opens.firstFrom(consumed));
    k = toCurrent(keys.firstFrom(consumed));
  }
  if (consumed == 0) return text;
  out.append(text, consumed, npos);
  return out;
}

}  // namespace

std::string ConvertUrlsToLinks(std::string page) {
  page = convertPass(page, "www.");
  return convertPass(page, "http://");
}

}  // namespace tarnwick
