/*
 * Tests the answer data file, where each answer is one "name=value" line ending in CR LF, sorted
 * by name bytes, with the value percent-escaped. DataFileStore parses, loads, saves and applies
 * such text to an AnswerMap. Applying sets values only for names the map already has and never
 * touches their flags. Files above kMaxDataFileBytes and unreadable files fail with a LoadError
 * and leave the store as it was. A failed save leaves the earlier file in place with nothing
 * beside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "quillstep/output/data_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using quillstep::AnswerEntry;
using quillstep::AnswerMap;
using quillstep::DataFileStore;
using testing_support::TempDir;

// Every entry gets the flag 0; values arrive as C strings, so they cannot hold a zero byte.
AnswerMap answers(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  AnswerMap map;
  for (const auto& [name, value] : pairs)
    map[name] = AnswerEntry{0, value};
  return map;
}

std::map<std::string, std::string> valuesOf(const AnswerMap& map) {
  std::map<std::string, std::string> out;
  for (const auto& [name, entry] : map)
    out[name] = entry.value;
  return out;
}

TEST(DataFile, IsOneEscapedLinePerAnswerInByteOrder) {
  const AnswerMap map = answers({{"b", ""},
                                 {"a", "two\r\nlines"},
                                 {"c", "100% = done?"},
                                 {"\xC3\xA9t\xE9", "caf\xE9 / #1 <x>"}});
  EXPECT_EQ(quillstep::dataFileText(map), quillstep::storeOf(map).text());
  // Worked example: "100% = done?" becomes "100%25%20=%20done%3F". The '=' in a value stays as it
  // is because only the first '=' of a line ends the name, and names are written unescaped.
  EXPECT_EQ(quillstep::dataFileText(map),
            "a=two%0D%0Alines\r\n"
            "b=\r\n"
            "c=100%25%20=%20done%3F\r\n"
            "\xC3\xA9t\xE9=caf%E9%20%2F%20%231%20%3Cx%3E\r\n");
}

// What a load does to the answers a, b and c (each "old" before it).
TEST(DataFile, LoadsWhatTheFileSaysAndNothingElse) {
  struct Case {
    const char* name;
    std::string file;
    std::map<std::string, std::string> expected;
  };
  const std::map<std::string, std::string> unchanged = {{"a", "old"}, {"b", "old"}, {"c", "old"}};
  // When a name appears twice the first line wins. A '%' not followed by two hex digits is kept:
  // in "%4g%%41" the first two '%' stay and "%41" becomes 'A'.
  const std::vector<Case> cases = {
      {"two lines come back", "a=x%0D%0Ay\r\n", {{"a", "x\r\ny"}, {"b", "old"}, {"c", "old"}}},
      {"a value with =", "a=k=v==\r\n", {{"a", "k=v=="}, {"b", "old"}, {"c", "old"}}},
      {"an empty value empties", "b=\r\n", {{"a", "old"}, {"b", ""}, {"c", "old"}}},
      {"unknown names are ignored", "zz=1\r\nc=3\r\n", {{"a", "old"}, {"b", "old"}, {"c", "3"}}},
      {"the first of two values", "a=1\r\na=2\r\n", {{"a", "1"}, {"b", "old"}, {"c", "old"}}},
      {"lines without = are skipped",
       "\r\nnothing\r\n\r\nb=2",
       {{"a", "old"}, {"b", "2"}, {"c", "old"}}},
      {"LF alone ends a line", "a=1\nb=2\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"a CR inside a line stays", "a=1\r2\r\n", {{"a", "1\r2"}, {"b", "old"}, {"c", "old"}}},
      {"% without hex stays",
       "a=100%\r\nb=%zz%4\r\nc=%4g%%41",
       {{"a", "100%"}, {"b", "%zz%4"}, {"c", "%4g%A"}}},
      {"hex of either case", "a=%c3%A9%e9", {{"a", "\xC3\xA9\xE9"}, {"b", "old"}, {"c", "old"}}},
      {"a name with spaces is another name", "a =1\r\n a=2", unchanged},
      {"an empty file", "", unchanged},
      {"binary bytes", std::string("\0\xFF\x01=\n\0=\x80", 8), unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerMap map = answers({{"a", "old"}, {"b", "old"}, {"c", "old"}});
    // b is flagged so that each case can check that loading leaves flags alone.
    map["b"].optional = 1;
    DataFileStore store;
    store.parse(c.file);
    store.applyTo(map);
    EXPECT_EQ(valuesOf(map), c.expected);
    EXPECT_EQ(map["b"].optional, 1);  // flags are never touched
  }
}

TEST(DataFile, EveryByteAndAnyLengthRoundTrip) {
  std::string every;
  // Starts at 1 because a zero byte would cut the C string that answers() receives.
  for (int b = 1; b <= 0xFF; ++b)
    every += static_cast<char>(b);
  // 3 << 20 is 3,145,728 bytes, followed by a '%', a CR LF and every byte, so escaping and line
  // splitting are both exercised on a long value.
  const std::string longValue = std::string(3 << 20, 'x') + "%\r\n" + every;
  TempDir dir;
  const auto file = dir / "answers.dff";
  ASSERT_TRUE(quillstep::storeOf(answers({{"every", every.c_str()}})).save(file));
  AnswerMap map = answers({{"every", ""}, {"long", ""}});
  DataFileStore loaded;
  ASSERT_TRUE(loaded.load(file));
  loaded.applyTo(map);
  EXPECT_EQ(map["every"].value, every);

  DataFileStore big;
  big.add("long", longValue);
  ASSERT_TRUE(big.save(file));
  ASSERT_TRUE(loaded.load(file));
  loaded.applyTo(map);
  EXPECT_EQ(map["long"].value, longValue);
  const std::string text = testing_support::readText(file);
  // CR and LF inside the value are escaped, so the only newline is the one ending the line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line, whatever the value holds
}

// A file of answers far larger than any could be (sparse: it takes no disk)
// is refused, not read into memory.
TEST(DataFile, AHugeFileIsRefusedAndTheStoreStaysAsItWas) {
  TempDir dir;
  testing_support::writeText(dir / "huge.dff", "name=Bob\n");
  std::error_code ec;
  // 100ull << 30 is 100 GiB. The resize makes a sparse file, and where the file system cannot do
  // that the test is skipped.
  std::filesystem::resize_file(dir / "huge.dff", 100ull << 30, ec);
  if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
  DataFileStore store;
  store.add("name", "Ann");
  auto refused = store.load(dir / "huge.dff");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.code(), DataFileStore::LoadError::TooLarge);
  AnswerMap answers;
  answers["name"] = AnswerEntry{0, ""};
  store.applyTo(answers);
  // The refused load kept the entry added before it.
  EXPECT_EQ(answers["name"].value, "Ann");
  // At the limit a file still loads.
  testing_support::writeText(dir / "big.dff", "name=Cy\n");
  // A file of exactly kMaxDataFileBytes still loads, so the limit is inclusive.
  std::filesystem::resize_file(dir / "big.dff", DataFileStore::kMaxDataFileBytes, ec);
  ASSERT_FALSE(ec);
  EXPECT_TRUE(store.load(dir / "big.dff"));
}

TEST(DataFile, AFailedSaveKeepsTheGoodFile) {
  TempDir dir;
  const auto file = dir / "answers.dff";
  ASSERT_TRUE(quillstep::storeOf(answers({{"a", "good"}})).save(file));
  const std::string good = testing_support::readText(file);
  {
    // Inside this block no file may grow past 4096 bytes, so saving a 100000-byte value fails with
    // file_too_large.
    testing_support::FileSizeLimit limit(4096);
    if (!limit.set()) GTEST_SKIP() << "this system cannot limit the size of a file";
    DataFileStore big;
    big.add("a", std::string(100000, 'y'));
    auto saved = big.save(file);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.code(), std::errc::file_too_large);
  }
  EXPECT_EQ(testing_support::readText(file), good);
  // Nothing is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
    ++files;
  // One entry means the failed save left no partial or staging file in the folder.
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(DataFileStore().save(dir / "no" / "such" / "folder.dff"));

  // A file that cannot be read changes nothing.
  DataFileStore store;
  store.add("kept", "1");
  auto missing = store.load(dir / "missing.dff");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.code(), DataFileStore::LoadError::Unreadable);
  // The store still holds just the one entry it had.
  EXPECT_EQ(store.entries().size(), 1u);
}

}  // namespace
