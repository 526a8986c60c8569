// The records' byte positions and markers, typed in here as plain numbers and
// text. The viewer, the stub and the merge command share one layout header,
// so a field moved there by mistake would still read back what was written;
// these tables, the stub's own records and the bytes of a merged ebook pin
// each field to its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/crc32.h"
#include "tarnwick/package/branding.h"
#include "tarnwick/package/stub_records.h"
#include "tarnwick/package/viewer_records.h"
#include "tests/support/known_layout.h"
#include "tests/support/temp_dir.h"
#include "tools/packwriter/tarnwick_package_writer.h"

namespace {

namespace L = tarnwick::layout;
using platform::FieldSpan;
using testing_support::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The three markers and the unmerged placeholder are written out here apart from the layout
// header, so a change to the header's own text fails the equality checks in the first test instead
// of being read back unnoticed.
const std::string kTitleMarker = "dbaxr[ut095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
const std::string kBrandingMarker = "tmcmrrok095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
const std::string kFilesMarker = "pmaxr[ut095noosernf34985y9237yrjnlms84thzcne9hwjoelkm8u59843";
const std::string kUnmerged = "12345678901234567890123456789012345678901234567890";

using testing_support::KnownNumber;
using testing_support::KnownSpan;

// Each row gives a field's name, its declared span, and the offset and size it must have. Offsets
// in the title, branding and files records count from the record's start, past its 60-byte leading
// marker. Entry offsets count from the start of one 100-byte file entry. For example, advertText
// runs from 960 for 2096 bytes and ends at 3056, which is exactly where branding.integrityValue
// begins.
const KnownSpan kSpans[] = {
    {"title.untitled", L::title::untitled, 60, 4},
    {"title.title", L::title::title, 100, 60},
    {"title.integrityValue", L::title::integrityValue, 1056, 4},
    {"branding.unbranded", L::branding::unbranded, 60, 4},
    {"branding.memberNumber", L::branding::memberNumber, 64, 4},
    {"branding.advertMode", L::branding::advertMode, 72, 4},
    {"branding.showBlockC", L::branding::showBlockC, 76, 4},
    {"branding.cbId", L::branding::cbId, 100, 40},
    {"branding.turboId", L::branding::turboId, 140, 20},
    {"branding.brandName", L::branding::brandName, 160, 100},
    {"branding.brandLink", L::branding::brandLink, 260, 100},
    {"branding.advertTitle", L::branding::advertTitle, 360, 500},
    {"branding.advertLink", L::branding::advertLink, 860, 100},
    {"branding.advertText", L::branding::advertText, 960, 2096},
    {"branding.integrityValue", L::branding::integrityValue, 3056, 4},
    {"files.fileCount", L::files::fileCount, 60, 4},
    {"files.showMenu", L::files::showMenu, 72, 4},
    {"entry.fileOffset", L::entry::fileOffset, 0, 4},
    {"entry.fileSize", L::entry::fileSize, 4, 4},
    {"entry.fileName", L::entry::fileName, 8, 92},
};

TEST(TarnwickLayout, DeclaredPositionsAndMarkersAreTheKnownOnes) {
  testing_support::expectKnown(kSpans);
  // These sizes fit together. The file table's 100 entries of 100 bytes start at 160 and end at
  // 10160, where the end marker begins. The branding check range runs from just past the leading
  // marker (60) up to the integrity value (3056).
  const KnownNumber numbers[] = {
      {"marker size", L::kMarkerSize, 60},
      {"title record size", L::title::kSize, 1124},
      {"title end marker", L::title::kEndMarkerAt, 1060},
      {"referral slot size", L::referral::kSize, 48},
      {"branding record size", L::branding::kSize, 3124},
      {"branding end marker", L::branding::kEndMarkerAt, 3060},
      {"branding checked from", L::branding::kCheckedFrom, 60},
      {"branding checked to", L::branding::kCheckedTo, 3056},
      {"file table size", L::files::kSize, 10224},
      {"file table entries at", L::files::kEntriesAt, 160},
      {"file table entries", L::files::kMaxEntries, 100},
      {"file table end marker", L::files::kEndMarkerAt, 10160},
      {"entry size", L::entry::kSize, 100},
  };
  testing_support::expectKnown(numbers);
  EXPECT_EQ(L::title::kMarker, kTitleMarker);
  EXPECT_EQ(L::branding::kMarker, kBrandingMarker);
  EXPECT_EQ(L::files::kMarker, kFilesMarker);
  EXPECT_EQ(L::files::kUnmergedPlaceholder, kUnmerged);
}

// The records of a stub that was never merged, from the known positions.
Bytes blank(std::size_t size, const std::string& marker, std::size_t endAt) {
  // A never-merged record is all zeros apart from the marker, which is copied at offset 0 and
  // again at endAt.
  Bytes r(size, 0);
  std::copy(marker.begin(), marker.end(), r.begin());
  std::copy(marker.begin(), marker.end(), r.begin() + static_cast<std::ptrdiff_t>(endAt));
  return r;
}

Bytes freshTitle() {
  Bytes r = blank(1124, kTitleMarker, 1060);
  // Setting the low byte makes the little-endian 32-bit flag at 60 read as 1, as u32At reads it.
  r[60] = 1;  // untitled
  return r;
}

Bytes freshBranding() {
  Bytes r = blank(3124, kBrandingMarker, 3060);
  r[60] = 1;  // unbranded
  return r;
}

Bytes freshFiles() {
  Bytes r = blank(10224, kFilesMarker, 10160);
  // The 50-digit placeholder goes at 160, where the first file entry begins. The merged test
  // expects it to be gone.
  r[72] = 1;  // showMenu
  std::copy(kUnmerged.begin(), kUnmerged.end(), r.begin() + 160);
  return r;
}

TEST(TarnwickLayout, TheStubsOwnRecordsHaveTheKnownBytes) {
  // The records built into the running stub must match, byte for byte, the ones rebuilt here from
  // the known numbers. The 48-byte referral slot is checked only for its scheme, its "%d" query
  // template and a final NUL.
  const tarnwick::ViewerRecords stub = tarnwick::runningStubRecords();
  EXPECT_EQ(Bytes(stub.title.begin(), stub.title.end()), freshTitle());
  EXPECT_EQ(Bytes(stub.branding.begin(), stub.branding.end()), freshBranding());
  EXPECT_EQ(Bytes(stub.files.begin(), stub.files.end()), freshFiles());
  const std::string referral(reinterpret_cast<const char*>(stub.referral.data()), 48);
  EXPECT_EQ(referral.substr(0, 7), "http://");
  EXPECT_NE(referral.find("/info/?r=%d"), std::string::npos);
  EXPECT_EQ(referral.back(), '\0');
}

std::uint32_t u32At(const Bytes& b, std::size_t at) {
  // Reads a little-endian value. For example, bytes 04 03 02 01 give 0x01020304. at() throws
  // instead of reading past the end.
  return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 |
         std::uint32_t{b.at(at + 2)} << 16 | std::uint32_t{b.at(at + 3)} << 24;
}

std::string bytesAt(const Bytes& b, std::size_t at, std::size_t size) {
  // Gives a sentinel string instead of reading out of range, so a misplaced field fails with a
  // readable mismatch.
  if (at + size > b.size()) return "<past the end>";
  return std::string(reinterpret_cast<const char*>(b.data() + at), size);
}

// The field at `at` holds `text` and is NUL-padded to `size`.
std::string field(const std::string& text, std::size_t size) {
  std::string f = text;
  // If text is longer than size, resize cuts it, so the expected field also shows what a merge
  // that truncates would write.
  f.resize(size, '\0');
  return f;
}

// A field of `size` bytes filled to the brim: size - 1 copies of c.
std::string brim(char c, std::size_t size) {
  // This leaves exactly one byte for the terminating NUL. For example, brim('T', 60) is 59 'T's,
  // and field() adds one NUL to reach 60. A field one byte short or shifted would then lose or
  // overlap a character.
  return std::string(size - 1, c);
}

std::uint32_t crcOf(const Bytes& b, std::size_t from, std::size_t to) {
  // CRC-32 over the half-open range [from, to).
  return platform::crc32(std::span(b).subspan(from, to - from));
}

TEST(TarnwickLayout, AMergedEbookHasEachFieldAtItsKnownPosition) {
  // A stub assembled from the known bytes: filler with the records at known
  // places, so the merge command must find them by their markers alone.
  Bytes stub(2000, 0xCC);
  // Each record is appended after 300 filler bytes, and its start offset is returned. With the
  // 2000-byte lead this puts the title at 2000, the referral at 3424, branding at 3772 and files
  // at 7196, so the stub ends at 17720.
  auto place = [&](const Bytes& record) {
    const std::size_t at = stub.size();
    stub.insert(stub.end(), record.begin(), record.end());
    stub.insert(stub.end(), 300, 0xCC);
    return at;
  };
  const std::size_t title = place(freshTitle());
  const std::string referralText = "http://www.vellumkeep.example/info/?r=%d";
  Bytes referral(48, 0);
  std::copy(referralText.begin(), referralText.end(), referral.begin());
  const std::size_t referralAt = place(referral);
  const std::size_t branding = place(freshBranding());
  const std::size_t files = place(freshFiles());

  // Reading the unmerged records at the known places.
  EXPECT_EQ(tarnwick::ebookTitle(std::span(stub).subspan(title).first<1124>()), "Ebook");
  // While the placeholder is still in place the table reports itself as not merged, and the
  // showMenu byte set in freshFiles reads as true.
  const tarnwick::FileTable unmerged =
      tarnwick::readFileTable(std::span(stub).subspan(files).first<10224>());
  EXPECT_FALSE(unmerged.merged);
  EXPECT_TRUE(unmerged.showMenu);
  EXPECT_EQ(tarnwick::referralTemplate(std::span(stub).subspan(referralAt).first<48>()),
            referralText);

  TempDir dir;
  testing_support::writeBytes(dir / "stub", stub);
  packwriter::TarnwickPackage p;
  p.title = brim('T', 60);
  p.showMenu = false;
  auto& br = p.branding;
  br.unbranded = false;
  // The four distinct bytes pin the byte order: they must be stored as 04 03 02 01.
  br.memberNumber = 0x01020304;
  br.advertMode = 3;
  br.showBlockC = true;
  br.cbId = brim('c', 40);
  br.turboId = brim('t', 20);
  br.brandName = brim('n', 100);
  br.brandLink = brim('l', 100);
  br.advertTitle = brim('a', 500);
  br.advertLink = brim('k', 100);
  br.advertText = brim('x', 2096);
  // The first file has 9 bytes and the second has 3. The second name fills its 92-byte name field
  // up to the NUL.
  p.files = {{"index.html", Bytes{'<', 'p', '>', 'h', 'i', '<', '/', 'p', '>'}, {}, {}},
             {brim('f', 92), Bytes{'B', 'I', 'N'}, {}, {}}};
  auto written = packwriter::writeTarnwickEbook(dir / "stub", p, dir / "book");
  ASSERT_TRUE(written) << written.failure().detail;
  const Bytes b = testing_support::readBytes(dir / "book");
  // The file bytes are appended after the stub and nothing else grows, so the size is exactly stub
  // + 9 + 3.
  ASSERT_EQ(b.size(), stub.size() + 9 + 3);

  // Only the records' insides changed; the stub around them did not.
  for (std::size_t i = 0; i < stub.size(); ++i) {
    // Only the span between a record's leading marker and its end marker may change. The markers,
    // the referral slot and all filler must come through untouched.
    const bool inside = (i >= title + 60 && i < title + 1060) ||
                        (i >= branding + 60 && i < branding + 3060) ||
                        (i >= files + 60 && i < files + 10160);
    if (!inside) {
      ASSERT_EQ(b[i], stub[i]) << "byte " << i << " outside the records changed";
    }
  }

  // The untitled flag is cleared once a title is given.
  EXPECT_EQ(u32At(b, title + 60), 0u);  // titled
  EXPECT_EQ(bytesAt(b, title + 100, 60), field(*p.title, 60));
  // The integrity value is the CRC over bytes 60 to 1056 of the record itself.
  EXPECT_EQ(u32At(b, title + 1056), crcOf(b, title + 60, title + 1056));

  EXPECT_EQ(u32At(b, branding + 60), 0u);  // branded
  EXPECT_EQ(u32At(b, branding + 64), 0x01020304u);
  EXPECT_EQ(u32At(b, branding + 72), 3u);
  EXPECT_EQ(u32At(b, branding + 76), 1u);
  EXPECT_EQ(bytesAt(b, branding + 100, 40), field(br.cbId, 40));
  EXPECT_EQ(bytesAt(b, branding + 140, 20), field(br.turboId, 20));
  EXPECT_EQ(bytesAt(b, branding + 160, 100), field(br.brandName, 100));
  EXPECT_EQ(bytesAt(b, branding + 260, 100), field(br.brandLink, 100));
  EXPECT_EQ(bytesAt(b, branding + 360, 500), field(br.advertTitle, 500));
  EXPECT_EQ(bytesAt(b, branding + 860, 100), field(br.advertLink, 100));
  EXPECT_EQ(bytesAt(b, branding + 960, 2096), field(br.advertText, 2096));
  // The branding CRC covers kCheckedFrom to kCheckedTo, that is, 60 to 3056.
  EXPECT_EQ(u32At(b, branding + 3056), crcOf(b, branding + 60, branding + 3056));

  EXPECT_EQ(u32At(b, files + 60), 2u);  // fileCount
  EXPECT_EQ(u32At(b, files + 72), 0u);  // showMenu
  // The files follow the stub's last byte, in order.
  EXPECT_EQ(u32At(b, files + 160), stub.size());
  EXPECT_EQ(u32At(b, files + 164), 9u);
  EXPECT_EQ(bytesAt(b, files + 168, 92), field("index.html", 92));
  EXPECT_EQ(u32At(b, files + 260), stub.size() + 9);
  EXPECT_EQ(u32At(b, files + 264), 3u);
  EXPECT_EQ(bytesAt(b, files + 268, 92), field(p.files[1].name, 92));
  EXPECT_EQ(bytesAt(b, stub.size(), 12), "<p>hi</p>BIN");
  // The unused entries, the placeholder's old place among them, are zero.
  EXPECT_TRUE(std::all_of(b.begin() + static_cast<std::ptrdiff_t>(files + 360),
                          b.begin() + static_cast<std::ptrdiff_t>(files + 10160),
                          [](std::uint8_t c) { return c == 0; }));

  // The viewer reads the merged records back at the known places.
  const auto record = [&](std::size_t at) { return std::span(b).subspan(at); };
  EXPECT_EQ(tarnwick::ebookTitle(record(title).first<1124>()), *p.title);
  const tarnwick::FileTable table = tarnwick::readFileTable(record(files).first<10224>());
  EXPECT_TRUE(table.merged);
  EXPECT_FALSE(table.showMenu);
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[1].fileName, p.files[1].name);
  auto values =
      tarnwick::LoadBranding(record(branding).first<3124>(), referralText, "http://club.example/");
  ASSERT_TRUE(values);
  EXPECT_EQ(values->advertText, br.advertText);
  EXPECT_EQ(values->turboId, br.turboId);
}

}  // namespace
