#include "quillstep/output/file_outputs.h"

#include "platform/os/file_io.h"
#include "platform/os/stored_name.h"
#include "quillstep/output/expansion.h"
#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"

namespace quillstep {

namespace {

// Companion files go beside an HTML target that names a folder.
std::vector<std::string> companionsFor(const std::filesystem::path& exe,
                                       const PackageHeader& header,
                                       const std::filesystem::path& target) {
  if (!targetIsHtml(target)) return {};
  if (const auto folder = folderPartOf(target)) return extractRecipeFiles(exe, header, *folder);
  return {};
}

// Where a companion may go: inside the folder, and never a hidden name. The
// folder is often the user's home, where names starting with "." are the
// settings of the user's programs (a shell's start-up file, autostart
// entries), which a package has no business writing.
std::optional<std::filesystem::path> companionTarget(const std::filesystem::path& folder,
                                                     std::string_view stored) {
  std::optional<std::filesystem::path> target = platform::resolveStoredName(folder, stored);
  if (!target) return std::nullopt;
  for (const std::filesystem::path& part : target->lexically_relative(folder))
    if (part.native().starts_with('.')) return std::nullopt;
  return target;
}

}  // namespace

std::vector<std::string> extractRecipeFiles(const std::filesystem::path& exe,
                                            const PackageHeader& header,
                                            const std::filesystem::path& folder) {
  std::vector<std::string> skipped;
  auto file = platform::FileReader::open(exe);
  if (!file) return skipped;
  auto table = readRecipeTable(*file, header);
  if (!table) return skipped;
  for (std::size_t i = 1; i < table->files.size(); ++i) {
    const StoredFile& f = table->files[i];
    // Made beneath the folder without following a link on the way, through
    // folders of the user's own, replacing only a regular file.
    const std::optional<std::filesystem::path> target = companionTarget(folder, f.name);
    std::optional<platform::FileWriter> out;
    if (target)
      out = platform::FileWriter::createBeneath(folder, target->lexically_relative(folder));
    const bool written =
        out && file->copyTo(*out, f.absoluteOffset, f.size, kStoredFileChunk) == f.size;
    if (!(out && out->close() && written)) skipped.push_back(f.name);
  }
  return skipped;
}

platform::WriteResult writeSingleOutput(const std::filesystem::path& exe,
                                        const PackageHeader& header, const AnswerMap& answers,
                                        const std::filesystem::path& target,
                                        std::vector<std::string>* skippedCompanions) {
  std::vector<std::string> skipped = companionsFor(exe, header, target);
  if (skippedCompanions) *skippedCompanions = std::move(skipped);
  const std::optional<std::string> text =
      expandForSingleFile(readRecipeText(exe, header), answers, target);
  if (!text) return platform::fail(std::make_error_code(std::errc::file_too_large));
  return platform::writeWholeFile(target, *text);
}

int writeMultipageOutput(const std::filesystem::path& exe, const PackageHeader& header,
                         const AnswerMap& answers, const std::filesystem::path& target) {
  return static_cast<int>(writeMultipagePages(exe, header, answers, target).pages.size());
}

WrittenPages writeMultipagePages(const std::filesystem::path& exe, const PackageHeader& header,
                                 const AnswerMap& answers, const std::filesystem::path& target) {
  WrittenPages written;
  written.skippedCompanions = companionsFor(exe, header, target);
  const NumberedTarget numbered = splitBaseAndExtension(target);
  std::optional<std::vector<std::string>> pages =
      expandForMultipage(readRecipeText(exe, header), answers, target);
  if (!pages) {
    written.failed = FailedWrite{target, std::make_error_code(std::errc::file_too_large)};
    return written;
  }
  written.pages = std::move(*pages);
  for (std::size_t k = 0; k < written.pages.size(); ++k) {
    const std::filesystem::path page = numbered.page(k);
    auto result = platform::writeWholeFile(page, written.pages[k]);
    if (!result && !written.failed) written.failed = FailedWrite{page, result.code()};
  }
  return written;
}

std::filesystem::path NumberedTarget::page(std::size_t k) const {
  std::filesystem::path name = base;
  name += std::to_string(k);
  name += extension;
  return name;
}

namespace {

using Char = std::filesystem::path::value_type;
// On POSIX systems the preferred separator is "/" itself.
constexpr Char kSeparators[] = {Char('/'), std::filesystem::path::preferred_separator, Char(0)};

}  // namespace

NumberedTarget splitBaseAndExtension(const std::filesystem::path& target) {
  const auto& text = target.native();
  // Only a dot of the file name itself counts: one in a folder's name would
  // number the folder, and the pages would land in folders beside it.
  const std::size_t separator = text.find_last_of(kSeparators);
  const std::size_t nameStart = separator == text.npos ? 0 : separator + 1;
  const std::size_t dot = text.rfind('.');
  if (dot == text.npos || dot < nameStart) return {target, {}};
  return {text.substr(0, dot), text.substr(dot)};
}

std::optional<std::filesystem::path> folderPartOf(const std::filesystem::path& target) {
  const auto& text = target.native();
  const std::size_t at = text.find_last_of(kSeparators);
  if (at == text.npos) return std::nullopt;
  return std::filesystem::path(text.substr(0, at + 1));
}

}  // namespace quillstep
