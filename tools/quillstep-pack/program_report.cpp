/*
 * Prints a readable account of a packed Quillstep program for --inspect. inspectProgram opens the
 * file, scans it for the package header, loads the fixed parts (header, settings, about block,
 * trailer) through loadPackage and prints them in that order. It then reads each variable block
 * from the already opened file at the offsets the loaded header gives. If the header or fixed
 * parts cannot be found, the report stops with one line. A variable block that fails to read is
 * printed as refused, with the reader's reason, and the blocks after it are still printed. Every
 * text goes through quoted, so each entry stays on one line.
 */
#include "tools/quillstep-pack/program_report.h"

#include <iomanip>

#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"

namespace packtool {

namespace {

using namespace quillstep;

// Escapes a quote or backslash with a backslash and turns newline, carriage return and tab into
// \n, \r and \t; other bytes pass as they are. For example, a, ", b followed by a newline prints
// as "a\"b\n".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

// Each stored file prints on its own line with its index, its quoted name, its size and its
// absolute offset in the program, indented under its block's heading.
void files(std::ostream& out, const std::vector<StoredFile>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    out << "    [" << i << "] " << quoted(list[i].name) << " " << list[i].size << " bytes at "
        << list[i].absoluteOffset << "\n";
}

void printHeader(std::ostream& out, const PackageHeader& h) {
  out << "  settingsOffset " << h.settingsOffset() << "\n"
      << "  adDataOffset   " << h.adDataOffset() << "\n"
      << "  recipeOffset   " << h.recipeOffset() << "\n"
      << "  fieldsOffset   " << h.fieldsOffset() << "\n"
      << "  styleOffset    " << h.styleOffset() << "\n"
      << "  aboutOffset    " << h.aboutOffset() << "\n"
      << "  linksOffset    " << h.linksOffset() << "\n";
}

void printSettings(std::ostream& out, const SettingsBlock& s) {
  // outputButtons prints as three hex digits, so 5 shows as 0x005. std::dec and setfill(' ') then
  // restore the stream so the numbers that follow print in decimal without padding.
  out << "settings\n"
      << "  adsEnabled " << s.adsEnabled() << "  adAtStart " << s.adAtStart() << "  adAtClose "
      << s.adAtClose() << "\n"
      << "  simpleMode " << s.simpleMode() << "  fieldPerStep " << s.fieldPerStep()
      << "  maximizable " << s.maximizable() << "\n"
      << "  headerEnabled " << s.headerEnabled() << "  footerEnabled " << s.footerEnabled()
      << "  builderMenuItem " << s.builderMenuItem() << "  builderLink " << s.builderLink() << "\n"
      << "  outputButtons 0x" << std::hex << std::setw(3) << std::setfill('0') << s.outputButtons()
      << std::dec << std::setfill(' ') << "\n"
      << "  window " << s.windowWidth() << " x " << s.windowHeight() << "\n"
      << "  title " << quoted(s.title()) << "\n"
      << "  affiliateId " << quoted(s.affiliateId()) << "\n"
      << "  headerHtml " << s.headerHtml().size() << " bytes, footerHtml " << s.footerHtml().size()
      << " bytes\n"
      << "  colours text #" << s.textColor() << " background #" << s.backgroundColor() << "\n"
      << "  captions next " << quoted(s.nextCaption()) << " back " << quoted(s.backCaption())
      << "\n"
      << "  outputPageHtml " << quoted(s.outputPageHtml()) << "\n";
  // Bit i of outputButtons turns button i on, so 0x005 shows buttons 0 and 2 on and the rest off.
  // Every caption is printed, whether its button is on or off.
  for (int i = 0; i < layout::settings::kButtonCount; ++i)
    out << "  button " << i << (s.outputButtons() & (1u << i) ? " on  " : " off ")
        << quoted(s.buttonCaption(i)) << "\n";
}

void printAboutAndTrailer(std::ostream& out, const AboutBlock& a, const CustomTextTrailer& t) {
  out << "about\n"
      << "  authorName " << quoted(a.authorName()) << "\n"
      << "  description " << a.description().size() << " bytes\n"
      << "  link " << quoted(a.linkText()) << " -> " << quoted(a.linkUrl()) << "\n";
  out << "trailer\n"
      << "  magic " << quoted(t.magic()) << " checkValue " << t.checkValue() << "\n"
      << "  customTextEnabled " << t.customTextEnabled() << "\n"
      << "  customText " << quoted(t.customText()) << "\n";
}

// The blocks read from the file at the header's offsets: each is printed,
// or said to be refused with the reader's reason, and the next still comes.
void printVariableBlocks(std::ostream& out, const platform::FileReader& file,
                         const PackageHeader& h) {
  // Each reader returns either the block or a failure with a detail text. The if/else on each
  // block keeps one refusal from stopping the blocks after it.
  if (auto ad = readAdData(file, h)) {
    out << "advert: " << ad->files.size() << " files, startIndex " << ad->head.startIndex
        << ", onlineUpdate " << ad->head.onlineUpdate << ", onlineUrl "
        << quoted(ad->head.onlineUrl) << ", panel " << ad->head.panelWidth << " x "
        << ad->head.panelHeight << "\n";
    files(out, ad->files);
  } else {
    out << "advert: refused, " << ad.failure().detail << "\n";
  }
  if (auto recipe = readRecipeTable(file, h)) {
    out << "recipe: fileCount " << recipe->fileCount << "\n";
    files(out, recipe->files);
  } else {
    out << "recipe: refused, " << recipe.failure().detail << "\n";
  }
  if (auto fields = readFieldTable(file, h)) {
    out << "fields: " << fields->fields.size() << "\n";
    for (std::size_t i = 0; i < fields->fields.size(); ++i) {
      const auto& f = fields->fields[i];
      // Flags print in hex, and std::dec restores decimal before the index and counts that follow.
      out << "    [" << i << "] " << quoted(f.name) << " flags 0x" << std::hex << f.flags
          << std::dec << " imageIndex " << f.imageIndex << " extraBreaks " << f.extraBreaks
          << " prompt " << f.prompt.size() << " bytes\n";
    }
    out << "images: " << fields->images.size() << "\n";
    files(out, fields->images);
  } else {
    out << "fields: refused, " << fields.failure().detail << "\n";
  }
  // Only the style's length is printed, not its text.
  if (auto style = readStyleText(file, h))
    out << "style: " << style->length << " bytes\n";
  else
    out << "style: refused, " << style.failure().detail << "\n";
  if (auto links = readLinks(file, h)) {
    out << "links: " << links->size() << "\n";
    for (const auto& l : *links)
      out << "    " << quoted(l.name) << " = " << quoted(l.url) << "\n";
  } else {
    out << "links: refused, " << links.failure().detail << "\n";
  }
}

}  // namespace

bool inspectProgram(const std::filesystem::path& program, std::ostream& out) {
  auto file = platform::FileReader::open(program);
  if (!file) {
    out << "cannot open " << program << "\n";
    return false;
  }
  // Both the scan and loadPackage must succeed. loadPackage opens the program again by its path,
  // and a failure of either gives the same "no package header" message with the file's size.
  auto at = scanForPackageHeader(*file);
  PackageImage image;
  if (!at || !loadPackage(program, image)) {
    out << "no package header in " << program << " (" << file->size() << " bytes)\n";
    return false;
  }
  out << "header at " << *at << " of " << file->size() << " bytes\n";
  printHeader(out, image.header);
  printSettings(out, image.settings);
  printAboutAndTrailer(out, image.about, image.trailer);
  // The variable blocks are read through the already opened file, using the header that
  // loadPackage produced.
  printVariableBlocks(out, *file, image.header);
  return true;
}

}  // namespace packtool
