#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_image.h"

namespace quillstep::page_text {

// Head of a step page of the field builder, with the button colours filled in.
std::string fieldPageHead(const SettingsBlock& settings);
// Head of a page of the simple builder: styles only, no html or body tag.
std::string simplePageHead(const SettingsBlock& settings);

std::string nextOnlyBar(const SettingsBlock& settings);
std::string backAndNextBar(const SettingsBlock& settings);
std::string backOnlyBar(const SettingsBlock& settings);
// The bar that closes a step page: Next only on the first page.
std::string closingBar(const SettingsBlock& settings, int pageCount);

// The enabled output buttons, in page order.
std::string outputButtons(const SettingsBlock& settings);

// Puts the program folder in front of every relative "href=" target.
std::string absolutePromptLinks(std::string_view prompt, std::string_view programFolder);

// Every "{#name#}" of each link variable, in ascending name order.
std::string replaceLinkVariables(std::string text, const std::map<std::string, std::string>& links);

// The HTML of one question. An image index outside the table leaves out the
// image; breaks after the field stop at kMaxExtraBreaks.
std::string fieldBlock(const FieldRecord& field, const std::vector<StoredFile>& images,
                       std::string_view programFolder);

inline constexpr std::uint32_t kMaxExtraBreaks = 10000;

}  // namespace quillstep::page_text
