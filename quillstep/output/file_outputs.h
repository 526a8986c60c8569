#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// The recipe filled with the answers, written to files the user chose. None
// of these report anything to the user; a file that cannot be created is
// simply missing.

// One file. An HTML target (name ending in ".html") in a folder also gets
// the companion files. Returns false when the target cannot be created.
bool writeSingleOutput(const std::filesystem::path& exe, const PackageHeader& header,
                       const AnswerMap& answers, const std::string& path);

// One file per page, named base + page number + extension from the chosen
// path; the chosen name itself is not written. Returns the number of pages.
int writeMultipageOutput(const std::filesystem::path& exe, const PackageHeader& header,
                         const AnswerMap& answers, const std::string& path);

// What writeMultipageOutput wrote: the page texts, and whether every page
// reached its file.
struct WrittenPages {
  std::vector<std::string> pages;
  bool allWritten = true;
};
WrittenPages writeMultipagePages(const std::filesystem::path& exe, const PackageHeader& header,
                                 const AnswerMap& answers, const std::string& path);

// Writes every companion file of the recipe into folder. Names that would
// land outside it are skipped.
void extractRecipeFiles(const std::filesystem::path& exe, const PackageHeader& header,
                        const std::filesystem::path& folder);

// Base and extension of a multipage target, split at the last "." of the
// whole path (a dot in a folder name counts too).
std::pair<std::string, std::string> splitBaseAndExtension(const std::string& path);

}  // namespace quillstep
