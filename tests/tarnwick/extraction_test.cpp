/*
 * Tests how a merged ebook is unpacked into a run folder and how that folder is cleaned up
 * afterwards. The Extraction fixture merges a package into "book" inside a temporary directory and
 * reads the file table back from the book's own records. It then calls ExtractPackage into a
 * freshly emptied "run" folder and keeps the start page or the failure message. Most tests then
 * check what the folder holds and pass RemoveExtractedFiles through exitCode to confirm the
 * clean-up. The last tests cover naming run folders and reading and writing whole files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "platform/base/byte_io.h"
#include "platform/base/stop_request.h"
#include "tarnwick/package/extraction.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/tarnwick_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tarnwick;
using testing_support::ebookFile;
using testing_support::TempDir;
namespace L = tarnwick::layout;

// The exit code the viewer ends with after its clean-up, and the message it
// shows first (through `report`).
std::optional<int> exitCode(const ViewerResult<platform::Done>& removed,
                            const std::function<void(const std::string&)>& report = {}) {
  // A successful removal gives no exit code at all, so EXPECT_FALSE(exitCode(...)) asserts that
  // clean-up worked. A failure hands its message to the reporter, if one was given, and maps to
  // exit code 1.
  if (removed) return std::nullopt;
  if (report) report(messageFor(removed.failure()));
  return 1;
}

// The result, after its message (if any) went to `report`.
template <typename T>
ViewerResult<T> reported(ViewerResult<T> result,
                         const std::function<void(const std::string&)>& report) {
  // Only a failure is reported. The result goes back unchanged so callers can still test it and
  // dereference it.
  if (!result) report(messageFor(result.failure()));
  return result;
}

// Each test gets its own TempDir. The helpers share table_, startPage_ and messages_, and every
// extraction resets the last two, so a test must read them before it extracts again.
class Extraction : public ::testing::Test {
 protected:
  // Merges files into an ebook and extracts it into a fresh folder.
  bool extract(const std::vector<packwriter::TarnwickFile>& files,
               const std::function<void()>& prepareRunFolder = {}) {
    packwriter::TarnwickPackage p;
    p.title = "Book";
    p.files = files;
    testing_support::mergeEbook(dir_ / "book", p);
    // The table is parsed from the merged book's records rather than taken from the package.
    // Extraction therefore sees exactly what the merge wrote.
    table_ = readFileTable(testing_support::recordsOf(dir_ / "book").files);
    return extractTable(table_, prepareRunFolder);
  }

  // Extracts into a fresh run folder, after prepareRunFolder has put what it
  // likes there.
  bool extractTable(const FileTable& table, const std::function<void()>& prepareRunFolder = {}) {
    // Emptying and recreating the run folder lets one test extract once per case without counting
    // an earlier pass's files. prepareRunFolder runs after this step, so whatever it plants
    // survives into the extraction.
    std::filesystem::remove_all(dir_ / "run");
    std::filesystem::create_directories(dir_ / "run");
    if (prepareRunFolder) prepareRunFolder();
    startPage_.clear();
    messages_.clear();
    BrandingValues values;
    auto start =
        ExtractPackage(dir_ / "book", table, dir_ / "run", values, "Book", "http://club.example/");
    // Only a non-empty message is recorded. This is how a quiet failure, such as a stop request,
    // leaves messages_ empty while still returning false.
    if (!start) {
      if (const std::string m = messageFor(start.failure()); !m.empty()) messages_.push_back(m);
      return false;
    }
    startPage_ = *start;
    return true;
  }

  std::string startName() const { return startPage_.filename().string(); }

  // The names are sorted so comparisons with an expected list do not depend on the order of
  // directory iteration.
  std::vector<std::string> runFolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "run"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  // This is the table of the last merged book. Tests copy it and damage or rename entries instead
  // of merging again.
  FileTable table_;
  std::filesystem::path startPage_;
  // It holds at most one entry per extraction, since only a failed ExtractPackage result adds to
  // it.
  std::vector<std::string> messages_;
};

// Pages are names ending in .html or .htm, matched in any case. The last page named exactly
// index.html or index.htm wins: {"index.html", "index.htm"} gives "index.htm". "Index.html" does
// not count as an index, so the first page, "first.html", is chosen. Without any page the start
// name is empty, yet extraction still succeeds with no message.
TEST_F(Extraction, TheStartPageIsTheLastIndexPageOrTheFirstPage) {
  using Files = std::vector<const char*>;
  struct Case {
    Files names;
    const char* start;
  };
  const Case cases[] = {
      {{"articles.html", "index.html"}, "index.html"},
      {{"index.htm", "a.html", "index.html"}, "index.html"},
      {{"index.html", "index.htm"}, "index.htm"},
      {{"first.html", "Index.html"}, "first.html"},
      {{"logo.png", "Chapter.HTM", "b.html"}, "Chapter.HTM"},
      {{"logo.png", "readme"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<packwriter::TarnwickFile> files;
    for (const char* n : c.names)
      files.push_back(ebookFile(n, "<p>page</p>"));
    ASSERT_TRUE(extract(files));
    EXPECT_EQ(startName(), c.start);
    EXPECT_TRUE(messages_.empty());
  }
}

TEST_F(Extraction, PagesAreRewrittenAndCutAtANulOtherFilesAreCopied) {
  // The explicit length 7 keeps the embedded NUL. Non-page files are copied byte for byte, so the
  // NUL and what follows it survive.
  const std::string binary("BIN\0ARY", 7);
  ASSERT_TRUE(
      extract({ebookFile("index.html", std::string("<p>TMC_REPLACE_EBOOKNAME</p>\0rest", 33)),
               ebookFile("data.bin", binary), ebookFile("setup.exe", "MZ"),
               ebookFile("readme", "www.not.a.page.example")}));
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "index.html"), "<p>Book</p>");
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "data.bin"), binary);
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "readme"), "www.not.a.page.example");
  // A file ending in .exe is written with the owner's execute bit set, so it can be started.
  EXPECT_NE(std::filesystem::status(dir_ / "run" / "setup.exe").permissions() &
                std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);

  // Clean-up deletes every file the table names, which leaves the folder empty.
  EXPECT_FALSE(exitCode(RemoveExtractedFiles(table_, dir_ / "run")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run"));
}

// An unmerged stub and a merged package with no files each fail extraction with their own message.
// Clean-up afterwards fails too, with a different message, and gives exit code 1 in both cases.
TEST_F(Extraction, UnmergedAndEmptyPackagesSayWhy) {
  const auto fresh = testing_support::freshStubRecords();
  // Only the stub's bytes are written as the book, so its fresh records give a table with merged
  // unset.
  testing_support::writeBytes(dir_ / "book", testing_support::fakeViewerStub());
  const FileTable unmerged = readFileTable(fresh.files);
  EXPECT_FALSE(extractTable(unmerged));
  EXPECT_EQ(messages_, std::vector<std::string>{"Stub not merged with any HTML/image files"});
  std::vector<std::string> atExit;
  auto report = [&](const std::string& m) { atExit.push_back(m); };
  EXPECT_EQ(exitCode(RemoveExtractedFiles(unmerged, dir_ / "run"), report), 1);

  // Merging an empty file list gives a merged table with no entries, which extraction refuses.
  ASSERT_FALSE(extract({}));
  EXPECT_EQ(messages_, std::vector<std::string>{"There are no HTML/image files in the package"});
  EXPECT_EQ(exitCode(RemoveExtractedFiles(table_, dir_ / "run"), report), 1);
  // atExit gathers the clean-up messages of both runs in order: first the unmerged stub's, then
  // the empty package's.
  EXPECT_EQ(atExit, (std::vector<std::string>{"Stub not merged with form files",
                                              "There are no image files in the package"}));
}

// Each case damages one field of a good table, and extraction must fail with the damaged-ebook
// message before creating anything in the run folder. An offset equal to the book's size points
// just past its last byte. A size of 0x7FFFFFFF, the largest int32, runs past the end from any
// offset.
TEST_F(Extraction, DamagedTablesAreRefusedBeforeAnythingIsWritten) {
  ASSERT_TRUE(extract({ebookFile("index.html", "<p>a</p>"), ebookFile("b.png", "PNG")}));
  const FileTable good = table_;
  const auto size = std::filesystem::file_size(dir_ / "book");
  struct Case {
    const char* name;
    std::function<void(FileTable&)> damage;
  };
  const std::vector<Case> cases = {
      {"more than 100 files", [](FileTable& t) { t.fileCount = 101; }},
      {"past the end",
       [&](FileTable& t) { t.entries[1].fileOffset = static_cast<std::int32_t>(size); }},
      {"size past the end", [](FileTable& t) { t.entries[1].fileSize = 0x7FFFFFFF; }},
      {"negative offset", [](FileTable& t) { t.entries[0].fileOffset = -5; }},
      {"no NUL in the name", [](FileTable& t) { t.entries[1].nameTerminated = false; }},
  };
  // A file beside the run folder that a climbing name would reach.
  testing_support::writeText(dir_ / "b.png", "not ours");
  for (const auto& c : cases) {
    FileTable t = good;
    c.damage(t);
    EXPECT_FALSE(extractTable(t)) << c.name;
    ASSERT_EQ(messages_.size(), 1u) << c.name;
    // rfind(..., 0) == 0 checks only that the message starts with this text, so further detail may
    // follow it.
    EXPECT_EQ(messages_[0].rfind("This ebook is damaged and cannot be opened.", 0), 0u)
        << messages_[0];
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run")) << c.name;
    // Clean-up deletes only plain names inside the folder.
    EXPECT_FALSE(exitCode(RemoveExtractedFiles(t, dir_ / "run")));
    EXPECT_EQ(testing_support::readText(dir_ / "b.png"), "not ours") << c.name;
  }
}

// An unsafe name skips only its own file, and the others are still written. The index.html entry
// is made unsafe too, so the start page falls to the next page, c.html.
TEST_F(Extraction, AnUnsafeNameRefusesOnlyItsOwnFile) {
  ASSERT_TRUE(extract({ebookFile("index.html", "<p>a</p>"), ebookFile("b.png", "PNG"),
                       ebookFile("c.html", "<p>c</p>"), ebookFile("d.txt", "D")}));
  const FileTable good = table_;
  // Files beside and above the run folder that an unsafe name would reach.
  testing_support::writeText(dir_ / "b.png", "not ours");
  testing_support::writeText(dir_ / "index.html", "not ours");
  // Each of these names either climbs out of the run folder, names a subfolder, or is not a plain
  // file name inside it.
  std::vector<const char*> unsafe = {"../b.png", "sub/b.png", "..\\b.png", "..", ".", "", "/b.png"};
  // Names Windows would trim or take for a device.
  if (std::filesystem::path::preferred_separator == '\\')
    unsafe.insert(unsafe.end(), {"b.png.", "b.png ", "CON", "nul.png", ".. "});
  for (const char* name : unsafe) {
    SCOPED_TRACE(name);
    FileTable t = good;
    t.entries[1].fileName = name;
    t.entries[0].fileName = "../index.html";  // the start page moves on to c.html
    // Unsafe names neither fail the extraction nor add a message.
    ASSERT_TRUE(extractTable(t));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(startName(), "c.html");
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "run"))
      written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"c.html", "d.txt"}));
    // Clean-up with the same unsafe table succeeds, deletes what was written, and leaves the files
    // beside the run folder untouched.
    EXPECT_FALSE(exitCode(RemoveExtractedFiles(t, dir_ / "run")));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run"));
    EXPECT_EQ(testing_support::readText(dir_ / "b.png"), "not ours");
    EXPECT_EQ(testing_support::readText(dir_ / "index.html"), "not ours");
  }
  // A colon is an ordinary character in a file name on POSIX systems; on
  // Windows it would open a stream of another file, so the name is refused.
  FileTable t = good;
  t.entries[3].fileName = "notes:1.txt";
  ASSERT_TRUE(extractTable(t));
  if (std::filesystem::path::preferred_separator == '/') {
    EXPECT_EQ(testing_support::readText(dir_ / "run" / "notes:1.txt"), "D");
  } else {
    // On Windows only d.txt's entry is refused, so the other three files are written.
    EXPECT_EQ(runFolderNames(), (std::vector<std::string>{"b.png", "c.html", "index.html"}));
  }
}

// With an empty run folder path, clean-up must not resolve the ebook's names against the working
// directory, where files with those names are placed here.
TEST_F(Extraction, CleanUpWithoutARunFolderDeletesNothing) {
  ASSERT_TRUE(extract({ebookFile("index.html", "<p>a</p>"), ebookFile("doc.pdf", "PDF")}));
  // The names of the ebook, in the working directory of the program.
  const auto work = dir_ / "work";
  testing_support::writeText(work / "index.html", "mine");
  testing_support::writeText(work / "doc.pdf", "mine too");
  const auto before = std::filesystem::current_path();
  // The working directory is switched so that a relative delete would hit the work files. It is
  // restored straight after the call, before any check.
  std::filesystem::current_path(work);
  const auto removed = exitCode(RemoveExtractedFiles(table_, {}));
  std::filesystem::current_path(before);
  EXPECT_FALSE(removed);
  EXPECT_EQ(testing_support::readText(work / "index.html"), "mine");
  EXPECT_EQ(testing_support::readText(work / "doc.pdf"), "mine too");
}

// A stop requested before extraction makes it return false without a message and without writing
// anything. The request is cleared at once so later tests run normally.
TEST_F(Extraction, AStopRequestEndsExtractionQuietly) {
  platform::requestStop();
  const bool extracted = extract({ebookFile("index.html", "<p>a</p>"), ebookFile("b.png", "P")});
  platform::clearStopRequest();
  EXPECT_FALSE(extracted);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run"));
}

// Failed writes: the full device stands in for a full disk where a page is
// written; a file size limit does for other files, which are always created
// afresh.

TEST_F(Extraction, APageOnAFullDeviceStopsExtractionWithItsMessage) {
  // A full device node is planted where c.html would be written, before extraction starts. The
  // write to it fails, and d.txt, which comes later in the table, is never created.
  const auto page = dir_ / "run" / "c.html";
  bool deviceMade = false;
  const bool extracted = extract({ebookFile("index.html", "<p>a</p>"), ebookFile("b.png", "PNG"),
                                  ebookFile("c.html", "<p>c</p>"), ebookFile("d.txt", "D")},
                                 [&] { deviceMade = testing_support::makeFullDevice(page); });
  // Making device nodes may need privileges that the test run lacks, so the test skips rather than
  // fails.
  if (!deviceMade) GTEST_SKIP() << "device nodes cannot be made here";
  EXPECT_FALSE(extracted);
  EXPECT_EQ(messages_, std::vector<std::string>{"Failed to write file " + page.string()});
  // What came before is whole; nothing after the failure is written.
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "index.html"), "<p>a</p>");
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "b.png"), "PNG");
  // c.html appears in the listing because the planted device node is still there.
  EXPECT_EQ(runFolderNames(), (std::vector<std::string>{"b.png", "c.html", "index.html"}));
  EXPECT_FALSE(exitCode(RemoveExtractedFiles(table_, dir_ / "run")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run"));
}

// A non-page file is always created afresh, so a device at b.png's name is replaced by a regular
// file holding "PNG", and extraction succeeds.
TEST_F(Extraction, ADeviceAtAFileNameIsReplacedNotWrittenThrough) {
  bool deviceMade = false;
  ASSERT_TRUE(extract({ebookFile("index.html", "<p>a</p>"), ebookFile("b.png", "PNG")}, [&] {
    deviceMade = testing_support::makeFullDevice(dir_ / "run" / "b.png");
  }));
  if (!deviceMade) GTEST_SKIP() << "device nodes cannot be made here";
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "run" / "b.png"));
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "b.png"), "PNG");
}

using testing_support::FileSizeLimit;

TEST_F(Extraction, AFileTheDiskCannotHoldStopsExtractionWithItsMessage) {
  // A 256 KiB file meets a 64 KiB limit per file. The limit is set only inside the inner scope, so
  // it is lifted before the checks read any file.
  const std::string big(256 * 1024, 'z');
  ASSERT_TRUE(extract({ebookFile("index.html", "<p>a</p>"), ebookFile("big.bin", big),
                       ebookFile("after.txt", "A")}));
  bool extracted = true;
  bool limited = false;
  {
    FileSizeLimit limit(64 * 1024);
    limited = limit.set();
    if (limited) extracted = extractTable(table_);
  }
  if (!limited) GTEST_SKIP() << "this system cannot limit the size of a file";
  EXPECT_FALSE(extracted);
  EXPECT_EQ(messages_, std::vector<std::string>{"Unable to create temp files for ebook"});
  EXPECT_EQ(testing_support::readText(dir_ / "run" / "index.html"), "<p>a</p>");
  // big.bin is left partly written and after.txt is never created. Clean-up must still remove the
  // partial file.
  EXPECT_LT(std::filesystem::file_size(dir_ / "run" / "big.bin"), big.size());
  EXPECT_EQ(runFolderNames(), (std::vector<std::string>{"big.bin", "index.html"}));
  // The exit handling removes what was written of it.
  EXPECT_FALSE(exitCode(RemoveExtractedFiles(table_, dir_ / "run")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run"));
}

// The folder name is a fixed prefix plus the given number. While that name is taken an "x" is
// appended, so four calls give names with zero to three x's. Here the fifth call fails with the
// TEMP folder message. A missing parent directory also fails.
TEST_F(Extraction, ARunFolderGetsAnXWhileTheNameIsTaken) {
  std::vector<std::string> messages;
  auto report = [&](const std::string& m) { messages.push_back(m); };
  const auto temp = dir_ / "temp";
  std::filesystem::create_directories(temp);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    auto folder = reported(createRunFolder(temp, 1700000000), report);
    ASSERT_TRUE(folder);
    names.push_back(folder->filename().string());
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"plumcrest__1700000000", "plumcrest__1700000000x",
                                      "plumcrest__1700000000xx", "plumcrest__1700000000xxx"}));
  EXPECT_FALSE(reported(createRunFolder(temp, 1700000000), report));
  EXPECT_EQ(messages, std::vector<std::string>{"Error - unable to create TEMP folder"});
  EXPECT_FALSE(reported(createRunFolder(dir_ / "no" / "such", 1), report));
}

// Both helpers report failure with the path in the message. A write into a directory that does not
// exist fails instead of creating the directory.
TEST(WholeFiles, SayWhatFailed) {
  TempDir dir;
  std::vector<std::string> messages;
  auto report = [&](const std::string& m) { messages.push_back(m); };
  EXPECT_FALSE(reported(ReadWholeFile(dir / "missing"), report));
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  EXPECT_FALSE(reported(WriteWholeFile(dir / "no" / "dir" / "f", bytes), report));
  EXPECT_TRUE(reported(WriteWholeFile(dir / "f", bytes), report));
  EXPECT_EQ(*reported(ReadWholeFile(dir / "f"), report), bytes);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Unable to read file: " + (dir / "missing").string());
  EXPECT_EQ(messages[1], "Failed to write file " + (dir / "no" / "dir" / "f").string());
}

// /dev/full opens but fails every write with no space left, so WriteWholeFile must notice the
// failure and return it with the path.
TEST(WholeFiles, AFullDeviceIsAFailureWithItsMessage) {
  std::vector<std::string> messages;
  const std::vector<std::uint8_t> bytes(100000, 'x');
  EXPECT_FALSE(reported(WriteWholeFile("/dev/full", bytes),
                        [&](const std::string& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to write file /dev/full"});
}

}  // namespace
