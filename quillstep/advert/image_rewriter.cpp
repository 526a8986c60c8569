/*
 * Rewrites the image sources of a downloaded page and adds a base element. rewriteImages walks the
 * page with a cursor, copying the text between tags as it is. It rebuilds each image tag up to its
 * ">" with what sources.fetch returns, numbering images in tag order. withBaseTag then inserts the
 * element that baseTag builds.
 */
#include "quillstep/advert/image_rewriter.h"

#include <cstring>

#include "platform/base/ascii.h"
#include "quillstep/advert/ad_names.h"

namespace quillstep {

namespace {

bool letterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool pathCharacter(char c) {
  return letterOrDigit(c) || c == '-' || c == '.' || c == '/' || c == '\\' || c == '_';
}

// The next "<img" or "<IMG" at or after `from`, in one pass over the page.
std::size_t nextImageTag(std::string_view page, std::size_t from) {
  // memchr jumps from one '<' to the next; only the exact spellings "<img" and "<IMG" match, so
  // "<Img" is passed over.
  while (from < page.size()) {
    const void* hit = std::memchr(page.data() + from, '<', page.size() - from);
    if (!hit) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - page.data());
    const std::string_view rest = page.substr(at, 4);
    if (rest == "<img" || rest == "<IMG") return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string rewriteImages(std::string_view page, const ImageSources& sources) {
  std::string out;
  out.reserve(page.size() + page.size() / 4);
  std::size_t cursor = 0;
  std::size_t k = 0;
  std::string url;
  // Once k reaches maxImages the loop stops, and the final append copies the rest of the page,
  // later image tags included, unchanged.
  while (cursor < page.size() && k < sources.maxImages) {
    const std::size_t start = nextImageTag(page, cursor);
    if (start == std::string_view::npos) break;
    out.append(page, cursor, start - cursor);
    const std::size_t close = page.find('>', start);
    // An unclosed tag is left for the final append, so it passes through untouched.
    if (close == std::string_view::npos) {
      cursor = start;
      break;
    }
    const std::string_view tag = page.substr(start, close - start);
    cursor = close;  // the ">" starts the next piece copied

    // Lower-case "src" is searched for anywhere in the tag; "SRC" only when that fails.
    std::size_t src = tag.find("src");
    if (src == std::string_view::npos) src = tag.find("SRC");
    if (src == std::string_view::npos) {
      out.append(tag);
      continue;
    }
    std::size_t valueStart = src + 3;
    // Skips the '=', spaces and an opening quote up to the first letter, digit or '/'.
    while (valueStart < tag.size() && !letterOrDigit(tag[valueStart]) && tag[valueStart] != '/')
      ++valueStart;
    out.append(tag.substr(0, valueStart));
    // The tag so far is copied without its opening quote, because the new value brings its own
    // quotes.
    if (!out.empty() && out.back() == '"') out.pop_back();

    std::size_t valueEnd = valueStart;
    // The character before the value decides its form. In src="a/b.gif" the value runs to the next
    // quote, or to the tag's end; an unquoted value runs while path characters last.
    if (tag[valueStart - 1] == '"') {
      valueEnd = tag.find('"', valueStart);
      if (valueEnd == std::string_view::npos) valueEnd = tag.size();
    } else {
      while (valueEnd < tag.size() && pathCharacter(tag[valueEnd]))
        ++valueEnd;
    }
    const std::string_view value = tag.substr(valueStart, valueEnd - valueStart);

    if (platform::startsWithNoCase(value, "http://"))
      url.assign(value);
    else if (value.starts_with('/'))
      url.assign(sources.siteRoot).append(value.substr(1));
    else
      url.assign(sources.pageFolderUrl).append(value);

    out += '"';
    // k counts only tags that had a source, so image numbers have no gaps.
    out += sources.fetch(k++, url);
    out += '"';
    // The byte at the value's end (a closing quote, or the one that ended an
    // unquoted value) is dropped.
    if (valueEnd < tag.size()) out.append(tag.substr(valueEnd + 1));
  }
  // Copies from the cursor on: the '>' of the last rewritten tag, an unclosed tag, or everything
  // after the image limit.
  out.append(page.substr(std::min(cursor, page.size())));
  return out;
}

std::string withBaseTag(std::string_view page, std::string_view url) {
  const std::string base = baseTag(url);
  std::string out;
  // 26 is the length of the "<html><head></head></html>" wrapper that the last case adds.
  out.reserve(page.size() + base.size() + 26);
  auto insertAfter = [&](std::size_t at, std::string_view inserted) {
    out.append(page.substr(0, at));
    out.append(inserted);
    out.append(page.substr(at));
  };
  // Only the bare tag matches, 6 bytes long; "<head lang=...>" falls through to the next case.
  std::size_t at = page.find("<head>");
  if (at == std::string_view::npos) at = page.find("<HEAD>");
  if (at != std::string_view::npos) {
    insertAfter(at + 6, base);
    return out;
  }
  at = page.find("<html>");
  if (at == std::string_view::npos) at = page.find("<HTML>");
  if (at != std::string_view::npos) {
    insertAfter(at + 6, "<head>" + base + "</head>");
    return out;
  }
  out = "<html><head>" + base + "</head>";
  out.append(page);
  out += "</html>";
  return out;
}

}  // namespace quillstep
