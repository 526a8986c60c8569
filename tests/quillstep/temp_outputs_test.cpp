/*
 * Checks the temporary files written from a loaded package: previews, print output with its
 * frameset and joined copy, and mail pages. Each test packs a recipe with the fixture and calls a
 * writer with the temporary folder. It then compares the path the writer returned and the files
 * left on disk.
 */
#include <gtest/gtest.h>

#include "quillstep/output/mail_request.h"
#include "quillstep/output/temp_outputs.h"
#include "quillstep/package/package_loader.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
using testing_support::readText;
using testing_support::TempDir;
using Path = std::filesystem::path;

// Joined between pages in the single-file copies: the print's _all file and the mail's pages.html.
constexpr const char* kBreak =
    "<div style=\"break-before: page; page-break-before: always\"></div>";

class TempOutputs : public ::testing::Test {
 protected:
  // Builds a program holding the recipe and an image, then loads it; calling it again rebuilds the
  // program with a new recipe.
  void pack(const std::string& recipe) {
    packwriter::QuillstepPackage p;
    // The backslash name lands as a subfolder: the image is read back from temp/img/logo.png.
    p.recipeFiles = {packwriter::namedText("r.html", recipe),
                     packwriter::namedText("img\\logo.png", "LOGO")};
    testing_support::packProgram(exe(), p);
    ASSERT_TRUE(loadPackage(exe(), image_));
    // Answers the recipe's [#name#] placeholder.
    answers_["name"] = {0, "Ann"};
  }

  Path exe() const { return dir_ / "wizard.bin"; }
  Path temp() const { return dir_ / "temp"; }

  TempDir dir_;
  PackageImage image_;
  AnswerMap answers_;
};

TEST_F(TempOutputs, PreviewWritesIntoTempAndNamesTheFileToShow) {
  pack("<p>[#name#]</p>[#pagebreak#]<p>two</p>");
  std::filesystem::create_directories(temp());
  // The single-file preview drops the break and puts nothing in its place.
  EXPECT_EQ(writePreview(exe(), image_.header, answers_, temp(), false),
            temp() / "brd_preview.html");
  EXPECT_EQ(readText(temp() / "brd_preview.html"), "<p>Ann</p><p>two</p>");
  EXPECT_EQ(readText(temp() / "img" / "logo.png"), "LOGO");

  // Split into pages, the preview writes numbered files and returns the first.
  EXPECT_EQ(writePreview(exe(), image_.header, answers_, temp(), true),
            temp() / "brd_preview0.html");
  EXPECT_EQ(readText(temp() / "brd_preview0.html"), "<p>Ann</p>");
  EXPECT_EQ(readText(temp() / "brd_preview1.html"), "<p>two</p>");

  // Without page breaks the first page holds the whole text.
  pack("<p>[#name#]</p>");
  EXPECT_EQ(writePreview(exe(), image_.header, answers_, temp(), true),
            temp() / "brd_preview0.html");
  EXPECT_EQ(readText(temp() / "brd_preview0.html"), "<p>Ann</p>");
}

TEST_F(TempOutputs, MultipagePrintWritesPagesFramesetAndEveryPageInTurn) {
  pack("<html><body>[#name#][#pagebreak#]two[#pagebreak#]three</body></html>");
  std::filesystem::create_directories(temp());
  const Path folder = temp() / "vlt_output";
  // With pages, the print returns the joined copy inside vlt_output, not the frameset.
  EXPECT_EQ(writePrint(exe(), image_.header, answers_, temp(), true),
            folder / "vlt_printtemp_all.html");
  const std::string base = (folder / "vlt_printtemp").string();
  // Frame sources are full paths and lines end in CRLF. Each page but the last gets a 1% column,
  // so three pages give "1%, 1%, *".
  EXPECT_EQ(readText(folder / "vlt_printtemp.html"),
            "<frameset cols=\"1%, 1%, *\">\r\n<frame src=\"" + base + "0.html\">\r\n" +
                "<frame src=\"" + base + "1.html\">\r\n" + "<frame src=\"" + base +
                "2.html\">\r\n</frameset>");
  // Pages are cut as text, so the opening tags go with page 0 and the closing ones with the last
  // page.
  EXPECT_EQ(readText(folder / "vlt_printtemp0.html"), "<html><body>Ann");
  EXPECT_EQ(readText(folder / "vlt_printtemp2.html"), "three</body></html>");
  EXPECT_EQ(readText(folder / "vlt_printtemp_all.html"),
            std::string("<html><body>Ann") + kBreak + "two" + kBreak + "three</body></html>");
  EXPECT_EQ(readText(folder / "img" / "logo.png"), "LOGO");

  // A single print replaces the frameset with the document itself.
  EXPECT_EQ(writePrint(exe(), image_.header, answers_, temp(), false),
            folder / "vlt_printtemp.html");
  EXPECT_EQ(readText(folder / "vlt_printtemp.html"), "<html><body>Anntwothree</body></html>");
}

TEST_F(TempOutputs, FramesetHasNoLimitOnPages) {
  EXPECT_EQ(framesetText("/t/p", ".html", 1),
            "<frameset cols=\"*\">\r\n<frame src=\"/t/p0.html\">\r\n</frameset>");
  const std::string many = framesetText("/t/p", ".html", 300);
  // The columns start after the 16 characters of <frameset cols=". Each of the first 299 pages
  // adds the 4 characters "1%, ", so "*" stands at 16 + 4 × 299 = 1212.
  EXPECT_EQ(many.find("*"), 16u + 4u * 299u);
  EXPECT_NE(many.find("<frame src=\"/t/p299.html\">\r\n</frameset>"), std::string::npos);
  EXPECT_EQ(pagesInTurn({"only"}), "only");
  EXPECT_EQ(pagesInTurn({}), "");
}

TEST_F(TempOutputs, MailPagesAreNamedInOrder) {
  pack("a[#pagebreak#]b[#pagebreak#]c");
  std::filesystem::create_directories(temp());
  const Path folder = temp() / "vlt_output";
  EXPECT_EQ(
      writeMailPages(exe(), image_.header, answers_, temp()),
      (std::vector<Path>{folder / "page0.html", folder / "page1.html", folder / "page2.html"}));
  EXPECT_EQ(readText(folder / "page1.html"), "b");
}

TEST_F(TempOutputs, PagesTooManyForTheMailProgramGoAsOneFile) {
  // Some 2,000 page paths are more than a command line carries.
  std::string recipe = "p0";
  for (int k = 1; k < 2000; ++k)
    recipe += "[#pagebreak#]p" + std::to_string(k);
  pack(recipe);
  std::filesystem::create_directories(temp());
  const Path folder = temp() / "vlt_output";
  const std::vector<Path> files = writeMailPages(exe(), image_.header, answers_, temp());
  // Only the joined file is returned, and it stays within the attachment limit.
  ASSERT_EQ(files, (std::vector<Path>{folder / "pages.html"}));
  const std::string all = readText(files[0]);
  EXPECT_TRUE(all.starts_with("p0<div"));
  EXPECT_TRUE(all.ends_with("</div>p1999"));
  EXPECT_LE(attachmentBytes(files), kMaxAttachmentBytes);
  // The pages themselves are written as ever.
  EXPECT_EQ(readText(folder / "page1999.html"), "p1999");
}

TEST_F(TempOutputs, AnUnwritableFolderNamesNoFileEvenWhenAnOldOneIsThere) {
  pack("a[#pagebreak#]b");
  // The temporary folder is a file: nothing below it can be created.
  testing_support::writeText(temp(), "not a folder");
  // Every writer reports failure instead of naming a path it could not write.
  EXPECT_FALSE(writePreview(exe(), image_.header, answers_, temp(), false));
  EXPECT_FALSE(writePreview(exe(), image_.header, answers_, temp(), true));
  EXPECT_FALSE(writePrint(exe(), image_.header, answers_, temp(), false));
  EXPECT_FALSE(writePrint(exe(), image_.header, answers_, temp(), true));
  EXPECT_TRUE(writeMailPages(exe(), image_.header, answers_, temp()).empty());

  // A page of an earlier run is not passed off as this run's.
  const Path stale = dir_ / "stale";
  // A folder in page1.html's place blocks that page while page0.html holds an old text: one failed
  // page empties the whole list.
  std::filesystem::create_directories(stale / "vlt_output" / "page1.html");  // a folder: unwritable
  testing_support::writeText(stale / "vlt_output" / "page0.html", "old");
  EXPECT_TRUE(writeMailPages(exe(), image_.header, answers_, stale).empty());
}

}  // namespace
