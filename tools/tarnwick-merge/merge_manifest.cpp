/*
 * Turns an ebook manifest into a TarnwickPackage, and prints what a merged viewer holds.
 * readEbookManifest parses the JSON, refuses unknown keys, resolves file paths against the
 * manifest's folder, and fills in the title, menu flag, files and branding; any error thrown along
 * the way becomes the failure it returns. inspectEbook finds the title, branding and file-table
 * records in a program's bytes and prints their fields, the branding integrity check and the
 * table's entries.
 */
#include "tools/tarnwick-merge/merge_manifest.h"
#include "platform/os/name_text.h"

#include <nlohmann/json.hpp>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "tarnwick/package/branding.h"
#include "tarnwick/package/viewer_records.h"
#include "tools/manifest/json_manifest.h"

namespace mergetool {

namespace {

using nlohmann::json;

using manifest::ManifestError;
using manifest::onlyKeys;
using manifest::readText;

}  // namespace

platform::Reported<packwriter::TarnwickPackage> readEbookManifest(
    const std::filesystem::path& manifestPath) {
  try {
    packwriter::TarnwickPackage p;
    const json j = manifest::parseFile(manifestPath);
    onlyKeys(j, "the manifest", {"title", "showMenu", "files", "branding"});
    const auto folder = manifestPath.parent_path();
    // A missing or null title leaves the package's default title in place.
    if (j.contains("title") && !j.at("title").is_null()) p.title = j.at("title").get<std::string>();
    // The menu is shown unless showMenu is given as false.
    p.showMenu = j.value("showMenu", true);
    for (const auto& item : j.at("files")) {
      packwriter::TarnwickFile file;
      // A bare string is a path stored under its own name; an object gives the stored name and
      // either a file or inline text.
      if (item.is_string()) {
        file.source = manifest::fileIn(folder, item.get<std::string>());
        // The stored name is in the code page, as the viewer reads it.
        file.name = platform::ansiFromPath(file.source.filename());
      } else {
        onlyKeys(item, "a file", {"name", "file", "text"});
        file.name = item.at("name").get<std::string>();
        if (item.contains("file"))
          file.source = manifest::fileIn(folder, item.at("file").get<std::string>());
        // When both file and text are given, the file is used and the text is dropped; when
        // neither is given, the stored file is empty.
        const std::string text = item.value("text", std::string());
        if (file.source.empty()) file.bytes.assign(text.begin(), text.end());
      }
      // A path that is missing, or that is a folder, fails the whole manifest with that path
      // named.
      if (!file.source.empty() && !std::filesystem::is_regular_file(file.source))
        throw ManifestError("cannot read " + platform::pathText(file.source));
      p.files.push_back(std::move(file));
    }
    const json b = j.value("branding", json::object());
    onlyKeys(
        b, "branding",
        {"unbranded", "memberNumber", "advertMode", "showBlockC", "cbId", "turboId", "brandName",
         "brandLink", "advertTitle", "advertLink", "advertText", "advertTextFile"});
    auto& br = p.branding;
    // The default follows the branding object: with no branding key, or with {}, unbranded is
    // true; with {"brandName": "x"} alone it is false.
    br.unbranded = b.value("unbranded", b.empty());
    br.memberNumber = b.value("memberNumber", 0);
    br.advertMode = b.value("advertMode", 0);
    br.showBlockC = b.value("showBlockC", false);
    br.cbId = b.value("cbId", std::string());
    br.turboId = b.value("turboId", std::string());
    br.brandName = b.value("brandName", std::string());
    br.brandLink = b.value("brandLink", std::string());
    br.advertTitle = b.value("advertTitle", std::string());
    br.advertLink = b.value("advertLink", std::string());
    // advertTextFile, read relative to the manifest, takes the place of advertText when both are
    // given.
    br.advertText =
        b.contains("advertTextFile")
            ? readText(manifest::fileIn(folder, b.at("advertTextFile").get<std::string>()))
            : b.value("advertText", std::string());
    return p;
  } catch (const std::exception& e) {
    return platform::failBecause(e.what());
  }
}

bool inspectEbook(const std::filesystem::path& program, std::ostream& out) {
  namespace L = tarnwick::layout;
  auto bytes = platform::readWholeFile(program);
  if (!bytes) {
    out << "cannot read " << program << "\n";
    return false;
  }
  auto title = packwriter::findRecord(*bytes, L::title::kMarker, L::title::kEndMarkerAt);
  auto branding = packwriter::findRecord(*bytes, L::branding::kMarker, L::branding::kEndMarkerAt);
  auto files = packwriter::findRecord(*bytes, L::files::kMarker, L::files::kEndMarkerAt);
  // The first record that is not found stops the listing, with its reason printed; nothing is
  // printed of the other records.
  for (const auto* r : {&title, &branding, &files}) {
    if (!*r) {
      out << r->failure().detail << "\n";
      return false;
    }
  }
  auto span = [&](std::size_t at, auto size) {
    return std::span<const std::uint8_t>(*bytes).subspan(at, size);
  };

  const auto titleBytes = span(*title, L::title::kSize).first<L::title::kSize>();
  out << "TitleRecord at " << *title << ": title \"" << tarnwick::ebookTitle(titleBytes) << "\""
      << (platform::ByteReader(titleBytes).u32Or0(L::title::untitled) ? " (untitled)" : "") << "\n";

  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const std::size_t ref = text.find("/info/?r=%d");
  if (ref != std::string_view::npos) {
    const std::size_t from = text.rfind("http://", ref);
    out << "ReferralUrlTemplate at " << from << ": \"" << text.substr(from, ref + 11 - from)
        << "\"\n";
  }

  const auto brandBytes = span(*branding, L::branding::kSize).first<L::branding::kSize>();
  platform::ByteReader br(brandBytes);
  // memberNumber and advertMode are printed as signed 32-bit values; the other flags are printed
  // unsigned.
  out << "BrandingRecord at " << *branding << ": unbranded " << br.u32Or0(L::branding::unbranded)
      << ", memberNumber " << static_cast<std::int32_t>(br.u32Or0(L::branding::memberNumber))
      << ", advertMode " << static_cast<std::int32_t>(br.u32Or0(L::branding::advertMode))
      << ", showBlockC " << br.u32Or0(L::branding::showBlockC) << "\n"
      << "  brandName \"" << br.text(L::branding::brandName) << "\", brandLink \""
      << br.text(L::branding::brandLink) << "\"\n"
      << "  cbId \"" << br.text(L::branding::cbId) << "\", turboId \""
      << br.text(L::branding::turboId) << "\"\n"
      << "  advertTitle " << br.text(L::branding::advertTitle).size() << " bytes, advertText "
      << br.text(L::branding::advertText).size() << " bytes, advertLink \""
      << br.text(L::branding::advertLink) << "\"\n"
      << "  integrityValue " << br.u32Or0(L::branding::integrityValue)
      << (br.u32Or0(L::branding::integrityValue) == tarnwick::brandingIntegrity(brandBytes)
              ? " (matches)"
              : " (does not match)")
      << "\n";

  const auto table =
      tarnwick::readFileTable(span(*files, L::files::kSize).first<L::files::kSize>());
  out << "ViewerFileTable at " << *files << ": " << (table.merged ? "merged" : "not merged")
      << ", fileCount " << table.fileCount << ", showMenu " << table.showMenu << "\n";
  // Entries are listed only for a merged table.
  for (std::size_t i = 0; table.merged && i < table.entries.size(); ++i) {
    const auto& e = table.entries[i];
    out << "  [" << i << "] \"" << e.fileName << "\" " << e.fileSize << " bytes at " << e.fileOffset
        << "\n";
  }
  if (table.merged) {
    // The table is checked against the program's size. A refusal is printed, yet the listing still
    // counts as done and true is returned.
    if (auto checked = tarnwick::checkTable(table, bytes->size()); !checked)
      out << "  refused: " << checked.failure().detail << "\n";
  }
  return true;
}

}  // namespace mergetool
