#include "quillstep/output/file_outputs.h"

#include "platform/base/file_io.h"
#include "platform/base/stored_name.h"
#include "quillstep/output/expansion.h"
#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"

namespace quillstep {

namespace {

// Companion files go beside an HTML target that names a folder.
void companionsFor(const std::filesystem::path& exe, const PackageHeader& header,
                   const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || !targetIsHtml(path)) return;
  extractRecipeFiles(exe, header, path.substr(0, slash + 1));
}

}  // namespace

void extractRecipeFiles(const std::filesystem::path& exe, const PackageHeader& header,
                        const std::filesystem::path& folder) {
  auto file = platform::FileReader::open(exe);
  if (!file) return;
  auto table = readRecipeTable(*file, header);
  if (!table) return;
  for (std::size_t i = 1; i < table->files.size(); ++i) {
    const StoredFile& f = table->files[i];
    if (auto target = platform::resolveStoredName(folder, f.name))
      extractStoredFile(exe, *target, f.absoluteOffset, f.size);
  }
}

bool writeSingleOutput(const std::filesystem::path& exe, const PackageHeader& header,
                       const AnswerMap& answers, const std::string& path) {
  companionsFor(exe, header, path);
  const std::string text = expandForSingleFile(readRecipeText(exe, header), answers, path);
  return platform::writeWholeFile(path, text);
}

int writeMultipageOutput(const std::filesystem::path& exe, const PackageHeader& header,
                         const AnswerMap& answers, const std::string& path) {
  return static_cast<int>(writeMultipagePages(exe, header, answers, path).pages.size());
}

WrittenPages writeMultipagePages(const std::filesystem::path& exe, const PackageHeader& header,
                                 const AnswerMap& answers, const std::string& path) {
  companionsFor(exe, header, path);
  const auto [base, extension] = splitBaseAndExtension(path);
  WrittenPages written;
  written.pages = expandForMultipage(readRecipeText(exe, header), answers, path);
  for (std::size_t k = 0; k < written.pages.size(); ++k)
    if (!platform::writeWholeFile(base + std::to_string(k) + extension, written.pages[k]))
      written.allWritten = false;
  return written;
}

std::pair<std::string, std::string> splitBaseAndExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {path, {}};
  return {path.substr(0, dot), path.substr(dot)};
}

}  // namespace quillstep
