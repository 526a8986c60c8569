#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillstep/output/answers.h"
#include "quillstep/output/substitution.h"

namespace quillstep {

inline constexpr std::string_view kPageBreak = "[#pagebreak#]";
inline constexpr std::string_view kScreenBreak = "[#screenbreak#]";
inline constexpr std::string_view kLink1 = "[#link1#]";
inline constexpr std::string_view kBrandableStart = "[#__brandable";

// Deletes brandable markers ("[#__brandable" to the next "#]") except those
// that enclose another "[#". After a deletion the search goes on one
// character after where the marker began.
void removeBrandableMarkers(std::string& text);

// Deletes every occurrence of marker, found left to right without overlaps.
void removeAll(std::string& text, std::string_view marker);

// Cuts the text at every "[#pagebreak#]", dropping the markers: k markers
// give k + 1 pages, any of which may be empty.
std::vector<std::string> splitPages(const std::string& text);

// Whether a target's name counts as HTML: its part from the last "." equals
// ".html" in any letter case.
bool targetIsHtml(const std::filesystem::path& target);

// The four expansions of the recipe text used by the outputs. Each is empty
// (nullopt) when the answers would make it longer than kMaxExpandedBytes.
std::optional<std::string> expandForSingleFile(std::string recipe, const AnswerMap& answers,
                                               const std::filesystem::path& target);
std::optional<std::vector<std::string>> expandForMultipage(std::string recipe,
                                                           const AnswerMap& answers,
                                                           const std::filesystem::path& target);
std::optional<std::string> expandForClipboard(std::string recipe, const AnswerMap& answers,
                                              unsigned outputButtons);
std::optional<std::string> expandForMailBody(std::string recipe, const AnswerMap& answers);

}  // namespace quillstep
