#include <gtest/gtest.h>

#include "platform/os/charset_label.h"
#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "platform/os/stored_name.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(FileReader, ReadsComeBackShortAtTheEnd) {
  TempDir dir;
  testing_support::writeText(dir / "f", "0123456789");
  auto f = platform::FileReader::open(dir / "f");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 10u);
  std::uint8_t buf[8];
  EXPECT_EQ(f->readAt(6, buf), 4u);
  EXPECT_EQ(f->readAt(10, buf), 0u);
  EXPECT_EQ(f->readAt(1ull << 62, buf), 0u);
  EXPECT_TRUE(f->readExact(2, 8));
  EXPECT_FALSE(f->readExact(3, 8));
  EXPECT_FALSE(f->readExact(~0ull, 2));
  EXPECT_FALSE(platform::FileReader::open(dir / "missing"));
  EXPECT_FALSE(platform::FileReader::open(dir.path()));  // a folder is not a file
}

TEST(StoredName, StaysInsideItsFolder) {
  const std::filesystem::path base = "/out";
  struct Case {
    const char* stored;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"page.html", "/out/page.html"},
      {"img\\logo.png", "/out/img/logo.png"},
      {"css/site/a.css", "/out/css/site/a.css"},
      {"./a.txt", "/out/a.txt"},
      {"a\\\\b.txt", "/out/a/b.txt"},
      {"", nullptr},
      {"/etc/passwd", nullptr},
      {"\\windows\\x", nullptr},
      {"C:\\x.txt", nullptr},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"a\\..\\x", nullptr},
      {"..", nullptr},
      {"folder/", nullptr},
      {".", nullptr},
      {"a/..b/c", "/out/a/..b/c"},
  };
  for (const auto& c : cases) {
    auto r = platform::resolveStoredName(base, c.stored);
    if (c.expected)
      EXPECT_EQ(r, std::filesystem::path(c.expected)) << c.stored;
    else
      EXPECT_FALSE(r) << c.stored << " -> " << r->string();
  }
}

TEST(FileWriter, AFileAlreadyThereIsEmptiedFirst) {
  TempDir dir;
  testing_support::writeText(dir / "page.html", "a much longer text from before");
  ASSERT_TRUE(platform::writeWholeFile(dir / "page.html", "new"));
  EXPECT_EQ(testing_support::readText(dir / "page.html"), "new");
  auto w = platform::FileWriter::create(dir / "page.html");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(testing_support::readText(dir / "page.html"), "");
}

TEST(FileWriter, NeverFollowsALinkAtTheFinalName) {
  TempDir dir;
  testing_support::writeText(dir / "victim", "keep");
  if (!testing_support::makeFileLink(dir / "planted", dir / "victim") ||
      !testing_support::makeFileLink(dir / "dangling", dir / "nowhere")) {
    if (testing_support::kLinksMayBeRefused) GTEST_SKIP() << "links cannot be made here";
    FAIL() << "no link could be made";
  }
  EXPECT_FALSE(platform::FileWriter::create(dir / "planted"));
  EXPECT_FALSE(platform::writeWholeFile(dir / "planted", "overwritten"));
  EXPECT_FALSE(platform::writeWholeFile(dir / "dangling", "created"));
  EXPECT_EQ(testing_support::readText(dir / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

TEST(FileWriter, AFullDeviceIsAFailure) {
  TempDir dir;
  if (!testing_support::makeFullDevice(dir / "full"))
    GTEST_SKIP() << "device nodes cannot be made here";
  EXPECT_FALSE(platform::writeWholeFile(dir / "full", std::string(100000, 'x')));
  auto w = platform::FileWriter::create(dir / "full");
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->write("x"));
}

// Windows takes some names for something else than a file of that name: a
// device in any folder, a stream after ":", a name it trims. Elsewhere they
// are ordinary names.
TEST(StoredName, NamesTheSystemWouldTakeForAnotherAreRefusedOnWindowsOnly) {
  constexpr bool kWindows = std::filesystem::path::preferred_separator == '\\';
  const std::filesystem::path base = "/out";
  for (const char* stored : {"notes:1.txt", "CON", "nul.txt", "Com1.html", "lpt9", "aux .png",
                             "page.", "page ", "a?b", "a*b", "a<b>", "a|b", "a\"b", "tab\tx"}) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(platform::isCreatableName(platform::pathFromAnsi(stored)), !kWindows);
    EXPECT_EQ(platform::resolveStoredName(base, stored).has_value(), !kWindows);
    EXPECT_EQ(platform::resolveStoredName(base, std::string("img/") + stored).has_value(),
              !kWindows);
  }
  // Near misses stay ordinary names everywhere.
  for (const char* stored :
       {"console.html", "com10.txt", "nul-page.png", ".hidden", "a.b.c", "Caf\xE9.png"}) {
    SCOPED_TRACE(stored);
    EXPECT_TRUE(platform::isCreatableName(platform::pathFromAnsi(stored)));
    EXPECT_TRUE(platform::resolveStoredName(base, stored).has_value());
  }
}

// In a two-byte code page the second byte of a character may be 0x5C, the
// backslash's: such a name is one file, not a folder and a file. A system
// whose names are bytes keeps splitting at every backslash byte.
TEST(StoredName, ASecondByteLikeABackslashStaysInItsCharacter) {
  constexpr bool kWindows = std::filesystem::path::preferred_separator == '\\';
  if (!kWindows || !platform::ansiLeadBytes()[0x83])
    GTEST_SKIP() << "the code page here has no two-byte characters";
  // "\x83\x5C" is one katakana letter in code page 932.
  const std::string name = "\x83\x5C.txt";
  const auto resolved = platform::resolveStoredName("/out", "img\\" + name);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->parent_path(), std::filesystem::path("/out/img"));
  EXPECT_EQ(platform::ansiFromPath(resolved->filename()), name);
  EXPECT_TRUE(platform::isCreatableName(platform::pathFromAnsi(name)));
  EXPECT_FALSE(platform::resolveStoredName("/out", "..\\" + name));
}

// Names a hostile package may hold. Whatever the code page makes of their
// bytes (a lone lead byte, a second byte outside the code page, a NUL), a
// name either names a file inside the folder, one creatable component below
// another, or nothing.
TEST(StoredName, HostileNamesNameAFileInsideTheFolderOrNothing) {
  const std::filesystem::path base = "/out";
  struct Case {
    std::string stored;
    const char* expected;  // nullptr: refused; "?": depends on the code page
  };
  const Case cases[] = {
      {std::string("a\0b", 3), nullptr},
      {std::string("img/\0", 5), nullptr},
      {"/", nullptr},
      {"\\", nullptr},
      {"/\\//", nullptr},
      {"./", nullptr},
      {".\\.\\.", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"//server/share/x", nullptr},
      {"C:", nullptr},
      {"C:x", nullptr},
      {"a/C:/x", "?"},
      {"a/./b", "/out/a/b"},
      {"\x81/../x", nullptr},
      {"\x83\\..\\..\\x", nullptr},
      {"x/\x83/../../y", nullptr},
      {std::string("\x83\0x", 3), nullptr},
      {"\x83", "?"},
      {"page\x83", "?"},
      {"img\\\x83/x", "?"},
      {"\x81..", "?"},
      {"\x81:x", "?"},
      {"\xA0\xFD\xFE\xFF\x80", "?"},
      {std::string(5000, 'a'), "?"},
      {std::string(5000, '\x83'), "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    const auto r = platform::resolveStoredName(base, c.stored);
    if (!c.expected) {
      EXPECT_FALSE(r) << r->string();
      continue;
    }
    if (std::string_view(c.expected) != "?") {
      EXPECT_EQ(r, std::filesystem::path(c.expected));
      continue;
    }
    if (!r) continue;
    const std::filesystem::path inside = r->lexically_relative(base);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(base / inside, *r);
    for (const auto& component : inside)
      EXPECT_TRUE(platform::isCreatableName(component)) << component.string();
  }
}

TEST(NameText, AnsiNamesComeBackAsTheyWent) {
  // A name in the code page becomes a path and returns unchanged; on POSIX
  // systems the path is those very bytes.
  for (std::string name : {"page.html", "Caf\xE9 \xC4.png", "x"}) {
    const std::filesystem::path p = platform::pathFromAnsi(name);
    EXPECT_EQ(platform::ansiFromPath(p), name);
    const auto resolved = platform::resolveStoredName("/out", "img/" + name);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(platform::ansiFromPath(resolved->filename()), name);
  }
  // Message text of a name given as UTF-8 is that UTF-8 on both kinds.
  EXPECT_EQ(platform::pathText(std::filesystem::path(u8"/tmp/B\u00fccher")),
            "/tmp/B\xC3\xBC"
            "cher");
}

TEST(CharsetLabel, GoesBeforeThePageOnceAndNeverHalfway) {
  TempDir dir;
  const std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\xDF</body></html>";
  testing_support::writeText(dir / "page.html", page);
  const std::string label = "<meta charset=\"ISO-8859-1\">";
  EXPECT_TRUE(platform::labelCharset(dir / "page.html", "ISO-8859-1"));
  EXPECT_TRUE(platform::labelCharset(dir / "page.html", "ISO-8859-1"));
  EXPECT_EQ(testing_support::readText(dir / "page.html"), label + page);

  // Shorter than the label, empty, missing: labelled, labelled, refused.
  testing_support::writeText(dir / "short.html", "<p>");
  EXPECT_TRUE(platform::labelCharset(dir / "short.html", "UTF-8"));
  EXPECT_EQ(testing_support::readText(dir / "short.html"), "<meta charset=\"UTF-8\"><p>");
  testing_support::writeText(dir / "empty.html", "");
  EXPECT_TRUE(platform::labelCharset(dir / "empty.html", "UTF-8"));
  EXPECT_FALSE(platform::labelCharset(dir / "missing.html", "UTF-8"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.html"));
}

}  // namespace
