/*
 * Tests the records inside a viewer stub and the merge tool that fills them. A stub carries marked
 * records: title, file table, branding and referral. mergeEbook fills these records and appends
 * the package's files after the stub. readFileTable, ebookTitle, referralTemplate and LoadBranding
 * read the records back. The tests also check how merging refuses stubs and packages it cannot
 * hold, how write and read failures name their file, and how a JSON manifest becomes a package.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/base/byte_io.h"
#include "platform/os/name_text.h"
#include "tarnwick/package/branding.h"
#include "tests/support/tarnwick_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/tarnwick-merge/merge_manifest.h"

namespace {

using namespace tarnwick;
namespace L = tarnwick::layout;
using testing_support::TempDir;

TEST(ViewerRecords, AFreshStubIsUnmergedUntitledAndUnbranded) {
  // A fresh stub's records give the defaults: no files, no program, the menu shown, and the title
  // "Ebook".
  const auto r = testing_support::freshStubRecords();
  const FileTable table = readFileTable(r.files);
  EXPECT_FALSE(table.merged);
  EXPECT_FALSE(PackageHasProgram(table));
  EXPECT_TRUE(table.showMenu);
  EXPECT_EQ(ebookTitle(r.title), "Ebook");
  EXPECT_EQ(referralTemplate(r.referral), "http://www.vellumkeep.example/info/?r=%d");
}

TEST(ViewerRecords, ExtensionsAndPages) {
  struct Case {
    const char* name;
    const char* extension;
    bool page;
  };
  // The extension is the lowercased text from the last '.', or the whole name when it has none, as
  // "readme" shows. Pages are names with the extension .html or .htm, so "archive.html.zip" is not
  // a page and ".html" is.
  const Case cases[] = {{"index.html", ".html", true}, {"Chapter.HTM", ".htm", true},
                        {"readme", "readme", false},   {"a.b.HtMl", ".html", true},
                        {"setup.EXE", ".exe", false},  {"archive.html.zip", ".zip", false},
                        {".html", ".html", true},      {"", "", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(extensionOf(c.name), c.extension) << c.name;
    EXPECT_EQ(isPageName(c.name), c.page) << c.name;
  }
}

TEST(MergeCommand, FillsEveryRecordAndAppendsTheFilesInOrder) {
  TempDir dir;
  packwriter::TarnwickPackage p;
  p.title = "My Book";
  p.showMenu = false;
  p.branding.unbranded = false;
  p.branding.memberNumber = 100777;
  p.branding.brandName = "Brand";
  p.files = {testing_support::ebookFile("index.html", "<p>hi</p>"),
             testing_support::ebookFile("tool.exe", "MZ")};
  testing_support::mergeEbook(dir / "book", p);

  const auto bytes = testing_support::readBytes(dir / "book");
  const auto r = testing_support::recordsOf(dir / "book");
  EXPECT_EQ(ebookTitle(r.title), "My Book");
  const FileTable table = readFileTable(r.files);
  EXPECT_TRUE(table.merged);
  EXPECT_FALSE(table.showMenu);
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].fileName, "index.html");
  // Files are appended back to back. "<p>hi</p>" is 9 bytes, so tool.exe starts 9 bytes after
  // index.html, and tool.exe ends exactly at the end of the book.
  EXPECT_EQ(table.entries[1].fileOffset, table.entries[0].fileOffset + 9);
  EXPECT_EQ(static_cast<std::size_t>(table.entries[1].fileOffset + table.entries[1].fileSize),
            bytes.size());
  EXPECT_EQ(std::string(bytes.end() - 2, bytes.end()), "MZ");
  EXPECT_TRUE(PackageHasProgram(table));
  EXPECT_TRUE(checkTable(table, bytes.size()));
  // The integrity value is the CRC-32 of bytes 60 to 3055, which LoadBranding checks.
  EXPECT_EQ(platform::ByteReader(r.branding).u32Or0(L::branding::integrityValue),
            brandingIntegrity(r.branding));
  // The check is that the stored integrity value equals what brandingIntegrity computes over the
  // branding record, so LoadBranding accepts it.
  auto values = LoadBranding(r.branding, referralTemplate(r.referral), "http://club.example/");
  ASSERT_TRUE(values);
  // For member number 100777 the template's %d becomes 777.
  EXPECT_EQ(values->referralLink, "http://www.vellumkeep.example/info/?r=777");

  std::ostringstream out;
  // inspectEbook prints the title, the member number, whether the integrity value matches, the
  // table's state, and each file with its size.
  ASSERT_TRUE(mergetool::inspectEbook(dir / "book", out));
  for (const char* expected : {"title \"My Book\"", "memberNumber 100777", "(matches)",
                               "merged, fileCount 2, showMenu 0", "[1] \"tool.exe\" 2 bytes"})
    EXPECT_NE(out.str().find(expected), std::string::npos) << expected << "\n" << out.str();
}

// findRecord refuses a stub in which a record's marker appears twice or not at all.
// fillTarnwickRecords refuses 101 files as TooLarge and a 92-character name as TextTooLong.
TEST(MergeCommand, RefusesStubsWithoutOrWithDoubledRecords) {
  std::vector<std::uint8_t> stub = testing_support::fakeViewerStub();
  // The lambda copies the stub and appends a fresh title record, so the title marker occurs twice.
  const auto twice = [&] {
    auto s = stub;
    const auto r = testing_support::freshStubRecords();
    s.insert(s.end(), r.title.begin(), r.title.end());
    return s;
  }();
  EXPECT_EQ(packwriter::findRecord(twice, L::title::kMarker, L::title::kEndMarkerAt).code(),
            packwriter::WriteError::StubNotRecognized);
  EXPECT_TRUE(packwriter::findRecord(stub, L::title::kMarker, L::title::kEndMarkerAt));
  // 5000 zero bytes contain no record marker.
  std::vector<std::uint8_t> none(5000, 0);
  EXPECT_EQ(packwriter::findRecord(none, L::files::kMarker, L::files::kEndMarkerAt).code(),
            packwriter::WriteError::StubNotRecognized);

  packwriter::TarnwickPackage p;
  for (int i = 0; i < 101; ++i)
    p.files.push_back(testing_support::ebookFile("f" + std::to_string(i), "x"));
  // One size is given per file, so the count alone triggers the failure.
  EXPECT_EQ(packwriter::fillTarnwickRecords(stub, p, std::vector<std::uint64_t>(101, 1)).code(),
            packwriter::WriteError::TooLarge);
  p.files = {testing_support::ebookFile(std::string(92, 'n'), "x")};
  EXPECT_EQ(packwriter::fillTarnwickRecords(stub, p, {1}).code(),
            packwriter::WriteError::TextTooLong);
}

// A full device at the output path makes the write fail with OutputUnwritable, and the detail
// names that path.
TEST(MergeCommand, AnEbookOnAFullDeviceIsReportedUnwritable) {
  TempDir dir;
  testing_support::writeBytes(dir / "stub", testing_support::fakeViewerStub());
  if (!testing_support::makeFullDevice(dir / "book"))
    GTEST_SKIP() << "device nodes cannot be made here";
  packwriter::TarnwickPackage p;
  p.files = {testing_support::ebookFile("index.html", "<p>hi</p>")};
  auto r = packwriter::writeTarnwickEbook(dir / "stub", p, dir / "book");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.code(), packwriter::WriteError::OutputUnwritable);
  EXPECT_EQ(r.failure().detail, "cannot write " + (dir / "book").string());
}

// A missing source file fails with FileUnreadable and names that file, not the stub. A missing
// stub fails with StubUnreadable.
TEST(MergeCommand, AFileOfTheEbookThatCannotBeReadIsNamedNotTheStub) {
  TempDir dir;
  testing_support::writeBytes(dir / "stub", testing_support::fakeViewerStub());
  packwriter::TarnwickPackage p;
  packwriter::TarnwickFile gone;
  gone.name = "gone.html";
  gone.source = dir / "gone.html";
  p.files = {gone};
  const auto r = packwriter::writeTarnwickEbook(dir / "stub", p, dir / "book");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.code(), packwriter::WriteError::FileUnreadable);
  EXPECT_EQ(r.failure().detail, "cannot read " + (dir / "gone.html").string());
  EXPECT_EQ(packwriter::writeTarnwickEbook(dir / "no-stub", p, dir / "book").code(),
            packwriter::WriteError::StubUnreadable);
}

// A file given as a path is stored under its base name. An object with "text" supplies the
// contents directly. advertTextFile is read into advertText. An unknown key such as "brandng"
// fails with a detail that names it. A listed file that does not exist also fails.
TEST(MergeCommand, ReadsItsManifest) {
  TempDir dir;
  testing_support::writeText(dir / "pages" / "index.html", "<p>x</p>");
  testing_support::writeText(dir / "ad.txt", "line one\nline two");
  testing_support::writeText(dir / "m.json", R"({"title": "T", "showMenu": false,
      "files": ["pages/index.html", {"name": "note.txt", "text": "hello"}],
      "branding": {"unbranded": false, "advertMode": 3, "advertTextFile": "ad.txt"}})");
  auto read = mergetool::readEbookManifest(dir / "m.json");
  ASSERT_TRUE(read) << read.failure().detail;
  const packwriter::TarnwickPackage& p = *read;
  EXPECT_EQ(p.title, "T");
  ASSERT_EQ(p.files.size(), 2u);
  EXPECT_EQ(p.files[0].name, "index.html");
  EXPECT_EQ(p.branding.advertText, "line one\nline two");
  EXPECT_EQ(p.branding.advertMode, 3);

  testing_support::writeText(dir / "bad.json", R"({"files": [], "brandng": {}})");
  const auto bad = mergetool::readEbookManifest(dir / "bad.json");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.failure().detail.find("brandng"), std::string::npos);
  testing_support::writeText(dir / "missing.json", R"({"files": ["nope.html"]})");
  EXPECT_FALSE(mergetool::readEbookManifest(dir / "missing.json"));
}

TEST(MergeCommand, FileNamesInTheManifestAreUtf8) {
  // "Bücher/Straße.html" and "Ärger.txt" as the manifest spells them.
  TempDir dir;
  const std::filesystem::path page = dir.path() / std::filesystem::path(u8"B\u00fccher") /
                                     std::filesystem::path(u8"Stra\u00dfe.html");
  const std::filesystem::path advert = dir.path() / std::filesystem::path(u8"\u00c4rger.txt");
  testing_support::writeText(page, "<p>x</p>");
  testing_support::writeText(advert, "ad");
  // The manifest spells the same names in UTF-8 bytes. The literal is split after "\xBC" and
  // "\x9F" because the next letter is a hex digit and would otherwise extend the escape.
  testing_support::writeText(dir / "m.json",
                             "{\"files\": [\"B\xC3\xBC"
                             "cher/Stra\xC3\x9F"
                             "e.html\",\n"
                             "  {\"name\": \"copy.html\", \"file\": \"B\xC3\xBC"
                             "cher/Stra\xC3\x9F"
                             "e.html\"}],\n"
                             " \"branding\": {\"advertTextFile\": \"\xC3\x84rger.txt\"}}");
  auto read = mergetool::readEbookManifest(dir / "m.json");
  ASSERT_TRUE(read) << read.failure().detail;
  const packwriter::TarnwickPackage& p = *read;
  ASSERT_EQ(p.files.size(), 2u);
  EXPECT_EQ(p.files[0].source, page);
  EXPECT_EQ(p.files[1].source, page);
  // The stored name is the one the viewer turns back into the file's name.
  EXPECT_EQ(platform::pathFromAnsi(p.files[0].name), page.filename());
  EXPECT_EQ(p.branding.advertText, "ad");
}

}  // namespace
