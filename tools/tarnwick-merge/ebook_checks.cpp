#include "tools/tarnwick-merge/ebook_checks.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string_view>

#include "platform/base/ascii.h"
#include "platform/base/percent_decode.h"
#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "tarnwick/package/branding.h"
#include "tarnwick/package/viewer_layout.h"
#include "tarnwick/package/viewer_records.h"
#include "tarnwick/viewer/launch_dispatch.h"
#include "tools/common/output_check.h"
#include "tools/tarnwick-merge/page_references.h"

namespace mergetool {

namespace {

using packtool::Diagnostics;

std::string where(const packwriter::TarnwickFile& file, const MergePlaces& places) {
  const std::filesystem::path& from = file.source.empty() ? file.origin : file.source;
  return platform::pathText(from.empty() ? places.manifest : from);
}

std::string textOf(const packwriter::TarnwickFile& file) {
  if (file.source.empty()) return std::string(file.bytes.begin(), file.bytes.end());
  auto bytes = platform::readWholeFile(file.source);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Form links: the form they name must be a file of the ebook, or the reader
// is told "No form selected".
void checkFormLinks(const packwriter::TarnwickFile& page, const std::string& text,
                    const std::set<std::string>& names, const MergePlaces& places, Diagnostics& d) {
  const std::string& base = places.formLinkBase;
  if (base.empty()) return;
  std::size_t line = 1;
  std::size_t counted = 0;
  for (std::size_t at = text.find(base); at != std::string::npos; at = text.find(base, at + 1)) {
    const std::size_t end = text.find_first_of("\"' \t\r\n<>", at);
    const std::string_view address =
        std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::size_t q = address.rfind('?');
    if ((q == std::string_view::npos ? address : address.substr(0, q)) != base) continue;
    // The viewer looks the form up by its exact name.
    const std::string form = platform::percentDecoded(tarnwick::GetUrlParameter(address, "f"));
    if (names.count(form)) continue;
    line +=
        static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                            text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    d.warning(where(page, places),
              "the form link in " + page.name + " names " +
                  (form.empty() ? std::string("no form") : "\"" + form + "\"") +
                  ", which is not in the ebook: the reader would see \"No form selected\"",
              page.source.empty() && page.origin.empty() ? 0 : line);
  }
}

// The page the viewer starts with: the last index.html or index.htm, else
// the first page.
std::optional<std::size_t> startPage(const packwriter::TarnwickPackage& p) {
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i < p.files.size(); ++i) {
    const std::string& name = p.files[i].name;
    if (!tarnwick::isPageName(name)) continue;
    if (name == "index.html" || name == "index.htm" || !start) start = i;
  }
  return start;
}

// The stored names: each must be a plain file name, given once, and not
// differ from another only in case.
struct StoredNames {
  std::map<std::string, std::string> byLowerCase;  // lower-cased -> as given
  std::set<std::string> exact;
};

StoredNames checkStoredNames(const packwriter::TarnwickPackage& p, const std::string& manifest,
                             Diagnostics& d) {
  StoredNames names;
  for (const auto& file : p.files) {
    names.exact.insert(file.name);
    if (!tarnwick::isPlainFileName(file.name)) {
      d.error(manifest, "the stored name \"" + file.name +
                            "\" is not a plain file name: the viewer extracts every file "
                            "under its own name, with no folders, and would pass it over");
      continue;
    }
    auto [it, inserted] = names.byLowerCase.emplace(platform::asciiLowerCopy(file.name), file.name);
    if (!inserted)
      d.error(manifest, it->second == file.name
                            ? "two files are stored as \"" + file.name + "\""
                            : "\"" + file.name + "\" and \"" + it->second +
                                  "\" differ only in case: on Windows they are one file");
  }
  return names;
}

// Pages by their lower-cased name: a name given twice is one page to the reader.
using PageIndex = std::map<std::string, std::size_t>;
// The pages each page links to.
using PageLinks = std::map<std::size_t, std::vector<std::size_t>>;

// Warns of references to files the ebook does not hold (or holds in another
// case) and of form links to missing forms; returns the links between pages.
PageLinks checkReferences(const packwriter::TarnwickPackage& p, const PageIndex& pageIndex,
                          const StoredNames& names, const MergePlaces& places, Diagnostics& d) {
  PageLinks linksOf;
  for (const auto& [key, i] : pageIndex) {
    const auto& page = p.files[i];
    const std::string text = textOf(page);
    checkFormLinks(page, text, names.exact, places, d);
    // A page given as text in the manifest has no lines of its own to name.
    const bool ownFile = !page.source.empty() || !page.origin.empty();
    for (const PageReference& r : pageReferences(text)) {
      // Rebranding tokens become the reseller's addresses when the page is shown.
      if (r.target.find(tarnwick::kRebrandTokenPrefix) != std::string::npos) continue;
      const std::string name = referencedName(r.target);
      const std::string lower = platform::asciiLowerCopy(name);
      const auto stored = names.byLowerCase.find(lower);
      if (stored == names.byLowerCase.end()) {
        d.warning(where(page, places),
                  "\"" + r.target + "\" in " + page.name +
                      " is not in the ebook (its files are stored flat, under their own names)",
                  ownFile ? r.line : 0);
        continue;
      }
      if (!names.exact.count(name)) {
        // Found on Windows, not on the case-sensitive file systems of Linux.
        d.warning(where(page, places),
                  "\"" + r.target + "\" in " + page.name + " differs in case from the stored \"" +
                      stored->second + "\": only Windows finds it",
                  ownFile ? r.line : 0);
      }
      if (auto target = pageIndex.find(lower); r.link && target != pageIndex.end())
        linksOf[i].push_back(target->second);
    }
  }
  return linksOf;
}

// Warns of pages the reader cannot reach from the start page by links.
void warnUnreached(const packwriter::TarnwickPackage& p, const PageIndex& pageIndex,
                   PageLinks& linksOf, std::size_t start, const std::string& manifest,
                   Diagnostics& d) {
  const std::size_t first = pageIndex.at(platform::asciiLowerCopy(p.files[start].name));
  std::set<std::size_t> reached{first};
  std::deque<std::size_t> queue{first};
  while (!queue.empty()) {
    const std::size_t page = queue.front();
    queue.pop_front();
    for (std::size_t next : linksOf[page])
      if (reached.insert(next).second) queue.push_back(next);
  }
  for (const auto& [key, i] : pageIndex)
    if (!reached.count(i))
      d.warning(manifest, "no page leads to " + p.files[i].name + " from the start page " +
                              p.files[start].name);
}

}  // namespace

void checkEbook(const packwriter::TarnwickPackage& p, const MergePlaces& places, Diagnostics& d) {
  const std::string manifest = platform::pathText(places.manifest);
  std::vector<std::filesystem::path> inputs{places.manifest, places.stub};
  // A page the merge rewrote is still the author's file.
  for (const auto& file : p.files)
    inputs.push_back(file.source.empty() ? file.origin : file.source);
  packtool::checkOutputIsNoInput(places.manifest, places.output, inputs, d);

  if (p.files.size() > tarnwick::layout::files::kMaxEntries)
    d.error(manifest, "the ebook names " + std::to_string(p.files.size()) +
                          " files; the viewer holds at most " +
                          std::to_string(tarnwick::layout::files::kMaxEntries));
  const StoredNames names = checkStoredNames(p, manifest, d);
  const std::optional<std::size_t> start = startPage(p);
  if (!start) {
    d.error(manifest,
            "the ebook holds no page (.html or .htm): the reader would see \"No HTML "
            "file in ebook\"");
    return;
  }

  PageIndex pageIndex;
  for (std::size_t i = 0; i < p.files.size(); ++i)
    if (tarnwick::isPageName(p.files[i].name))
      pageIndex.emplace(platform::asciiLowerCopy(p.files[i].name), i);
  PageLinks linksOf = checkReferences(p, pageIndex, names, places, d);
  warnUnreached(p, pageIndex, linksOf, *start, manifest, d);
}

}  // namespace mergetool
