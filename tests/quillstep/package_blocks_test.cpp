/*
 * Checks the readers of a package's blocks against programs packed by the test writer. A sample
 * wizard is packed and loaded for its header, and each block reader is run on the file to see that
 * it returns what was stored. The readers cover the recipe table, the field table, the style text,
 * the links and the advert data. Corruption cases overwrite one 32-bit word in a copy of the
 * packed bytes and expect readPageSources to refuse it with that block's own error. The writer's
 * refusals of overlong texts, a missing recipe and an unwritable output are checked as well.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/byte_io.h"
#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_sources.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
namespace L = quillstep::layout;
using testing_support::TempDir;

// Keeps the raw packed bytes, so corruption cases can patch copies, next to the header loaded from
// the untouched file.
struct Packed {
  std::vector<std::uint8_t> bytes;
  PackageImage image;
};

// Writes the program at dir/prog and loads it. EXPECT is used rather than ASSERT because gtest
// allows fatal assertions only in void functions; a failed load is recorded and the caller gets an
// empty image.
Packed packSample(const TempDir& dir, const packwriter::QuillstepPackage& p) {
  Packed out;
  out.bytes = testing_support::packProgram(dir / "prog", p);
  EXPECT_TRUE(loadPackage(dir / "prog", out.image));
  return out;
}

TEST(PackageBlocks, ReadBackWhatTheWriterStored) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  // The first number comes back as startIndex. The file count is not given; it is taken from the
  // two files listed.
  p.advert = packwriter::QuillstepAdvert{
      1,
      true,
      "http://ads.example/a.html",
      400,
      300,
      {packwriter::namedText("a.html", "<p>A</p>"), packwriter::namedText("img\\b.gif", "GIF")}};
  Packed packed = packSample(dir, p);
  auto file = platform::FileReader::open(dir / "prog");
  const PackageHeader& h = packed.image.header;

  auto recipe = readRecipeTable(*file, h);
  ASSERT_TRUE(recipe) << recipe.failure().detail;
  ASSERT_EQ(recipe->fileCount, 2u);
  EXPECT_EQ(recipe->files[1].name, "img\\logo.png");
  // The reader turns each entry's stored offset into absoluteOffset, so a companion's bytes can be
  // read straight from the file.
  auto companion = file->readExact(recipe->files[1].absoluteOffset, recipe->files[1].size);
  EXPECT_EQ(std::string(companion->begin(), companion->end()), "PNG-BYTES");

  auto fields = readFieldTable(*file, h);
  ASSERT_TRUE(fields) << fields.failure().detail;
  ASSERT_EQ(fields->fields.size(), 2u);
  EXPECT_EQ(fields->fields[1].name, "body");
  EXPECT_EQ(fields->fields[1].prompt, "What do you want to say?");
  EXPECT_EQ(fields->fields[1].flags, L::field::kMultiLine | L::field::kOptional);
  EXPECT_EQ(fields->fields[1].extraBreaks, 1u);
  ASSERT_EQ(fields->images.size(), 1u);
  EXPECT_EQ(fields->images[0].name, "banner.png");
  // Image offsets are stored relative to the fields block; absoluteOffset adds fieldsOffset to
  // them.
  EXPECT_EQ(fields->images[0].absoluteOffset, h.fieldsOffset() + fields->images[0].offset);

  auto style = readStyleText(*file, h);
  ASSERT_TRUE(style);
  auto css = file->readExact(style->absoluteOffset, style->length);
  EXPECT_EQ(std::string(css->begin(), css->end()), p.style);

  auto links = readLinks(*file, h);
  ASSERT_TRUE(links);
  ASSERT_EQ(links->size(), 1u);
  EXPECT_EQ((*links)[0].name, "site");
  EXPECT_EQ((*links)[0].url, "http://site.example/");

  auto ad = readAdData(*file, h);
  ASSERT_TRUE(ad) << ad.failure().detail;
  EXPECT_EQ(ad->head.fileCount, 2);
  EXPECT_EQ(ad->head.startIndex, 1);
  EXPECT_TRUE(ad->head.onlineUpdate);
  EXPECT_EQ(ad->head.onlineUrl, "http://ads.example/a.html");
  EXPECT_EQ(ad->head.panelWidth, 400);
  EXPECT_EQ(ad->files[1].name, "img\\b.gif");
}

// With only the recipe and no fields, images, links, style or advert, every table must still read
// back as empty. The advert block then takes no room, so its offset equals the recipe's.
TEST(PackageBlocks, EmptyTablesAreValid) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  p.recipeFiles.resize(1);
  p.fields.clear();
  p.images.clear();
  p.links.clear();
  p.style.clear();
  Packed packed = packSample(dir, p);
  EXPECT_EQ(packed.image.header.adDataOffset(), packed.image.header.recipeOffset());
  // The third argument false asks for every block, not the recipe alone (see
  // SimpleModeReadsOnlyTheRecipe).
  auto sources = readPageSources(dir / "prog", packed.image.header, false);
  ASSERT_TRUE(sources) << sources.failure().detail;
  EXPECT_TRUE(sources->fieldTable.fields.empty());
  EXPECT_TRUE(sources->fieldTable.images.empty());
  EXPECT_TRUE(sources->links.empty());
  EXPECT_EQ(sources->style.length, 0u);
  auto ad = readAdData(*platform::FileReader::open(dir / "prog"), packed.image.header);
  ASSERT_TRUE(ad);
  EXPECT_TRUE(ad->files.empty());
}

// A corruption: which word to overwrite, relative to which block, and what
// the page sources must then report.
struct Corruption {
  const char* name;
  // Computes the word's file position from the loaded header and the file size, so a case can aim
  // at a block wherever the writer put it.
  std::function<std::uint64_t(const PackageHeader&, std::uint64_t fileSize)> at;
  std::function<std::uint32_t(const PackageHeader&, std::uint64_t fileSize)> value;
  BlockError expected;
};

// Each case patches one word in a fresh copy. The header must still load, so the damage shows only
// when readPageSources reads the blocks.
TEST(PackageBlocks, CountsAndOffsetsPastTheEndAreRefused) {
  using H = const PackageHeader&;
  // headerAt is where the header sits in the packed sample. From there, words 32, 36 and 48 hold
  // the recipe, fields and links offsets.
  const std::uint64_t headerAt = 4096;
  auto fixed = [](std::uint32_t v) { return [v](H, std::uint64_t) { return v; }; };
  // nearEnd points a block at a spot that many bytes before the end of the file, so the block
  // starts inside the file but its head runs past the end. Eight bytes cut the 12-byte fields
  // head, and 10 bytes cut the 22-byte links head.
  auto nearEnd = [](std::uint32_t back) {
    return [back](H, std::uint64_t size) { return static_cast<std::uint32_t>(size - back); };
  };
  // Positions follow the layout. The recipe head is 8 bytes, and each entry is 268 bytes with its
  // offset at 260 and its size at 264, so recipeOffset + 8 + 268 + 264 is the size of entry 1, the
  // first companion. In the fields head, imageCount is at 0 and fieldCount at 8, and images follow
  // the fields. linkCount follows the 18-byte tag.
  const std::vector<Corruption> cases = {
      {"recipe offset past the end", [&](H, auto) { return headerAt + 32; }, fixed(0xFFFFFF00u),
       BlockError::RecipeOutOfRange},
      {"recipe file count huge", [](H h, auto) { return h.recipeOffset(); }, fixed(0x7FFFFFFFu),
       BlockError::RecipeOutOfRange},
      {"recipe text offset past the end", [](H h, auto) { return h.recipeOffset() + 8 + 260; },
       fixed(0x10000000u), BlockError::RecipeOutOfRange},
      {"recipe text size past the end", [](H h, auto) { return h.recipeOffset() + 8 + 264; },
       fixed(0xFFFFFFFFu), BlockError::RecipeOutOfRange},
      {"companion size past the end", [](H h, auto) { return h.recipeOffset() + 8 + 268 + 264; },
       fixed(0x00FFFFFFu), BlockError::RecipeOutOfRange},
      {"field count huge", [](H h, auto) { return h.fieldsOffset() + 8; }, fixed(0xFFFFFFFFu),
       BlockError::FieldsOutOfRange},
      {"fields head cut by the end", [&](H, auto) { return headerAt + 36; }, nearEnd(8),
       BlockError::FieldsOutOfRange},
      {"image count huge", [](H h, auto) { return h.fieldsOffset(); }, fixed(0x01000000u),
       BlockError::ImageOutOfRange},
      {"image size past the end",
       [](H h, auto) { return h.fieldsOffset() + 12 + 2 * L::field::kSize + 264; },
       fixed(0x7FFFFFFFu), BlockError::ImageOutOfRange},
      {"style length past the end", [](H h, auto) { return h.styleOffset(); }, fixed(0x40000000u),
       BlockError::StyleOutOfRange},
      {"link count huge", [](H h, auto) { return h.linksOffset() + 18; }, fixed(0x00100000u),
       BlockError::LinksOutOfRange},
      {"links offset 10 bytes before the end", [&](H, auto) { return headerAt + 48; }, nearEnd(10),
       BlockError::LinksOutOfRange},
  };
  TempDir dir;
  Packed packed = packSample(dir, testing_support::sampleWizard());
  for (const auto& c : cases) {
    auto bytes = packed.bytes;
    const std::uint64_t at = c.at(packed.image.header, bytes.size());
    // Only the copy is patched, so the next case starts again from the bytes as packed.
    platform::ByteWriter(bytes).u32(at, c.value(packed.image.header, bytes.size()));
    testing_support::writeBytes(dir / "bad", bytes);
    PackageImage image;
    ASSERT_TRUE(loadPackage(dir / "bad", image)) << c.name;
    auto sources = readPageSources(dir / "bad", image.header, false);
    ASSERT_FALSE(sources) << c.name;
    EXPECT_EQ(sources.code(), c.expected) << c.name << ": " << sources.failure().detail;
  }
}

// Simple mode reads only the recipe: a corrupt field count passes with true and is refused with
// false. A missing program fails before any block is read, as ExecutableUnreadable.
TEST(PageSources, SimpleModeReadsOnlyTheRecipe) {
  TempDir dir;
  Packed packed = packSample(dir, testing_support::sampleWizard());
  auto bytes = packed.bytes;
  platform::ByteWriter(bytes).u32(packed.image.header.fieldsOffset() + 8, 0xFFFFFFFFu);
  testing_support::writeBytes(dir / "bad-fields", bytes);
  EXPECT_TRUE(readPageSources(dir / "bad-fields", packed.image.header, true));
  EXPECT_FALSE(readPageSources(dir / "bad-fields", packed.image.header, false));
  auto missing = readPageSources(dir / "missing", packed.image.header, true);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.code(), BlockError::ExecutableUnreadable);
}

// A 1024-byte text field needs room for its NUL, so 1023 letters is the longest title, and the
// error detail names the field. A package with no recipe files is refused as NoRecipe.
TEST(PackageWriter, RefusesTextsThatDoNotFitTheirFields) {
  auto p = testing_support::sampleWizard();
  p.settings.title = std::string(1024, 'x');  // no room for the NUL
  auto r = packwriter::buildQuillstepPackage(p, 0);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.code(), packwriter::WriteError::TextTooLong);
  EXPECT_NE(r.failure().detail.find("title"), std::string::npos);

  p.settings.title = std::string(1023, 'x');
  EXPECT_TRUE(packwriter::buildQuillstepPackage(p, 0));

  p.recipeFiles.clear();
  EXPECT_EQ(packwriter::buildQuillstepPackage(p, 0).code(), packwriter::WriteError::NoRecipe);
}

TEST(PackageWriter, AProgramOnAFullDeviceIsReportedUnwritable) {
  TempDir dir;
  testing_support::writeBytes(dir / "stub", testing_support::fakeStub(4096));
  // A full device stands at the output path, so writing the program fails, and the detail names
  // that path.
  if (!testing_support::makeFullDevice(dir / "wizard"))
    GTEST_SKIP() << "device nodes cannot be made here";
  auto r = packwriter::writeQuillstepProgram(dir / "stub", testing_support::sampleWizard(),
                                             dir / "wizard");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.code(), packwriter::WriteError::OutputUnwritable);
  EXPECT_EQ(r.failure().detail, "cannot write " + (dir / "wizard").string());
}

}  // namespace
