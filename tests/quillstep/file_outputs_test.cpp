/*
 * Checks the file outputs of a packed wizard. Each fixture packs a recipe and companion files into
 * a program, loads its header, and hands that header and an answer map to writeSingleOutput,
 * writeMultipageOutput, writeMultipagePages or extractRecipeFiles. The tests pin how page breaks,
 * screen breaks and line ends come out for each target extension, and which companions are copied
 * beside an HTML target and which are refused. They also pin how numbered page names are derived
 * from the target, and how full devices and missing folders are reported. The pure naming helpers
 * folderPartOf and splitBaseAndExtension are checked on their own table of targets.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>

#include "quillstep/output/file_outputs.h"
#include "quillstep/package/package_loader.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
using testing_support::readText;
using testing_support::TempDir;

// Each test gets a fresh temporary folder holding a packed program. Entry 0 of the program is the
// recipe; the other entries are companions: one with a backslash in its name, one nested two
// folders deep, and one whose name climbs out of the folder.
class FileOutputs : public ::testing::Test {
 protected:
  // SetUp packs the program first because loadPackage reads the file written there. ASSERT_TRUE
  // ends the test if the header cannot be read, since every test uses image_.header.
  void SetUp() override {
    packwriter::QuillstepPackage p;
    // The recipe puts [#name#] and [#note#] around two page breaks and one screen break.
    // [#__brandablex#] shows in none of the expected outputs, so here it yields nothing. The
    // expected texts show that page breaks vanish in single output and split pages in multipage
    // output, while the screen break leaves no trace in either.
    p.recipeFiles = {
        packwriter::namedText("r.html",
                              "<p>[#name#]</p>[#pagebreak#]<p>[#note#]</p>[#__brandablex#]"
                              "[#screenbreak#][#pagebreak#]end"),
        packwriter::namedText("img\\logo.png", "LOGO"),
        packwriter::namedText("css/deep/site.css", "CSS"),
        packwriter::namedText("../outside.txt", "NO"),
    };
    // packProgram writes the program at exe(), and the loader and every writer below read it back
    // from there.
    testing_support::packProgram(exe(), p);
    ASSERT_TRUE(loadPackage(exe(), image_));
    answers_["name"] = {0, "Ann"};
    // The note holds a CR LF pair, so each expected output shows whether its target turned line
    // breaks into <br>.
    answers_["note"] = {1, "line 1\r\nline 2"};
  }

  std::filesystem::path exe() const { return dir_ / "wizard.bin"; }
  // Targets sit in an out folder that each test creates itself; a target in a missing folder is
  // not written (see MissingFolderIsASilentFailure).
  std::filesystem::path out(const char* name) const { return dir_ / "out" / name; }

  TempDir dir_;
  PackageImage image_;
  AnswerMap answers_;
};

// The extension is matched without regard to case: an upper-case .HTML target still gets <br> line
// breaks and its companions. The stored name img\logo.png arrives as img/logo.png, so its
// backslash is read as a folder separator.
TEST_F(FileOutputs, SingleHtmlWritesCompanionsAndHtmlBreaks) {
  std::filesystem::create_directories(dir_ / "out");
  EXPECT_TRUE(writeSingleOutput(exe(), image_.header, answers_, out("letter.HTML")));
  EXPECT_EQ(readText(out("letter.HTML")), "<p>Ann</p><p>line 1<br>line 2</p>end");
  EXPECT_EQ(readText(out("img/logo.png")), "LOGO");
  EXPECT_EQ(readText(out("css/deep/site.css")), "CSS");
  // The out folder's parent is dir_, which is where ../outside.txt would land if its climbing name
  // were followed.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "outside.txt"));
  EXPECT_EQ(answers_["note"].value, "line 1\r\nline 2");  // outputs change no answer
}

// Only an .html target gets <br> and companions: .htm and .txt keep the CR LF pair, and no img
// folder appears beside them.
TEST_F(FileOutputs, TextAndHtmTargetsGetNeither) {
  std::filesystem::create_directories(dir_ / "out");
  for (const char* name : {"letter.txt", "letter.htm"}) {
    EXPECT_TRUE(writeSingleOutput(exe(), image_.header, answers_, out(name)));
    EXPECT_EQ(readText(out(name)), "<p>Ann</p><p>line 1\r\nline 2</p>end") << name;
  }
  EXPECT_FALSE(std::filesystem::exists(out("img")));
}

// No folder is made for the target: a path whose folders do not exist yields a false result.
TEST_F(FileOutputs, MissingFolderIsASilentFailure) {
  EXPECT_FALSE(writeSingleOutput(exe(), image_.header, answers_, out("no/such/letter.txt")));
}

// writeMultipageOutput returns the number of pages written and numbers them from 0, inserting the
// index before the extension. report.html itself is never written. A report7.html left from an
// earlier run is neither removed nor overwritten. Companions are still copied beside an HTML
// target.
TEST_F(FileOutputs, MultipageWritesNumberedPagesOnly) {
  std::filesystem::create_directories(dir_ / "out");
  testing_support::writeText(out("report7.html"), "from an earlier run");
  EXPECT_EQ(writeMultipageOutput(exe(), image_.header, answers_, out("report.html")), 3);
  EXPECT_EQ(readText(out("report0.html")), "<p>Ann</p>");
  EXPECT_EQ(readText(out("report1.html")), "<p>line 1<br>line 2</p>");
  EXPECT_EQ(readText(out("report2.html")), "end");
  EXPECT_FALSE(std::filesystem::exists(out("report.html")));
  EXPECT_EQ(readText(out("report7.html")), "from an earlier run");
  EXPECT_EQ(readText(out("img/logo.png")), "LOGO");

  // A target with no extension gets the page number appended at its end, and since it is not .html
  // its pages keep CR LF.
  EXPECT_EQ(writeMultipageOutput(exe(), image_.header, answers_, out("plain")), 3);
  EXPECT_EQ(readText(out("plain1")), "<p>line 1\r\nline 2</p>");
}

// Windows separates folders with "\\" as well as "/"; elsewhere "\\" is a
// letter of a name.
constexpr bool kBackslashSeparates = std::filesystem::path::preferred_separator == '\\';

TEST(OutputNames, FolderPartAndNumberedPages) {
  struct Case {
    const char* target;
    std::optional<const char*> folder;  // nullopt: names no folder
    const char* base;
    const char* extension;
  };
  const Case cases[] = {
      {"/out/letter.html", "/out/", "/out/letter", ".html"},
      {"letter.html", std::nullopt, "letter", ".html"},
      {"/a/my.dir/report", "/a/my.dir/", "/a/my.dir/report", ""},
      {"/home/ann/v1.2/letter.txt", "/home/ann/v1.2/", "/home/ann/v1.2/letter", ".txt"},
      {"/a/report", "/a/", "/a/report", ""},
      {"/a/.hidden", "/a/", "/a/", ".hidden"},
      {"C:\\My.Docs\\r", kBackslashSeparates ? std::optional("C:\\My.Docs\\") : std::nullopt,
       kBackslashSeparates ? "C:\\My.Docs\\r" : "C:\\My", kBackslashSeparates ? "" : ".Docs\\r"},
      {"D:\\out/x\\letter.html", kBackslashSeparates ? "D:\\out/x\\" : "D:\\out/",
       "D:\\out/x\\letter", ".html"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path target = c.target;
    // The folder texts are compared only when both sides have one; a mismatch in has_value is
    // already reported by the line below.
    const auto folder = folderPartOf(target);
    EXPECT_EQ(folder.has_value(), c.folder.has_value()) << c.target;
    if (folder && c.folder) {
      EXPECT_EQ(folder->native(), std::filesystem::path(*c.folder).native());
    }
    const NumberedTarget numbered = splitBaseAndExtension(target);
    EXPECT_EQ(numbered.base.native(), std::filesystem::path(c.base).native()) << c.target;
    EXPECT_EQ(numbered.extension.native(), std::filesystem::path(c.extension).native());
    // Worked case: /out/letter.html splits into /out/letter and .html, so page(12) is
    // /out/letter12.html.
    EXPECT_EQ(numbered.page(12).native(),
              (std::filesystem::path(std::string(c.base) + "12" + c.extension)).native());
  }
}

// The u8 strings put UTF-8 letters into both the folder name and the file name, and the letters
// must come through unchanged. With the page number inserted before .HTML, the third page is
// Brief-ä2.HTML.
TEST_F(FileOutputs, NonAsciiNamesKeepTheirLetters) {
  const std::filesystem::path folder = dir_.path() / std::u8string(u8"Bücher.ñ");
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / std::u8string(u8"Brief-ä.HTML");
  EXPECT_TRUE(writeSingleOutput(exe(), image_.header, answers_, target));
  EXPECT_EQ(readText(target), "<p>Ann</p><p>line 1<br>line 2</p>end");
  EXPECT_EQ(readText(folder / "img" / "logo.png"), "LOGO");

  EXPECT_EQ(writeMultipageOutput(exe(), image_.header, answers_, target), 3);
  EXPECT_EQ(readText(folder / std::u8string(u8"Brief-ä2.HTML")), "end");
}

TEST_F(FileOutputs, PagesStayInTheChosenFolderWhenItsNameHasADot) {
  // Split at the folder's dot, the pages of "v1.2/letter" went to
  // "v10.2/letter", "v11.2/letter", ... beside the chosen folder.
  struct Case {
    const char* folder;
    const char* firstPageFolderOfASplitAtTheFolder;
  };
  // The wrong folder is created beforehand, so a page split at the folder's dot would really be
  // written there instead of failing for a missing folder. is_empty then catches it.
  for (const Case& c : {Case{"v1.2", "v10.2"}, Case{"my.dir", "my0.dir"}}) {
    SCOPED_TRACE(c.folder);
    const std::filesystem::path chosen = dir_ / "out" / c.folder;
    const std::filesystem::path wrong = dir_ / "out" / c.firstPageFolderOfASplitAtTheFolder;
    std::filesystem::create_directories(chosen);
    std::filesystem::create_directories(wrong);
    EXPECT_EQ(writeMultipageOutput(exe(), image_.header, answers_, chosen / "letter"), 3);
    EXPECT_EQ(readText(chosen / "letter0"), "<p>Ann</p>");
    EXPECT_EQ(readText(chosen / "letter2"), "end");
    EXPECT_TRUE(std::filesystem::is_empty(wrong));
  }
}

// Writing to /dev/full fails on every platform. Outside Windows, the result's code is
// no_space_on_device, the error a full device gives.
TEST_F(FileOutputs, AFullDeviceFailsTheSingleOutput) {
  auto written = writeSingleOutput(exe(), image_.header, answers_, "/dev/full");
  ASSERT_FALSE(written);
#ifndef _WIN32
  EXPECT_EQ(written.code(), std::errc::no_space_on_device);
#endif

  // An HTML target on a full device: the companions beside it are written
  // first and stay; the target itself is reported as not written.
  if (!testing_support::makeFullDevice(out("letter.html")))
    GTEST_SKIP() << "device nodes cannot be made here";
  EXPECT_FALSE(writeSingleOutput(exe(), image_.header, answers_, out("letter.html")));
  EXPECT_TRUE(testing_support::isFullDevice(out("letter.html")));
  EXPECT_EQ(readText(out("img/logo.png")), "LOGO");
}

// writeMultipagePages keeps going after a page fails. pages still lists all three files, and
// failed holds the lost file with its error. Pages 0 and 2 and the companions are written in full.
TEST_F(FileOutputs, APageOnAFullDeviceIsLostAloneInMultipageOutput) {
  if (!testing_support::makeFullDevice(out("report1.html")))
    GTEST_SKIP() << "device nodes cannot be made here";
  // The lost page is reported, with its reason; the other pages are whole.
  const WrittenPages written =
      writeMultipagePages(exe(), image_.header, answers_, out("report.html"));
  EXPECT_EQ(written.pages.size(), 3u);
  ASSERT_TRUE(written.failed);
  EXPECT_EQ(written.failed->file, out("report1.html"));
  EXPECT_EQ(written.failed->error, std::errc::no_space_on_device);
  EXPECT_EQ(readText(out("report0.html")), "<p>Ann</p>");
  EXPECT_TRUE(testing_support::isFullDevice(out("report1.html")));
  EXPECT_EQ(readText(out("report2.html")), "end");
  EXPECT_EQ(readText(out("css/deep/site.css")), "CSS");
}

// extractRecipeFiles copies each companion on its own: one hitting a full device does not stop the
// next. The climbing name still does not leave the out folder.
TEST_F(FileOutputs, ACompanionOnAFullDeviceDoesNotStopTheOthers) {
  if (!testing_support::makeFullDevice(out("img/logo.png")))
    GTEST_SKIP() << "device nodes cannot be made here";
  extractRecipeFiles(exe(), image_.header, dir_ / "out");
  EXPECT_TRUE(testing_support::isFullDevice(out("img/logo.png")));
  EXPECT_EQ(readText(out("css/deep/site.css")), "CSS");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "outside.txt"));
  EXPECT_FALSE(std::filesystem::exists(out("r.html")));  // entry 0 is the recipe, never a companion
}

// Companions are saved beside the page, often in the home folder: hidden
// names and whatever is not a regular file stay untouched, and the caller
// learns each name that was not saved.
TEST_F(FileOutputs, CompanionsNeverWriteHiddenNamesOrReplaceWhatIsNotAFile) {
  packwriter::QuillstepPackage p;
  // Besides the recipe, the entries cover hidden names at the top, deep down and after ./; names
  // that meet a folder, a link, a pipe or a linked folder already in home; a folder owned by
  // another user and open to all; an ordinary file that is there; and a name climbing out of the
  // folder.
  p.recipeFiles = {
      packwriter::namedText("r.html", "<p>[#name#]</p>"),
      packwriter::namedText(".bashrc", "evil"),
      packwriter::namedText(".config\\autostart\\evil.desktop", "evil"),
      packwriter::namedText("img/.hidden/x.png", "evil"),
      packwriter::namedText("./.profile", "evil"),
      packwriter::namedText("img/logo.png", "LOGO"),
      packwriter::namedText("css", "a folder is there"),
      packwriter::namedText("linked.css", "a link is there"),
      packwriter::namedText("pipe.css", "a pipe is there"),
      packwriter::namedText("old.css", "replaced"),
      packwriter::namedText("linkeddir\\x.css", "through a linked folder"),
      packwriter::namedText("theirs/x.css", "into another user's folder"),
      packwriter::namedText("../outside.txt", "NO"),
  };
  testing_support::packProgram(dir_ / "w.bin", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir_ / "w.bin", image));
  const std::filesystem::path home = dir_ / "home";
  std::filesystem::create_directories(home / "css");
  testing_support::writeText(home / ".bashrc", "mine");
  // Skipped names are reported exactly as stored, with their backslashes and ./, and in package
  // order. Each list here therefore follows the entry order above, and img/logo.png and old.css
  // are absent because they are written.
  std::vector<std::string> expected = {".bashrc", ".config\\autostart\\evil.desktop",
                                       "img/.hidden/x.png", "./.profile", "css"};
#ifndef _WIN32
  // Links, pipes and ownership are set up only outside Windows. There these four entries have
  // nothing in their way, are written, and are not in the expected list.
  testing_support::writeText(dir_ / "elsewhere.css", "keep");
  std::filesystem::create_symlink(dir_ / "elsewhere.css", home / "linked.css");
  // A named pipe stands where pipe.css would go, and afterwards it must still be a pipe.
  ASSERT_EQ(::mkfifo((home / "pipe.css").c_str(), 0600), 0);
  std::filesystem::create_directories(dir_ / "victim");
  std::filesystem::create_directory_symlink(dir_ / "victim", home / "linkeddir");
  // Another user's folder on the way, open to all: they could swap what is
  // in it for links while the file is made.
  std::filesystem::create_directories(home / "theirs");
  std::filesystem::permissions(home / "theirs", std::filesystem::perms::all);
  // Giving the folder to another user id needs root; without it the assertion ends the test here.
  ASSERT_EQ(::chown((home / "theirs").c_str(), 12345, 12345), 0) << "needs root";
  expected.insert(expected.end(), {"linked.css", "pipe.css", "linkeddir\\x.css", "theirs/x.css"});
#endif
  // The climbing name is refused on every platform, and comes last as in the package.
  expected.push_back("../outside.txt");
  // An existing regular file is the one obstacle that gets replaced.
  testing_support::writeText(home / "old.css", "old");

  std::vector<std::string> skipped;
  // Skipped names come back through the optional out-pointer. The letter itself is still written,
  // and the call still succeeds.
  ASSERT_TRUE(
      writeSingleOutput(dir_ / "w.bin", image.header, answers_, home / "letter.html", &skipped));
  EXPECT_EQ(skipped, expected);
  EXPECT_EQ(readText(home / ".bashrc"), "mine");
  EXPECT_FALSE(std::filesystem::exists(home / ".config"));
  EXPECT_FALSE(std::filesystem::exists(home / ".profile"));
  EXPECT_FALSE(std::filesystem::exists(home / "img" / ".hidden"));
  EXPECT_EQ(readText(home / "img" / "logo.png"), "LOGO");
  EXPECT_TRUE(std::filesystem::is_directory(home / "css"));
#ifndef _WIN32
  EXPECT_EQ(readText(dir_ / "elsewhere.css"), "keep");
  EXPECT_TRUE(std::filesystem::is_fifo(home / "pipe.css"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "victim"));
  EXPECT_TRUE(std::filesystem::is_empty(home / "theirs"));
#endif
  EXPECT_EQ(readText(home / "old.css"), "replaced");
  EXPECT_EQ(readText(home / "letter.html"), "<p>Ann</p>");

  // Per-page saves report the same names.
  const WrittenPages pages =
      writeMultipagePages(dir_ / "w.bin", image.header, answers_, home / "pages.html");
  EXPECT_TRUE(pages.allWritten());
  EXPECT_EQ(pages.skippedCompanions, skipped);
}

// A recipe with no page break gives one page: the count is 1, and only the file numbered 0 exists.
TEST_F(FileOutputs, NoPageBreakGivesPageZeroOnly) {
  packwriter::QuillstepPackage p;
  p.recipeFiles = {packwriter::namedText("r", "only [#name#]")};
  testing_support::packProgram(dir_ / "one.bin", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir_ / "one.bin", image));
  std::filesystem::create_directories(dir_ / "out");
  EXPECT_EQ(writeMultipageOutput(dir_ / "one.bin", image.header, answers_, out("r.txt")), 1);
  EXPECT_EQ(readText(out("r0.txt")), "only Ann");
  EXPECT_FALSE(std::filesystem::exists(out("r1.txt")));
}

}  // namespace
