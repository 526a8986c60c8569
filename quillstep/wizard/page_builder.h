#pragma once

#include <filesystem>
#include <string>

#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"
#include "quillstep/wizard/page_sources.h"

namespace quillstep {

// Where the builders write and what they put into links.
struct PageFolder {
  std::filesystem::path exe;              // stored files are copied out of it
  std::filesystem::path interfaceFolder;  // TEMP/vlt_interface
  std::filesystem::path exeName;          // file name of the executable
  std::string programFolder;              // the executable's folder, with a separator, as page text
};

PageFolder pageFolderFor(const std::filesystem::path& exe, const std::filesystem::path& temp);

// Step page N: interface folder + exe name + "_step" + N + ".html".
std::filesystem::path stepPagePath(const PageFolder& folder, int n);

// Writes the stylesheet, the images, one page per screen of questions and the
// output page; adds an answer entry per field (the first of a name wins).
// Returns the number of pages written. A page that cannot be written is
// skipped silently, and so is an image whose name would leave the folder.
int buildFieldPages(const PageFolder& folder, const PageSources& sources,
                    const SettingsBlock& settings, AnswerMap& answers);

// Cuts the recipe text itself into pages at "[#screenbreak#]".
int buildSimplePages(const PageFolder& folder, const std::string& recipeText,
                     const SettingsBlock& settings);

}  // namespace quillstep
