/*
 * Turns the recipe text into what each output needs. Every expansion fills in the answers through
 * substituteAnswers, asking for HTML line breaks when the target name or the output buttons call
 * for HTML, and then removes the markers that output has no use for. The order matters: markers
 * removed after substitution also vanish when an answer's value contains them, while the multipage
 * form drops link and screen-break markers before substituting. It then cuts pages only
 * afterwards, so page breaks inside answers also split pages.
 */
#include "quillstep/output/expansion.h"

#include <algorithm>

#include "platform/base/ascii.h"
#include "platform/base/replace_all.h"
#include "quillstep/output/marker_scanner.h"
#include "quillstep/output/substitution.h"
#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"

namespace quillstep {

// For example, "a[#__brandable x#]b" finds the marker at 1 and its close at 16. It copies "a",
// sets kept to 18 and gives "ab".
void removeBrandableMarkers(std::string& text) {
  // Works on the text as it becomes: `out` holds what is settled and the
  // search positions run in the part of `text` not yet copied from `kept`.
  std::string out;
  std::size_t kept = 0;
  std::size_t start = 0;
  MarkerScanner markers(text);
  // The positions found here only move forward, as MarkerScanner requires of its queries.
  while (start <= text.size()) {
    const std::size_t m = text.find(kBrandableStart, start);
    if (m == std::string::npos) break;
    // npos means there is no "#]" after the marker, or another "[#" comes first. Such a marker
    // stays, and the search moves on by one byte.
    const std::size_t e = markers.closeOf(m);
    if (e == MarkerScanner::npos) {
      start = m + 1;
      continue;
    }
    out.append(text, kept, m - kept);
    // Skips the two bytes of the closing "#]".
    kept = e + 2;
    // The search goes on one character after where the marker began, which
    // is one character into the text that now follows it.
    start = kept + 1;
  }
  // kept stays 0 only when nothing was removed, since any removal sets it to at least 2; the text
  // is then left alone without a copy.
  if (kept == 0) return;
  out.append(text, kept, std::string::npos);
  text.swap(out);
}

void removeAll(std::string& text, std::string_view marker) {
  platform::replaceAll(text, marker, {});
}

std::vector<std::string> splitPages(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t begin = 0;
  std::size_t at = text.find(kPageBreak);
  while (at != std::string::npos) {
    pages.push_back(text.substr(begin, at - begin));
    begin = at + kPageBreak.size();
    // For example, "A[#pagebreak#]" gives the two pages "A" and "".
    at = text.find(kPageBreak, at + 1);
  }
  pages.push_back(text.substr(std::min(begin, text.size())));
  return pages;
}

bool targetIsHtml(const std::filesystem::path& target) {
  // The part from the last "." is ".html" exactly when the name ends so.
  static constexpr std::string_view kHtml = ".html";
  const auto& text = target.native();
  if (text.size() < kHtml.size()) return false;
  const std::size_t from = text.size() - kHtml.size();
  // Each byte may be the lower-case letter or its upper-case form, so ".HtMl" counts as HTML.
  for (std::size_t i = 0; i < kHtml.size(); ++i) {
    const auto c = text[from + i];
    if (c != kHtml[i] && c != platform::asciiUpper(kHtml[i])) return false;
  }
  return true;
}

std::optional<std::string> expandForSingleFile(std::string recipe, const AnswerMap& answers,
                                               const std::filesystem::path& target) {
  if (!substituteAnswers(recipe, answers, targetIsHtml(target))) return std::nullopt;
  removeBrandableMarkers(recipe);
  removeAll(recipe, kPageBreak);
  removeAll(recipe, kScreenBreak);
  return recipe;
}

std::optional<std::vector<std::string>> expandForMultipage(std::string recipe,
                                                           const AnswerMap& answers,
                                                           const std::filesystem::path& target) {
  removeAll(recipe, kLink1);
  removeAll(recipe, kScreenBreak);
  if (!substituteAnswers(recipe, answers, targetIsHtml(target))) return std::nullopt;
  removeBrandableMarkers(recipe);
  return splitPages(recipe);
}

std::optional<std::string> expandForClipboard(std::string recipe, const AnswerMap& answers,
                                              unsigned outputButtons) {
  // Any of the HTML output button bits makes the clipboard text use HTML line breaks.
  const bool html = (outputButtons & kHtmlOutputButtons) != 0;
  if (!substituteAnswers(recipe, answers, html)) return std::nullopt;
  removeAll(recipe, kPageBreak);
  removeAll(recipe, kScreenBreak);
  return recipe;
}

std::optional<std::string> expandForMailBody(std::string recipe, const AnswerMap& answers) {
  if (!substituteAnswers(recipe, answers, false)) return std::nullopt;
  removeAll(recipe, kPageBreak);
  removeAll(recipe, kScreenBreak);
  removeAll(recipe, kLink1);
  return recipe;
}

}  // namespace quillstep
