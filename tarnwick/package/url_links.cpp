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

// Keys in a page's first ten characters are never made links, and anchors
// there are not looked at.
constexpr std::size_t kFirstSearched = 10;
constexpr std::string_view kAnchorOpen = "<a";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::size_t npos = std::string_view::npos;

// Whether the byte after "<a" ends the tag's name, so the tag is an anchor
// ("<a href", not "<abbr"): a space or a control character, or a byte past
// ASCII, which reads as negative.
bool endsTagName(char c) {
  return static_cast<signed char>(c) <= ' ';
}

// Where the address that contains the key at `keyAt` ends: the address
// characters after it, less a final full stop, which ends the sentence.
std::size_t addressEnd(std::string_view low, std::size_t keyAt) {
  std::size_t end = keyAt + 1;
  while (end < low.size() && isAddressChar(low[end]))
    ++end;
  if (low[end - 1] == '.') --end;
  return end;
}

// The text of one pass, rebuilt in one output buffer: the part before the
// last inserted link is settled, and every search after it runs in the
// unconverted rest of the input, so positions in the current text at or
// after the settled part map to the input by a shift.
class RebuiltText {
 public:
  RebuiltText(const std::string& text, const std::string& low) : m_text(text), m_low(low) {}

  std::size_t toInput(std::size_t current) const { return current - m_settled + m_consumed; }
  std::size_t toCurrent(std::size_t input) const {
    return input == npos ? npos : input - m_consumed + m_settled;
  }
  std::size_t consumed() const { return m_consumed; }

  // Whether the lower-cased current text just before `start` is `what`.
  bool endsBefore(std::size_t start, std::string_view what) const {
    if (start < what.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
      if (lowAt(start - what.size() + i) != what[i]) return false;
    return true;
  }

  // Replaces the input's bytes [begin, end) with a link to them; `begin` can
  // reach back into settled text only as far as "http(s)://", which then lies
  // in the input too (a link never ends that way).
  void insertLink(std::size_t begin, std::size_t end) {
    const std::string_view address = std::string_view(m_text).substr(begin, end - begin);
    m_out.append(m_text, m_consumed, begin - m_consumed);
    m_out += "<a href=\"";
    if (address.starts_with("www.")) m_out += kHttp;
    m_out += address;
    m_out += "\" target=_blank>";
    m_out += address;
    m_out += "</a>";
    m_settled = m_out.size();
    m_consumed = end;
  }

  std::string finish() && {
    if (m_consumed == 0) return m_text;
    m_out.append(m_text, m_consumed, npos);
    return std::move(m_out);
  }

 private:
  char lowAt(std::size_t current) const {
    return current < m_settled ? asciiLower(m_out[current]) : m_low[toInput(current)];
  }

  const std::string& m_text;
  const std::string& m_low;
  std::string m_out;           // the current text up to m_settled
  std::size_t m_settled = 0;   // current-text length of m_out
  std::size_t m_consumed = 0;  // input bytes m_out stands for
};

// One pass of the conversion for one key ("www." or "http://"). The input's
// lower-case copy and pattern positions are worked out once.
std::string convertPass(const std::string& text, std::string_view key) {
  std::string low(text.size(), '\0');
  std::transform(text.begin(), text.end(), low.begin(), asciiLower);
  // Addresses inside tags (an image's source, a namespace), comments,
  // scripts and style sheets stay as they are: a link there would break the
  // markup. Anchors are the page's own elements, not text that looks like one.
  const std::vector<MarkupSpan> markup = findMarkupSpans(low);
  const Occurrences keys = keysInText(low, key, markup);
  const Occurrences anchorOpens = tagsStartingWith(low, kAnchorOpen, markup);
  const Occurrences anchorCloses = tagsStartingWith(low, "</a", markup);

  RebuiltText out(text, low);
  std::size_t keyAt = out.toCurrent(keys.firstFrom(kFirstSearched));
  std::size_t anchorAt = out.toCurrent(anchorOpens.firstFrom(kFirstSearched));
  while (keyAt != npos) {
    if (anchorAt != npos && anchorAt < keyAt) {
      // A key inside an anchor stays as it is; an anchor closed before the
      // key, or a tag that only starts like one, is passed.
      const std::size_t anchorInput = out.toInput(anchorAt);
      const std::size_t afterOpen = anchorInput + kAnchorOpen.size();
      if (afterOpen >= text.size() || endsTagName(text[afterOpen])) {
        const std::size_t closeAt = out.toCurrent(anchorCloses.firstFrom(anchorInput + 1));
        if (closeAt == npos)
          anchorAt = npos;
        else if (closeAt < keyAt)
          anchorAt = out.toCurrent(anchorOpens.firstFrom(anchorInput + 1));
        else
          keyAt = out.toCurrent(keys.firstFrom(out.toInput(keyAt) + 1));
      } else {
        anchorAt = out.toCurrent(anchorOpens.firstFrom(anchorInput + 1));
      }
      continue;
    }
    std::size_t start = keyAt;
    if (out.endsBefore(start, kHttp)) start -= kHttp.size();
    if (out.endsBefore(start, kHttps)) start -= kHttps.size();
    out.insertLink(out.toInput(start), addressEnd(low, out.toInput(keyAt)));
    anchorAt = out.toCurrent(anchorOpens.firstFrom(out.consumed()));
    keyAt = out.toCurrent(keys.firstFrom(out.consumed()));
  }
  return std::move(out).finish();
}

}  // namespace

std::string ConvertUrlsToLinks(std::string page) {
  page = convertPass(page, "www.");
  return convertPass(page, "http://");
}

}  // namespace tarnwick
