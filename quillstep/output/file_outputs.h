#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/file_io.h"
#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// The recipe filled with the answers, written to files the user chose. A
// file that cannot be written comes back with the system's reason, for the
// shell to tell the user; companion files are best effort, and the names of
// those not written are handed back.

// One file. An HTML target (name ending in ".html") that names its folder
// also gets the companion files there; the names of companions not written
// go into skippedCompanions when given.
platform::WriteResult writeSingleOutput(const std::filesystem::path& exe,
                                        const PackageHeader& header, const AnswerMap& answers,
                                        const std::filesystem::path& target,
                                        std::vector<std::string>* skippedCompanions = nullptr);

// One file per page, named base + page number + extension from the chosen
// path; the chosen name itself is not written. Returns the number of pages.
int writeMultipageOutput(const std::filesystem::path& exe, const PackageHeader& header,
                         const AnswerMap& answers, const std::filesystem::path& target);

// A page file that could not be written, and why.
struct FailedWrite {
  std::filesystem::path file;
  std::error_code error;
};

// What writeMultipageOutput wrote: the page texts, the first page file that
// could not be written (the others are still tried), and the stored names of
// companions not written.
struct WrittenPages {
  std::vector<std::string> pages;
  std::optional<FailedWrite> failed;
  std::vector<std::string> skippedCompanions;
  bool allWritten() const { return !failed; }
};
WrittenPages writeMultipagePages(const std::filesystem::path& exe, const PackageHeader& header,
                                 const AnswerMap& answers, const std::filesystem::path& target);

// Writes every companion file of the recipe into folder and returns the
// stored names of those it skipped: names that would land outside the folder
// or that have a part starting with "." (hidden files and folders), names
// where something other than a regular file already is, and files that could
// not be written.
std::vector<std::string> extractRecipeFiles(const std::filesystem::path& exe,
                                            const PackageHeader& header,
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
