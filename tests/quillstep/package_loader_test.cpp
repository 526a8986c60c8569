/*
 * Checks the package loader: the search for the 52-byte header, loading the fixed blocks, the
 * recipe text and copying stored files out to disk. Each test writes bytes under a fresh TempDir
 * and passes that path to the loader functions. The header tests run every case twice, once
 * through scanForPackageHeader on a file and once through the plain scan below, and both must
 * agree with the expected offset. Other packages come from testing_support::packProgram and are
 * then patched by hand to cut blocks short or shift the trailer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/base/byte_io.h"
#include "quillstep/package/package_loader.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
namespace L = quillstep::layout;
using testing_support::TempDir;

// The search as the loader's contract states it: every offset in turn.
std::optional<std::uint64_t> scanByteByByte(const std::vector<std::uint8_t>& file) {
  // The early return keeps the unsigned subtraction in the loop bound from wrapping when the file
  // is shorter than a header.
  if (file.size() < L::header::kSize) return std::nullopt;
  // Candidates stop at size - 52, so a header counts only if all 52 bytes lie inside the file. For
  // a 1000-byte file the last candidate is 948.
  for (std::uint64_t p = 0; p <= file.size() - L::header::kSize; ++p) {
    // A header needs both parts: the 16 magic bytes at offset 0 and the check value at offset 20.
    // The check value is compared first, and the first offset that passes both is the lowest one.
    if (platform::decodeU32(&file[p + 20]) == L::header::kCheckValue &&
        std::memcmp(&file[p], L::header::kMagic.data(), 16) == 0)
      return p;
  }
  return std::nullopt;
}

// Writes either or both parts of a header at the given offset, so the tests can build
// half-headers. Plants are applied in order, so a later plant overwrites any bytes it shares with
// an earlier one.
void plantHeader(std::vector<std::uint8_t>& file, std::size_t at, bool magic, bool check) {
  if (magic)
    std::copy(L::header::kMagic.begin(), L::header::kMagic.end(),
              file.begin() + static_cast<std::ptrdiff_t>(at));
  // The check value goes at offset 20 from the plant, the same place the scans read it.
  if (check) platform::encodeU32(&file[at + 20], L::header::kCheckValue);
}

// Every call writes to the same path "f", which replaces the previous case's file. The result of
// open is dereferenced without a check, so the write before it has to succeed.
std::optional<std::uint64_t> scanFile(const TempDir& dir, const std::vector<std::uint8_t>& bytes) {
  testing_support::writeBytes(dir / "f", bytes);
  auto reader = platform::FileReader::open(dir / "f");
  return scanForPackageHeader(*reader);
}

// One table row: the file size, the header parts planted into a filler of identical bytes, and the
// lowest full-header offset both scans must report.
struct ScanCase {
  const char* name;
  std::size_t size;
  std::vector<std::tuple<std::size_t, bool, bool>> planted;  // at, magic, check value
  std::optional<std::uint64_t> expected;
};

// Cases near 1 MiB put the magic, the check value or the header's tail on either side of the
// boundary the case names call the read buffer's edge. At MiB - 20 the check value starts exactly
// at MiB; at MiB - 30 only the header's tail crosses.
TEST(HeaderScan, FindsTheLowestCompleteHeader) {
  const std::size_t MiB = 1 << 20;
  // In "two headers" the one at 2000 is planted first, yet 500 is expected, so the lowest offset
  // wins, not the planting order.
  const std::vector<ScanCase> cases = {
      {"empty file", 0, {}, std::nullopt},
      {"shorter than a header", 51, {}, std::nullopt},
      {"header is the whole file", 52, {{0, true, true}}, 0},
      {"header in the last 52 bytes", 1000, {{948, true, true}}, 948},
      {"header cut by the end of the file", 1000, {{949, true, true}}, std::nullopt},
      {"magic without check value is passed over",
       4000,
       {{100, true, false}, {3000, true, true}},
       3000},
      {"check value without magic is passed over",
       4000,
       {{100, false, true}, {3000, true, true}},
       3000},
      {"only a magic", 4000, {{100, true, false}}, std::nullopt},
      {"only a check value", 4000, {{100, false, true}}, std::nullopt},
      {"two headers: the first wins", 4000, {{2000, true, true}, {500, true, true}}, 500},
      {"header across the read buffer's edge", 2 * MiB, {{MiB - 30, true, true}}, MiB - 30},
      {"check value just past the buffer's edge", 2 * MiB, {{MiB - 20, true, true}}, MiB - 20},
      {"header at the buffer's last position", 2 * MiB, {{MiB - 1, true, true}}, MiB - 1},
      {"header right after the buffer", 2 * MiB, {{MiB, true, true}}, MiB},
      {"header at the end of a multi-buffer file",
       3 * MiB + 7,
       {{3 * MiB + 7 - 52, true, true}},
       3 * MiB + 7 - 52},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.size, 0xC6);  // many false starts for the check value
    for (auto [at, magic, check] : c.planted)
      plantHeader(bytes, at, magic, check);
    // The case name goes into each failure message, so a failing row can be identified within the
    // loop.
    EXPECT_EQ(scanFile(dir, bytes), c.expected) << c.name;
    // The same bytes go through the plain scan, which shows each expected value matches the
    // contract and not only the loader.
    EXPECT_EQ(scanByteByByte(bytes), c.expected) << c.name << " (reference scan)";
  }
}

// With a fixed seed, each run makes the same forty files, so any failure can be reproduced
// exactly.
TEST(HeaderScan, AgreesWithByteByByteScanOnRandomFiles) {
  TempDir dir;
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    // Sizes up to 2,200,000 pass 2 MiB, so some files span three buffers, and size 0 can come up
    // too.
    std::size_t size = std::uniform_int_distribution<std::size_t>(0, 2'200'000)(rng);
    std::vector<std::uint8_t> bytes(size);
    // About one byte in four is set to the filler, so check-value false starts turn up everywhere.
    // The ternary draws a second number for the other bytes.
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xC6 : rng());
    int plants = std::uniform_int_distribution<int>(0, 3)(rng);
    // The size guard keeps size - 52 from wrapping. Each plant writes the magic and the check
    // value each with a two-in-three chance, so the files hold full headers, half-headers and none
    // at all.
    for (int i = 0; i < plants && size >= 52; ++i) {
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, size - 52)(rng);
      plantHeader(bytes, at, rng() % 3 != 0, rng() % 3 != 0);
    }
    // ASSERT stops at the first disagreement and reports the round and size.
    ASSERT_EQ(scanFile(dir, bytes), scanByteByByte(bytes)) << "round " << round << " size " << size;
  }
}

// Sets non-default settings and trailer values, packs them, and reads each back through the
// accessors of its block.
TEST(PackageLoader, LoadsEveryFixedPartOfAPackedProgram) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  p.settings.simpleMode = true;
  p.settings.affiliateId = "aff42";
  p.settings.buttonCaptions[3] = "Mail it";
  p.trailer = {true, "<b>Custom</b>"};
  // The expected settings offset below is this 5000 plus one 52-byte header length.
  auto bytes = testing_support::packProgram(dir / "prog", p, 5000);

  PackageImage image;
  ASSERT_TRUE(loadPackage(dir / "prog", image));
  EXPECT_TRUE(image.header.magicMatches());
  EXPECT_EQ(image.header.settingsOffset(), 5000u + 52u);
  EXPECT_EQ(image.settings.title(), "Sample wizard");
  EXPECT_TRUE(image.settings.simpleMode());
  EXPECT_EQ(image.settings.windowWidth(), 700);
  EXPECT_EQ(image.settings.affiliateId(), "aff42");
  // 0x1FF is the nine low bits, one for each of the nine caption slots.
  EXPECT_EQ(image.settings.outputButtons(), 0x1FFu);
  EXPECT_EQ(image.settings.buttonCaption(3), "Mail it");
  EXPECT_EQ(image.about.authorName(), "A. Author");
  EXPECT_EQ(image.about.linkUrl(), "http://home.example/");
  EXPECT_TRUE(image.trailer.customTextEnabled());
  EXPECT_EQ(image.trailer.customText(), "<b>Custom</b>");
}

// The sample wizard leaves these texts empty, so the accessors return their defaults. The second
// half packs explicit values, which must come back unchanged.
TEST(PackageLoader, EmptyTextsYieldTheirDefaults) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  testing_support::packProgram(dir / "prog", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir / "prog", image));
  const SettingsBlock& s = image.settings;
  EXPECT_EQ(s.textColor(), "000000");
  EXPECT_EQ(s.backgroundColor(), "B6C7E5");
  EXPECT_EQ(s.nextCaption(), "Next >");
  EXPECT_EQ(s.backCaption(), "< Back");
  EXPECT_EQ(s.outputPageHtml(), "<center>Please click on output format button<br><br></center>");
  // Slot order for buttonCaption, indices 0 to 8.
  const char* defaults[] = {"Save as HTML",           "Print",
                            "Save as text",           "Send by email",
                            "Copy to clipboard",      "Save as multipage HTML",
                            "Print multipage",        "Save as multipage text",
                            "Send by email multipage"};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(s.buttonCaption(i), defaults[i]) << "slot " << i;

  // The same program with each text set; prog2 is a separate file, so the first image is not
  // touched.
  p.settings.textColor = "FF0000";
  p.settings.backgroundColor = "00FF00";
  p.settings.nextCaption = "Onward";
  p.settings.backCaption = "Return";
  p.settings.outputPageHtml = "<p>Pick one</p>";
  testing_support::packProgram(dir / "prog2", p);
  PackageImage other;
  ASSERT_TRUE(loadPackage(dir / "prog2", other));
  EXPECT_EQ(other.settings.textColor(), "FF0000");
  EXPECT_EQ(other.settings.backgroundColor(), "00FF00");
  EXPECT_EQ(other.settings.nextCaption(), "Onward");
  EXPECT_EQ(other.settings.backCaption(), "Return");
  EXPECT_EQ(other.settings.outputPageHtml(), "<p>Pick one</p>");
}

TEST(PackageLoader, MissingOrHeaderlessFilesFailAndClearTheHeader) {
  TempDir dir;
  testing_support::writeBytes(dir / "bare", testing_support::fakeStub(10000));
  PackageImage image;
  image.header.bytes()[5] = 0x55;  // stale content must not survive a failed search
  // fakeStub(10000) holds no header, so the search finds nothing.
  EXPECT_FALSE(findPackageHeader(dir / "bare", image));
  EXPECT_TRUE(std::all_of(image.header.bytes().begin(), image.header.bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
  // For a missing file every loader returns false and leaves the image alone. The trailer's
  // constructor values stay and are checked next.
  EXPECT_FALSE(loadPackage(dir / "missing", image));
  EXPECT_FALSE(loadSettings(dir / "missing", image));
  EXPECT_FALSE(loadAbout(dir / "missing", image));
  EXPECT_FALSE(loadTrailer(dir / "missing", image));
  // The trailer defaults the constructor put in stay.
  EXPECT_EQ(image.trailer.magic(), "magic_cu_stom_text");
  EXPECT_EQ(image.trailer.checkValue(), 183898u);
}

// Moves the settings block to 10 bytes before the end and the about block far past it. loadPackage
// still succeeds, and whatever is missing reads as zero bytes.
TEST(PackageLoader, BlocksCutShortByTheEndKeepTheRestOfTheirPart) {
  TempDir dir;
  auto bytes = testing_support::packProgram(dir / "prog", testing_support::sampleWizard());
  const std::size_t headerAt = 4096;
  // Point the settings 10 bytes before the end: only 10 bytes arrive.
  platform::ByteWriter w{std::span(bytes).subspan(headerAt)};
  // The writer is based at the header (offset 4096 in the default pack), so field offsets are
  // relative to the header while the value stored is an absolute file offset.
  w.u32(L::header::settingsOffset, static_cast<std::uint32_t>(bytes.size() - 10));
  w.u32(L::header::aboutOffset, 0xFFFFFFF0u);  // far past the end: nothing arrives
  testing_support::writeBytes(dir / "cut", bytes);

  PackageImage image;
  // The 10 bytes found must equal the file's last 10 bytes, and the rest of the block must be
  // zero.
  ASSERT_TRUE(loadPackage(dir / "cut", image));
  auto s = image.settings.bytes();
  EXPECT_TRUE(std::equal(s.begin(), s.begin() + 10, bytes.end() - 10));
  EXPECT_TRUE(std::all_of(s.begin() + 10, s.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(image.about.bytes().begin(), image.about.bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
}

// The trailer is read from a fixed window at the end of the file, not from an offset in the
// header.
TEST(PackageLoader, TrailerIsAlwaysTheLastBytesOfTheFile) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  p.trailer = {false, "ignored when disabled"};
  auto bytes = testing_support::packProgram(dir / "prog", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir / "prog", image));
  EXPECT_FALSE(image.trailer.customTextEnabled());

  // Bytes added after the package move the trailer window with them.
  bytes.insert(bytes.end(), 100, 0);
  // With 100 zero bytes appended, the window falls on the zeros, so the custom text is empty and
  // the magic no longer matches the constructor default.
  testing_support::writeBytes(dir / "prog2", bytes);
  PackageImage shifted;
  ASSERT_TRUE(loadPackage(dir / "prog2", shifted));
  EXPECT_EQ(shifted.trailer.customText(), "");
  EXPECT_NE(shifted.trailer.magic(), "magic_cu_stom_text");
}

// Recipe entry 0 is read up to its first zero byte: {'a','b',0,'c'} gives "ab".
TEST(RecipeText, IsEntryZeroUpToItsFirstZeroByte) {
  TempDir dir;
  auto p = testing_support::sampleWizard();
  p.recipeFiles[0] = packwriter::NamedBytes{"r", {'a', 'b', 0, 'c'}};
  testing_support::packProgram(dir / "prog", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir / "prog", image));
  EXPECT_EQ(readRecipeText(dir / "prog", image.header), "ab");
  // A missing file gives an empty string, not an error.
  EXPECT_EQ(readRecipeText(dir / "missing", image.header), "");

  // With only one recipe entry packed, its text still comes back whole.
  p.recipeFiles.resize(1);
  p.recipeFiles[0] = packwriter::namedText("r", "only the recipe");
  testing_support::packProgram(dir / "single", p);
  PackageImage single;
  ASSERT_TRUE(loadPackage(dir / "single", single));
  EXPECT_EQ(readRecipeText(dir / "single", single.header), "only the recipe");
}

// The file is 3 chunks plus 17 bytes, so a copy from offset 5 spans several full chunks and a
// short remainder.
TEST(StoredFiles, ExtractionCopiesInChunksAndCreatesFolders) {
  TempDir dir;
  std::vector<std::uint8_t> big(3 * kStoredFileChunk + 17);
  // Byte i holds i * 31 mod 256, so a copy taken from the wrong offset shows up as a mismatch.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<std::uint8_t>(i * 31);
  testing_support::writeBytes(dir / "exe", big);

  // The folders a/b do not exist beforehand, and extraction creates them.
  EXPECT_TRUE(extractStoredFile(dir / "exe", dir / "a" / "b" / "out.bin", 5, big.size() - 5));
  auto out = testing_support::readBytes(dir / "a" / "b" / "out.bin");
  EXPECT_TRUE(std::equal(out.begin(), out.end(), big.begin() + 5, big.end()));
  EXPECT_EQ(out.size(), big.size() - 5);

  // A size past the end copies what is there and says the copy fell short;
  // an existing file is replaced.
  EXPECT_FALSE(extractStoredFile(dir / "exe", dir / "a" / "b" / "out.bin", big.size() - 3, 1000));
  // Starting 3 bytes before the end with a size of 1000, only 3 bytes can be copied. The call
  // returns false, and the earlier out.bin is replaced by the 3-byte result.
  EXPECT_EQ(testing_support::readBytes(dir / "a" / "b" / "out.bin").size(), 3u);

  // No executable: failure and nothing created.
  EXPECT_FALSE(extractStoredFile(dir / "nope", dir / "c" / "x.bin", 0, 1));
  // A missing source creates no folder for the target.
  EXPECT_FALSE(std::filesystem::exists(dir / "c"));

  // A target that cannot be created is left as it is, and reported.
  std::filesystem::create_directories(dir / "dir-in-the-way");
  // Writing over a directory fails, and the directory is left in place.
  EXPECT_FALSE(extractStoredFile(dir / "exe", dir / "dir-in-the-way", 0, 10));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "dir-in-the-way"));
}

}  // namespace
