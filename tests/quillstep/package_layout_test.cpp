// The package's byte positions, typed in here as plain numbers. Readers and
// writers share one layout header, so a field moved there by mistake would
// still read back what was written; these tables and the bytes of a packed
// program pin each field to its place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"
#include "tests/support/known_layout.h"
#include "tests/support/temp_dir.h"
#include "tools/packwriter/quillstep_package_writer.h"

namespace {

namespace L = quillstep::layout;
using platform::FieldSpan;
using testing_support::TempDir;

using testing_support::KnownNumber;
using testing_support::KnownSpan;

// Each row names a layout field, the span the shared layout header declares for it, and its known
// offset and size within its own block; expectKnown checks each declared span against that pair.
// Offsets count from the start of their block, so settings.title lies 56 bytes into the settings
// block. The settings words skip 16 to 19. Button captions are 256 bytes each from 44664, so
// caption 8 starts at 44664 + 8 * 256 = 46712.
const KnownSpan kSpans[] = {
    {"header.magic", L::header::magic, 0, 16},
    {"header.checkValue", L::header::checkValue, 20, 4},
    {"header.settingsOffset", L::header::settingsOffset, 24, 4},
    {"header.adDataOffset", L::header::adDataOffset, 28, 4},
    {"header.recipeOffset", L::header::recipeOffset, 32, 4},
    {"header.fieldsOffset", L::header::fieldsOffset, 36, 4},
    {"header.styleOffset", L::header::styleOffset, 40, 4},
    {"header.aboutOffset", L::header::aboutOffset, 44, 4},
    {"header.linksOffset", L::header::linksOffset, 48, 4},
    {"settings.adsEnabled", L::settings::adsEnabled, 0, 4},
    {"settings.adAtStart", L::settings::adAtStart, 4, 4},
    {"settings.adAtClose", L::settings::adAtClose, 8, 4},
    {"settings.simpleMode", L::settings::simpleMode, 12, 4},
    {"settings.fieldPerStep", L::settings::fieldPerStep, 20, 4},
    {"settings.maximizable", L::settings::maximizable, 24, 4},
    {"settings.headerEnabled", L::settings::headerEnabled, 28, 4},
    {"settings.footerEnabled", L::settings::footerEnabled, 32, 4},
    {"settings.builderMenuItem", L::settings::builderMenuItem, 36, 4},
    {"settings.builderLink", L::settings::builderLink, 40, 4},
    {"settings.outputButtons", L::settings::outputButtons, 44, 4},
    {"settings.windowWidth", L::settings::windowWidth, 48, 4},
    {"settings.windowHeight", L::settings::windowHeight, 52, 4},
    {"settings.title", L::settings::title, 56, 1024},
    {"settings.affiliateId", L::settings::affiliateId, 1080, 2048},
    {"settings.headerHtml", L::settings::headerHtml, 3128, 16384},
    {"settings.footerHtml", L::settings::footerHtml, 19512, 4096},
    {"settings.textColor", L::settings::textColor, 23608, 32},
    {"settings.backgroundColor", L::settings::backgroundColor, 23640, 32},
    {"settings.nextCaption", L::settings::nextCaption, 23672, 256},
    {"settings.backCaption", L::settings::backCaption, 23928, 256},
    {"settings.outputPageHtml", L::settings::outputPageHtml, 24184, 6336},
    {"settings.buttonCaption(0)", L::settings::buttonCaption(0), 44664, 256},
    {"settings.buttonCaption(1)", L::settings::buttonCaption(1), 44920, 256},
    {"settings.buttonCaption(8)", L::settings::buttonCaption(8), 46712, 256},
    {"about.authorName", L::about::authorName, 0, 1024},
    {"about.description", L::about::description, 1024, 5120},
    {"about.linkText", L::about::linkText, 6144, 1024},
    {"about.linkUrl", L::about::linkUrl, 7168, 1024},
    {"trailer.magic", L::trailer::magic, 0, 28},
    {"trailer.checkValue", L::trailer::checkValue, 28, 4},
    {"trailer.customTextEnabled", L::trailer::customTextEnabled, 32, 4},
    {"trailer.customText", L::trailer::customText, 4132, 2048},
    {"entry.name", L::entry::name, 0, 260},
    {"entry.offset", L::entry::offset, 260, 4},
    {"entry.size", L::entry::size, 264, 4},
    {"recipe.fileCount", L::recipe::fileCount, 0, 4},
    {"fields.imageCount", L::fields::imageCount, 0, 4},
    {"fields.fieldCount", L::fields::fieldCount, 8, 4},
    {"field.name", L::field::name, 0, 128},
    {"field.prompt", L::field::prompt, 128, 30684},
    {"field.imageLink", L::field::imageLink, 30812, 1024},
    {"field.extraBreaks", L::field::extraBreaks, 31836, 4},
    {"field.flags", L::field::flags, 31840, 4},
    {"field.imageIndex", L::field::imageIndex, 31844, 4},
    {"style.length", L::style::length, 0, 4},
    {"links.tag", L::links::tag, 0, 18},
    {"links.linkCount", L::links::linkCount, 18, 4},
    {"link.name", L::link::name, 0, 256},
    {"link.url", L::link::url, 256, 2048},
    {"addata.fileCount", L::addata::fileCount, 0, 4},
    {"addata.startIndex", L::addata::startIndex, 4, 4},
    {"addata.onlineUpdate", L::addata::onlineUpdate, 8, 4},
    {"addata.onlineUrl", L::addata::onlineUrl, 12, 1024},
    {"addata.panelWidth", L::addata::panelWidth, 1036, 4},
    {"addata.panelHeight", L::addata::panelHeight, 1040, 4},
};

TEST(QuillstepLayout, DeclaredPositionsAreTheKnownOnes) {
  testing_support::expectKnown(kSpans);
  // The sizes fit together. Settings end with nine 256-byte captions, 44664 + 2304 = 46968. In the
  // image, 52 + 46968 = 47020 is where the about block starts, 47020 + 8192 = 55212 is where the
  // trailer starts, and 55212 + 6180 = 61392. Each size closes at its last field: a field at 31844
  // + 4 = 31848, an entry at 264 + 4 = 268. The nine output buttons each take one bit, from 0x001
  // to 0x100.
  const KnownNumber numbers[] = {
      {"header size", L::header::kSize, 52},
      {"header check value", L::header::kCheckValue, 0x00713FC6},
      {"settings size", L::settings::kSize, 46968},
      {"button captions offset", L::settings::kButtonCaptionsOffset, 44664},
      {"button caption size", L::settings::kButtonCaptionSize, 256},
      {"button count", static_cast<std::uint64_t>(L::settings::kButtonCount), 9},
      {"about size", L::about::kSize, 8192},
      {"trailer size", L::trailer::kSize, 6180},
      {"trailer check value", L::trailer::kCheckValue, 183898},
      {"entry size", L::entry::kSize, 268},
      {"recipe head size", L::recipe::kHeadSize, 8},
      {"fields head size", L::fields::kHeadSize, 12},
      {"field size", L::field::kSize, 31848},
      {"style head size", L::style::kHeadSize, 4},
      {"links head size", L::links::kHeadSize, 22},
      {"link size", L::link::kSize, 2304},
      {"addata head size", L::addata::kHeadSize, 1044},
      {"image: settings at", L::image::kSettingsAt, 52},
      {"image: about at", L::image::kAboutAt, 47020},
      {"image: trailer at", L::image::kTrailerAt, 55212},
      {"image size", L::image::kSize, 61392},
      {"button: HTML", quillstep::outputButtonBit("html"), 0x001},
      {"button: print", quillstep::outputButtonBit("print"), 0x002},
      {"button: text", quillstep::outputButtonBit("text"), 0x004},
      {"button: mail", quillstep::outputButtonBit("mail"), 0x008},
      {"button: clipboard", quillstep::outputButtonBit("clipboard"), 0x010},
      {"button: multipage HTML", quillstep::outputButtonBit("htmlMultipage"), 0x020},
      {"button: multipage print", quillstep::outputButtonBit("printMultipage"), 0x040},
      {"button: multipage text", quillstep::outputButtonBit("textMultipage"), 0x080},
      {"button: multipage mail", quillstep::outputButtonBit("mailMultipage"), 0x100},
      {"field: optional", L::field::kOptional, 0x001},
      {"field: multi-line", L::field::kMultiLine, 0x002},
      {"field: centred", L::field::kCentred, 0x004},
      {"field: has image", L::field::kHasImage, 0x008},
      {"field: image above", L::field::kImageAbove, 0x010},
      {"field: image linked", L::field::kImageLinked, 0x020},
      {"field: no input", L::field::kNoInput, 0x040},
      {"field: no break", L::field::kNoBreak, 0x080},
  };
  testing_support::expectKnown(numbers);
  // The header magic has a NUL inside it, so the expected string is built with an explicit length
  // of 16.
  EXPECT_EQ(std::string(L::header::kMagic.begin(), L::header::kMagic.end()),
            std::string("this_is ma_gi_c\0", 16));
  EXPECT_EQ(std::string(L::trailer::kMagic), "magic_cu_stom_text");
  EXPECT_EQ(std::string(L::links::kTag), "branding_text_here");
}

// A field of `size` bytes filled to the brim: size - 1 copies of c and a NUL.
std::string brim(char c, std::size_t size) {
  // Makes size - 1 letters; expectText pads the rest of the field with NUL, so only the last byte
  // of the field is left for it.
  return std::string(size - 1, c);
}

// A read-only view of a packed program's bytes. A read past the end records a test failure and
// returns 0 or an empty string, so one wrong offset cannot run past the buffer.
class PackedBytes {
 public:
  explicit PackedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint32_t u32(std::uint64_t at) const {
    // The check also catches a word that starts inside the bytes but runs past their end.
    if (at + 4 > bytes_.size()) {
      ADD_FAILURE() << "no four bytes at " << at;
      return 0;
    }
    // Words are read least significant byte first, so bytes 01 03 00 00 read as 0x0301.
    return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 |
           std::uint32_t{bytes_[at + 2]} << 16 | std::uint32_t{bytes_[at + 3]} << 24;
  }

  std::string bytes(std::uint64_t at, std::size_t size) const {
    if (at + size > bytes_.size()) {
      ADD_FAILURE() << "no " << size << " bytes at " << at;
      return {};
    }
    return std::string(reinterpret_cast<const char*>(bytes_.data() + at), size);
  }

  // The field at `at` holds `text` and is NUL-padded to `size`.
  void expectText(const char* name, std::uint64_t at, std::size_t size,
                  const std::string& text) const {
    // resize fills the rest of the field with NUL, the padding the writer must leave after the
    // text.
    std::string expected = text;
    expected.resize(size, '\0');
    EXPECT_EQ(bytes(at, size), expected) << name << " at " << at;
  }

  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Every packed program starts with this many stub bytes, so the header's position is known without
// searching.
constexpr std::uint32_t kStubSize = 1000;

// Writes a stub of kStubSize bytes of 0xCC, packs p after it into program, and returns the whole
// file. A failed write is reported with its detail, and the file is read back anyway.
PackedBytes packed(const TempDir& dir, const packwriter::QuillstepPackage& p) {
  testing_support::writeBytes(dir / "stub", std::vector<std::uint8_t>(kStubSize, 0xCC));
  auto r = packwriter::writeQuillstepProgram(dir / "stub", p, dir / "program");
  EXPECT_TRUE(r) << (r ? std::string() : r.failure().detail);
  return PackedBytes(testing_support::readBytes(dir / "program"));
}

// Each text fills its field up to the last byte and each number is distinct. A field shifted by
// even one byte, or overlapping a neighbour, therefore shows up as a wrong byte below.
TEST(QuillstepLayout, APackedProgramHasEachFieldAtItsKnownPosition) {
  TempDir dir;
  packwriter::QuillstepPackage p;
  auto& s = p.settings;
  // 0x1A5 is 0x100 + 0x080 + 0x020 + 0x004 + 0x001: multipage mail, multipage text, multipage
  // HTML, text and HTML. The width and height have two different bytes each, so reading with the
  // wrong byte order would give another number.
  s.outputButtons = 0x1A5;
  s.windowWidth = 0x0301;
  s.windowHeight = 0x0202;
  s.title = brim('A', 1024);
  s.affiliateId = brim('B', 2048);
  s.headerHtml = brim('C', 16384);
  s.footerHtml = brim('D', 4096);
  s.textColor = brim('E', 32);
  s.backgroundColor = brim('F', 32);
  s.nextCaption = brim('G', 256);
  s.backCaption = brim('H', 256);
  s.outputPageHtml = brim('I', 6336);
  for (std::size_t i = 0; i < s.buttonCaptions.size(); ++i)
    s.buttonCaptions[i] = brim(static_cast<char>('a' + i), 256);
  p.about = {brim('J', 1024), brim('K', 5120), brim('L', 1024), brim('M', 1024)};
  p.trailer = {true, brim('N', 2048)};
  // The advert block holds start index 5, online update on, a full URL, a 300 by 200 panel and one
  // file.
  p.advert = packwriter::QuillstepAdvert{5,   true, brim('V', 1024),
                                         300, 200,  {packwriter::namedText("ad.html", "AD")}};
  p.recipeFiles = {packwriter::namedText("r.html", "RECIPE"),
                   packwriter::namedText(brim('O', 260), "COMPANION")};
  p.fields = {{brim('P', 128), brim('Q', 30684), brim('R', 1024), 7, 0x22, 1}};
  p.images = {packwriter::namedText("one.png", "ONE"), packwriter::namedText("two.png", "TWO")};
  p.style = "body{}";
  p.links = {{brim('S', 256), brim('U', 2048)}};
  const PackedBytes b = packed(dir, p);

  // The header starts where the stub ends.
  const std::uint64_t h = kStubSize;
  EXPECT_EQ(b.bytes(h, 16), std::string("this_is ma_gi_c\0", 16));
  // The check value word, read in file order.
  EXPECT_EQ(b.bytes(h + 20, 4), std::string("\xC6\x3F\x71\x00", 4));
  const std::uint64_t settings = b.u32(h + 24);
  const std::uint64_t advert = b.u32(h + 28);
  const std::uint64_t recipe = b.u32(h + 32);
  const std::uint64_t fields = b.u32(h + 36);
  const std::uint64_t style = b.u32(h + 40);
  const std::uint64_t about = b.u32(h + 44);
  const std::uint64_t links = b.u32(h + 48);
  // Blocks follow in the producer's order, each as long as its contents.
  EXPECT_EQ(settings, h + 52);
  EXPECT_EQ(advert, settings + 46968);
  // The advert block is its 1044-byte head, one 268-byte entry and the 2 bytes of AD.
  EXPECT_EQ(recipe, advert + 1044 + 268 + 2);
  // The recipe block is its 8-byte head, two entries, then RECIPE (6 bytes) and COMPANION (9
  // bytes), 559 bytes in all.
  EXPECT_EQ(fields, recipe + 8 + 2 * 268 + 6 + 9);
  // The fields block is its 12-byte head, one 31848-byte field, two image entries, then ONE and
  // TWO at 3 bytes each.
  EXPECT_EQ(style, fields + 12 + 31848 + 2 * 268 + 3 + 3);
  EXPECT_EQ(about, style + 4 + 6);
  EXPECT_EQ(links, about + 8192);
  // After the fixed 8192-byte about block come the links head of 22 bytes, one 2304-byte link and
  // the 6180-byte trailer, which end the file.
  EXPECT_EQ(b.size(), links + 22 + 2304 + 6180);

  EXPECT_EQ(b.u32(settings + 44), 0x1A5u);
  EXPECT_EQ(b.u32(settings + 48), 0x0301u);
  EXPECT_EQ(b.u32(settings + 52), 0x0202u);
  b.expectText("title", settings + 56, 1024, s.title);
  b.expectText("affiliateId", settings + 1080, 2048, s.affiliateId);
  b.expectText("headerHtml", settings + 3128, 16384, s.headerHtml);
  b.expectText("footerHtml", settings + 19512, 4096, s.footerHtml);
  b.expectText("textColor", settings + 23608, 32, s.textColor);
  b.expectText("backgroundColor", settings + 23640, 32, s.backgroundColor);
  b.expectText("nextCaption", settings + 23672, 256, s.nextCaption);
  b.expectText("backCaption", settings + 23928, 256, s.backCaption);
  b.expectText("outputPageHtml", settings + 24184, 6336, s.outputPageHtml);
  for (std::size_t i = 0; i < 9; ++i)
    b.expectText("button caption", settings + 44664 + 256 * i, 256, s.buttonCaptions[i]);

  EXPECT_EQ(b.u32(advert + 0), 1u);  // fileCount
  // The start index, then the online-update flag, stored as 1.
  EXPECT_EQ(b.u32(advert + 4), 5u);
  EXPECT_EQ(b.u32(advert + 8), 1u);
  b.expectText("onlineUrl", advert + 12, 1024, brim('V', 1024));
  EXPECT_EQ(b.u32(advert + 1036), 300u);
  EXPECT_EQ(b.u32(advert + 1040), 200u);
  b.expectText("advert file name", advert + 1044, 260, "ad.html");
  EXPECT_EQ(b.u32(advert + 1044 + 264), 2u);
  // An entry's offset word, at 260, counts from the start of its own block, so advert plus that
  // offset finds AD.
  EXPECT_EQ(b.bytes(advert + b.u32(advert + 1044 + 260), 2), "AD");

  EXPECT_EQ(b.u32(recipe + 0), 2u);
  b.expectText("recipe name 0", recipe + 8, 260, "r.html");
  EXPECT_EQ(b.u32(recipe + 8 + 264), 6u);
  // Recipe entry offsets likewise count from the recipe block.
  EXPECT_EQ(b.bytes(recipe + b.u32(recipe + 8 + 260), 6), "RECIPE");
  b.expectText("recipe name 1", recipe + 8 + 268, 260, brim('O', 260));
  EXPECT_EQ(b.u32(recipe + 8 + 268 + 264), 9u);
  EXPECT_EQ(b.bytes(recipe + b.u32(recipe + 8 + 268 + 260), 9), "COMPANION");

  EXPECT_EQ(b.u32(fields + 0), 2u);  // imageCount
  EXPECT_EQ(b.u32(fields + 8), 1u);  // fieldCount
  const std::uint64_t field = fields + 12;
  b.expectText("field name", field, 128, brim('P', 128));
  b.expectText("field prompt", field + 128, 30684, brim('Q', 30684));
  b.expectText("field imageLink", field + 30812, 1024, brim('R', 1024));
  EXPECT_EQ(b.u32(field + 31836), 7u);
  EXPECT_EQ(b.u32(field + 31840), 0x22u);
  EXPECT_EQ(b.u32(field + 31844), 1u);
  const std::uint64_t images = field + 31848;
  b.expectText("image name 1", images + 268, 260, "two.png");
  EXPECT_EQ(b.u32(images + 268 + 264), 3u);
  // Image offsets count from the fields block, not from the start of the image list.
  EXPECT_EQ(b.bytes(fields + b.u32(images + 268 + 260), 3), "TWO");

  EXPECT_EQ(b.u32(style), 6u);
  EXPECT_EQ(b.bytes(style + 4, 6), "body{}");

  b.expectText("authorName", about, 1024, p.about.authorName);
  b.expectText("description", about + 1024, 5120, p.about.description);
  b.expectText("linkText", about + 6144, 1024, p.about.linkText);
  b.expectText("linkUrl", about + 7168, 1024, p.about.linkUrl);

  EXPECT_EQ(b.bytes(links, 18), "branding_text_here");
  EXPECT_EQ(b.u32(links + 18), 1u);
  b.expectText("link name", links + 22, 256, brim('S', 256));
  b.expectText("link url", links + 22 + 256, 2048, brim('U', 2048));

  // The trailer is the file's last 6180 bytes.
  const std::uint64_t trailer = b.size() - 6180;
  b.expectText("trailer magic", trailer, 28, "magic_cu_stom_text");
  EXPECT_EQ(b.u32(trailer + 28), 183898u);
  // customTextEnabled stores true as 1.
  EXPECT_EQ(b.u32(trailer + 32), 1u);
  b.expectText("customText", trailer + 4132, 2048, p.trailer.customText);
}

// Each settings flag sets its own word and no other.
TEST(QuillstepLayout, EachSettingsFlagHasItsOwnWord) {
  using Settings = packwriter::QuillstepSettings;
  struct Flag {
    const char* name;
    std::uint32_t offset;
    // The pointer to a member lets one loop switch on each flag in turn in a fresh package.
    bool Settings::*member;
  };
  const Flag flags[] = {
      {"adsEnabled", 0, &Settings::adsEnabled},
      {"adAtStart", 4, &Settings::adAtStart},
      {"adAtClose", 8, &Settings::adAtClose},
      {"simpleMode", 12, &Settings::simpleMode},
      {"fieldPerStep", 20, &Settings::fieldPerStep},
      {"maximizable", 24, &Settings::maximizable},
      {"headerEnabled", 28, &Settings::headerEnabled},
      {"footerEnabled", 32, &Settings::footerEnabled},
      {"builderMenuItem", 36, &Settings::builderMenuItem},
      {"builderLink", 40, &Settings::builderLink},
  };
  TempDir dir;
  for (const auto& set : flags) {
    packwriter::QuillstepPackage p;
    p.recipeFiles = {packwriter::namedText("r", "x")};
    p.settings.*set.member = true;
    const PackedBytes b = packed(dir, p);
    // The settings offset is read from header word 24, which starts kStubSize bytes into the file.
    const std::uint64_t settings = b.u32(kStubSize + 24);
    // Every listed word is checked against this one pass, so a flag that wrote its neighbour's
    // word, or shared a word, fails under both names.
    for (const auto& f : flags)
      EXPECT_EQ(b.u32(settings + f.offset), &f == &set ? 1u : 0u)
          << "with " << set.name << " set, " << f.name;
    // Word 16 is unused and stays zero.
    EXPECT_EQ(b.u32(settings + 16), 0u) << set.name;
  }
}

}  // namespace
