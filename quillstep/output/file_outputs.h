#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// The recipe filled with the answers, written to files the user chose. None
// of these report anything to the user; a file that cannot be created is
// simply missing.

// One file. An HTML target (name ending in ".html") that names its folder
// also gets the companion files there. Returns false when the target cannot be created.
bool writeSingleOutput(const std::filesystem::path& exe, const PackageHeader& header,
                       const AnswerMap& answers, const std::filesystem::path& target);

// One file per page, named base + page number + extension from the chosen
// path; the chosen name itself is not written. Returns the number of pages.
int writeMultipageOutput(const std::filesystem::path& exe, const PackageHeader& header,
                         const AnswerMap& answers, const std::filesystem::path& target);

// What writeMultipageOutput wrote: the page texts, and whether every page
// reached its file.
struct WrittenPages {
  std::vector<std::string> pages;
  bool allWritten = true;
};
WrittenPages writeMultipagePages(const std::filesystem::path& exe, const PackageHeader& header,
                                 const AnswerMap& answers, const std::filesystem::path& target);

// Writes every companion file of the recipe into folder. Names that would
// land outside it are skipped.
void extractRecipeFiles(const std::filesystem::path& exe, const PackageHeader& header,
                        const std::filesystem::path& folder);

// A multipage target split at the last "." of its file name (a name without
// one is all base); page k is named base + k + extension, in the same folder.
struct NumberedTarget {
  std::filesystem::path base;
  std::filesystem::path extension;
  std::filesystem::path page(std::size_t k) const;
};
NumberedTarget splitBaseAndExtension(const std::filesystem::path& target);

// The folder part of a target, its text up to and including the last
// separator ("\\" or "/" on Windows, "/" elsewhere); nothing when it has none.
std::optional<std::filesystem::path> folderPartOf(const std::filesystem::path& target);

}  // namespace quillstep
