/*
 * Rewrites the folder-relative references in an ebook's pages to the flat names their targets are
 * stored under. Each file read from disk is keyed by its absolute, normalized path. Each page's
 * references are resolved against the page's folder and looked up by that key, and the matches are
 * spliced into a copy of the page's text. A rewritten page keeps its new text in bytes and its old
 * path in origin, so the author's file on disk is never written.
 */
#include "tools/tarnwick-merge/flat_names.h"

#include <map>
#include <string>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "tarnwick/package/viewer_records.h"
#include "tools/tarnwick-merge/page_references.h"

namespace mergetool {

namespace {

// Absolute and normalized, so "pages/../photo.png" and "photo.png" read from one folder give one
// key; the error_code overload does not throw.
std::filesystem::path key(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::absolute(path, error).lexically_normal();
}

}  // namespace

std::size_t flattenFolderReferences(packwriter::TarnwickPackage& p,
                                    const std::filesystem::path& manifestFolder) {
  std::map<std::filesystem::path, std::string> storedAs;
  for (const auto& file : p.files)
    if (!file.source.empty()) storedAs.emplace(key(file.source), file.name);
  std::size_t rewritten = 0;
  for (auto& file : p.files) {
    if (!tarnwick::isPageName(file.name)) continue;
    std::string text;
    if (file.source.empty()) {
      text.assign(file.bytes.begin(), file.bytes.end());
    } else if (auto bytes = platform::readWholeFile(file.source)) {
      text.assign(bytes->begin(), bytes->end());
    } else {
      continue;  // the writer reports a file it cannot read
    }
    const std::filesystem::path base =
        file.source.empty() ? manifestFolder : file.source.parent_path();
    std::string out;
    std::size_t copied = 0;
    std::size_t here = 0;
    for (const PageReference& r : pageReferences(text)) {
      auto it = storedAs.find(key(base / platform::pathFromAnsi(referencedName(r.target))));
      // A reference that is no file of the ebook, or is already its stored name, is left as
      // written.
      if (it == storedAs.end() || it->second == r.target) continue;
      out.append(text, copied, r.offset - copied);
      out += it->second;
      copied = r.offset + r.length;
      ++here;
    }
    if (here == 0) continue;
    out.append(text, copied);
    // origin keeps the author's file for the checks to name in findings, and the cleared source
    // makes later reads take the rewritten bytes.
    if (!file.source.empty()) file.origin = file.source;
    file.source.clear();
    file.bytes.assign(out.begin(), out.end());
    rewritten += here;
  }
  return rewritten;
}

}  // namespace mergetool
