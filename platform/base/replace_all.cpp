/*
 * Builds the result in a second string and swaps it in, so text stays untouched when nothing
 * matches.
 */
#include "platform/base/replace_all.h"

namespace platform {

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  std::size_t at = text.find(what);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (; at != std::string::npos; at = text.find(what, copied)) {
    out.append(text, copied, at - copied);
    out += with;
    // Searching resumes after each match: replacing "aa" with "b" in "aaa" gives "ba".
    copied = at + what.size();
  }
  out.append(text, copied, std::string::npos);
  text.swap(out);
}

}  // namespace platform
