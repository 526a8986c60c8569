/*
 * Checks the page builders byte for byte: a packed wizard is loaded, its page sources are read,
 * and buildFieldPages or buildSimplePages writes numbered step pages plus an output page into a
 * folder derived from the program path. The fixture's build runs that whole path into a new temp
 * folder each time and reads the pages back. Other tests call page_text helpers directly, or plant
 * links, directories and full devices at the page names to see how the builders write around them.
 * The expected texts below are assembled from the constants that follow, so a change to any byte
 * in any template makes a test fail.
 */
#include <gtest/gtest.h>

#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_builder.h"
#include "quillstep/wizard/page_text.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quillstep;
namespace F = quillstep::layout::field;
using testing_support::TempDir;

// The page texts as users' pages carry them, written out in full here so a
// change to any byte shows.
const std::string kHead =
    "<html><head>\r\n"
    "\t<link rel=\"stylesheet\" type=\"text/css\" href=\"vlt_stylesheet.css\">\r\n"
    "\t<style>\r\n"
    "\t\t.hlite {BACKGROUND-COLOR: yellow;}\r\n"
    "\t\t.normal {BACKGROUND-COLOR: white;}\r\n"
    "\t\t.button_ {font-size: 13px; font-family: arial, Trebuchet MS, verdana, helvetica, "
    "san-serif; padding: 4px; line-height: 15px; color: #000000; text-align: center; background: "
    "#B6C7E5; padding: 4px; }\r\n"
    "\t\t.button_output {font-size: 12px; font-family: arial, Trebuchet MS, verdana, helvetica, "
    "san-serif; padding: 3px; line-height: 12px; color: #000000; text-align: center; background: "
    "#B6C7E5; padding: 3px; }\r\n"
    "\t</style>\r\n"
    "\t</head>\r\n"
    "<body oncontextmenu='return false;' onselectstart='return false;' scroll=auto topmargin=2 "
    "leftmargin=0 rightmargin=0>\r\n";
// Bar for the first step page: Next only, and here </body> comes before the trailing <br>, unlike
// in the other two bars.
const std::string kNextOnly =
    "<br><center><input type=\"button\" class=\"button_\" id=\"button_next\" value=\"Next >\">"
    "</center></body><br></html>";
// Bar for the middle step pages, with Back and Next separated by a single space.
const std::string kBackAndNext =
    "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"< Back\"> "
    "<input type=\"button\" class=\"button_\" id=\"button_next\" value=\"Next >\"></center><br>"
    "</body></html>";
// Bar for the last page, which is always the output page, so it has no Next.
const std::string kBackOnly =
    "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"< Back\">"
    "</center><br></body></html>";
const std::string kOutputPage = "<center>Please click on output format button<br><br></center>";
// Event attributes every input and textarea carries. It starts and ends with a space, and the size
// or rows attribute follows straight after.
const std::string kEvents =
    " oncontextmenu='window.event.cancelBubble = true;' "
    "onselectstart='window.event.cancelBubble = true;' ";

// The single-line text input for a field, with id "tag_" plus the field name, ending the field's
// <p>.
std::string input(const std::string& name) {
  return "<input type=text id=\"tag_" + name + "\"" + kEvents + "size=50></input></p>";
}

// What one build gives: the page count the builder returned, each page's text in order, the answer
// map the field builder fills in, and the folder used.
struct Built {
  int pageCount = 0;
  std::vector<std::string> pages;
  AnswerMap answers;
  PageFolder folder;
};

class PageBuilderTest : public ::testing::Test {
 protected:
  // Packs, loads and builds in one step, choosing the builder from the simpleMode setting read
  // back from the image. The simple builder leaves answers empty.
  Built build(const packwriter::QuillstepPackage& p) {
    testing_support::packProgram(dir_ / "prog" / "wizard.bin", p);
    PackageImage image;
    EXPECT_TRUE(loadPackage(dir_ / "prog" / "wizard.bin", image));
    auto sources =
        readPageSources(dir_ / "prog" / "wizard.bin", image.header, image.settings.simpleMode());
    EXPECT_TRUE(sources);
    Built b;
    // A fresh folder per build: the builders delete nothing, so pages of an
    // earlier build would linger.
    temp_ = dir_ / ("temp" + std::to_string(builds_++));
    // builds_ numbers the temp folders, and temp_ keeps the latest one, which tests then use to
    // look up files.
    b.folder = pageFolderFor(dir_ / "prog" / "wizard.bin", temp_);
    b.pageCount = image.settings.simpleMode()
                      ? buildSimplePages(b.folder, sources->recipeText, image.settings)
                      : buildFieldPages(b.folder, *sources, image.settings, b.answers);
    // Reads pages 0 through pageCount - 1 from their paths, so the returned count must match the
    // files written.
    for (int i = 0; i < b.pageCount; ++i)
      b.pages.push_back(testing_support::readText(stepPagePath(b.folder, i)));
    // No page may exist at index pageCount, which shows the builder wrote no more pages than it
    // reported.
    EXPECT_FALSE(std::filesystem::exists(stepPagePath(b.folder, b.pageCount)));
    return b;
  }

  // Three fields, with only b optional. The recipe decides which fields appear and on which
  // screens.
  static packwriter::QuillstepPackage wizard(const std::string& recipe) {
    packwriter::QuillstepPackage p;
    p.recipeFiles.push_back(packwriter::namedText("r.html", recipe));
    // Field fields in order: name, prompt, link, extra breaks, flags and image index, matching the
    // FieldRecord built in FieldBlocksForEveryFlag.
    p.fields.push_back({"a", "Question A", "", 0, 0, 0});
    p.fields.push_back({"b", "Question B", "", 0, F::kOptional, 0});
    p.fields.push_back({"c", "Question C", "", 0, 0, 0});
    return p;
  }

  TempDir dir_;
  std::filesystem::path temp_;
  int builds_ = 0;
};

// Links planted where the builder writes are never followed: the files they
// point at stay as they were, and the pages are created anew in their place.
TEST_F(PageBuilderTest, LinksAtThePageNamesAreReplacedNotFollowed) {
  // Two questions split by a screen break give three pages: A, B and the output page.
  testing_support::packProgram(dir_ / "prog" / "wizard.bin", wizard("[#a#][#screenbreak#][#b#]"));
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir_ / "prog" / "wizard.bin", image));
  auto sources = readPageSources(dir_ / "prog" / "wizard.bin", image.header, false);
  ASSERT_TRUE(sources);
  const PageFolder folder = pageFolderFor(dir_ / "prog" / "wizard.bin", dir_ / "temp");
  testing_support::writeText(dir_ / "victim", "precious");
  std::filesystem::create_directories(folder.interfaceFolder);
  std::error_code ec;
  std::filesystem::create_symlink(dir_ / "victim", stepPagePath(folder, 0), ec);
  // Windows lets only privileged users (or developer mode) make links.
  if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
  // A second link stands at the stylesheet name. The build must not write through it either.
  std::filesystem::create_symlink(dir_ / "victim", folder.interfaceFolder / "vlt_stylesheet.css");
  AnswerMap answers;
  // The count is still 3 with links at the page names, and the victim's text stays unchanged.
  EXPECT_EQ(buildFieldPages(folder, *sources, image.settings, answers), 3);
  EXPECT_EQ(testing_support::readText(dir_ / "victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(stepPagePath(folder, 0)));
  EXPECT_NE(testing_support::readText(stepPagePath(folder, 0)).find("Question A"),
            std::string::npos);
}

// Text outside the markers (x and y) does not reach the field pages; only the questions do.
TEST_F(PageBuilderTest, StepPagesAndOutputPageAreExact) {
  Built b = build(wizard("x[#a#]y[#screenbreak#][#b#]"));
  ASSERT_EQ(b.pageCount, 3);
  // Every step page gets one more <br> after its bar, but the output page does not.
  EXPECT_EQ(b.pages[0], kHead + "<p>Question A<br>" + input("a") + kNextOnly + "<br>");
  EXPECT_EQ(b.pages[1], kHead + "<p>Question B<br>" + input("b") + kBackAndNext + "<br>");
  EXPECT_EQ(b.pages[2], kHead + kOutputPage + kBackOnly);
  // Pages go into a vlt_interface folder under the temp folder and are named after the program
  // file plus _step and the index.
  EXPECT_EQ(stepPagePath(b.folder, 1), temp_ / "vlt_interface" / "wizard.bin_step1.html");
  // One entry per field, placed or not, with its optional flag.
  ASSERT_EQ(b.answers.size(), 3u);
  // Field c is never placed, yet it still gets an entry.
  EXPECT_EQ(b.answers["b"].optional, 1);
  EXPECT_EQ(b.answers["c"].optional, 0);
}

// Each row lists the body of each step page. The output page is always added, so the expected
// count is the number of bodies plus one.
TEST_F(PageBuilderTest, PageLayoutFollowsMarkersAndSettings) {
  struct Case {
    const char* name;
    const char* recipe;
    bool fieldPerStep;
    std::vector<std::string> pageBodies;  // what sits between head and bar
  };
  // Field blocks as they appear in bodies: the prompt, a <br>, then the input.
  const std::string A = "<p>Question A<br>" + input("a");
  const std::string B = "<p>Question B<br>" + input("b");
  const std::string C = "<p>Question C<br>" + input("c");
  // For example, two screen breaks in a row close page A, then close an empty page, and B starts a
  // third, which gives bodies {A, "", B} and 4 pages.
  const std::vector<Case> cases = {
      {"no markers: the output page only", "plain text", false, {}},
      {"empty recipe", "", false, {}},
      {"one page of questions", "[#a#] [#b#][#c#]", false, {A + B + C}},
      {"a field per step ignores screen breaks", "[#a#][#screenbreak#][#b#][#c#]", true, {A, B, C}},
      {"two screen breaks in a row give an empty page",
       "[#a#][#screenbreak#][#screenbreak#][#b#]",
       false,
       {A, "", B}},
      {"a field twice is placed once", "[#a#][#a#][#b#]", false, {A + B}},
      {"unknown tokens and empty ones give nothing", "[#zz#][##][#a#]", false, {A}},
      {"a marker inside a marker: the inner one counts", "[#x[#a#]y#]", false, {A}},
      {"an unclosed marker", "[#a", false, {}},
      {"page breaks vanish before the scan", "[#a[#pagebreak#]#]", false, {A}},
      {"a screen break first opens no empty page", "[#screenbreak#][#a#]", false, {A}},
  };
  for (const auto& c : cases) {
    auto p = wizard(c.recipe);
    p.settings.fieldPerStep = c.fieldPerStep;
    Built b = build(p);
    ASSERT_EQ(b.pageCount, static_cast<int>(c.pageBodies.size()) + 1) << c.name;
    for (std::size_t i = 0; i < c.pageBodies.size(); ++i)
      EXPECT_EQ(b.pages[i], kHead + c.pageBodies[i] + (i == 0 ? kNextOnly : kBackAndNext) + "<br>")
          << c.name << " page " << i;
    EXPECT_EQ(b.pages.back(), kHead + kOutputPage + kBackOnly) << c.name;
  }
}

// Checks page_text::fieldBlock for each flag combination against one image table entry. The
// program folder "/prog/" is not prefixed to the image src.
TEST_F(PageBuilderTest, FieldBlocksForEveryFlag) {
  // One image only, so any index other than 0 falls outside the table.
  const std::vector<StoredFile> images = {{"pic.png", 0, 0, 0}};
  const std::string img = "<img src=\"pic.png\">";
  const std::string link = "<a href=\"http://l.example/\" target=\"_blank\">";
  const std::string textarea =
      "<textarea id=\"tag_f\"" + kEvents + "rows=3 cols=50></textarea></p>";
  struct Case {
    std::uint32_t flags;
    std::uint32_t imageIndex;
    std::uint32_t extraBreaks;
    std::string expected;
  };
  // The image goes below the input, or above the prompt with kImageAbove, and kImageLinked wraps
  // it in the field's link. None of this applies without kHasImage or with an index outside the
  // table.
  const std::vector<Case> cases = {
      {0, 0, 0, "<p>Q<br>" + input("f")},
      {F::kOptional, 0, 0, "<p>Q<br>" + input("f")},
      {F::kMultiLine, 0, 0, "<p>Q<br>" + textarea},
      {F::kCentred, 0, 0, "<center><p>Q<br>" + input("f") + "</center>"},
      {F::kHasImage, 0, 0, "<p>Q<br>" + input("f") + "<br>" + img + "\r\n"},
      {F::kHasImage | F::kImageAbove, 0, 0, img + "<br>\r\n<p>Q<br>" + input("f")},
      {F::kHasImage | F::kImageLinked, 0, 0,
       "<p>Q<br>" + input("f") + link + "<br>" + img + "\r\n</a>"},
      {F::kHasImage | F::kImageAbove | F::kImageLinked, 0, 0,
       link + img + "<br>\r\n</a><p>Q<br>" + input("f")},
      {F::kImageAbove | F::kImageLinked, 0, 0, "<p>Q<br>" + input("f")},  // no image flag
      {F::kNoInput, 0, 0, "<p>Q"},
      {F::kNoInput | F::kMultiLine, 0, 2, "<p>Q<br><br>"},
      {F::kNoBreak, 0, 0, "<p>Q" + input("f")},
      {F::kNoBreak | F::kMultiLine | F::kCentred, 0, 1,
       "<center><p>Q" + textarea + "</center><br>"},
      {F::kHasImage, 5, 0, "<p>Q<br>" + input("f")},  // index past the table: no image
      {0, 0, 3, "<p>Q<br>" + input("f") + "<br><br><br>"},
  };
  for (const auto& c : cases) {
    // The link slot carries the URL the image link points to, and the breaks slot carries the
    // count of <br> tags appended.
    FieldRecord field{"f", "Q", "http://l.example/", c.extraBreaks, c.flags, c.imageIndex};
    EXPECT_EQ(page_text::fieldBlock(field, images, "/prog/"), c.expected) << "flags " << c.flags;
  }
  // An extra-break count of 0xFFFFFFFF is capped at kMaxExtraBreaks. With kNoInput the block is
  // "<p>Q" plus 4 characters for each <br>.
  FieldRecord hostile{"f", "Q", "", 0xFFFFFFFFu, F::kNoInput, 0};
  EXPECT_EQ(page_text::fieldBlock(hostile, images, "/p/").size(),
            std::string("<p>Q").size() + 4 * page_text::kMaxExtraBreaks);
}

TEST_F(PageBuilderTest, PromptLinksGetTheProgramFolder) {
  struct Case {
    const char* prompt;
    const char* expected;
  };
  const Case cases[] = {
      {"<a href=\"tips.html\">", "<a href=\"/prog/tips.html\">"},
      {"<a href=tips.html>", "<a href=/prog/tips.html>"},
      {"<a href=   \"x.html\">", "<a href=   \"/prog/x.html\">"},
      {"<a href=\"http://x.example/\">", "<a href=\"http://x.example/\">"},
      {"<a href=\"HTTP://x.example/\">", "<a href=\"HTTP://x.example/\">"},
      {"<a href=\"https://x.example/\">", "<a href=\"/prog/https://x.example/\">"},
      {"<a HREF=\"x.html\">", "<a HREF=\"x.html\">"},
      {"a href=\"1\" and href=\"2\"", "a href=\"/prog/1\" and href=\"/prog/2\""},
      {"ends in href=", "ends in href=/prog/"},
      {"ends in href=   ", "ends in href=   /prog/"},
      {"ends in href=\"", "ends in href=\"/prog/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(page_text::absolutePromptLinks(c.prompt, "/prog/"), c.expected) << c.prompt;
}

// Checks the header and footer, link substitution, brandable markers, colours and captions in one
// build of two step pages plus the output page.
TEST_F(PageBuilderTest, HeaderFooterLinksBrandingColoursAndCaptions) {
  // Each __brandable marker is replaced by the link of the same name after the prefix. A name with
  // no link gives nothing.
  auto p =
      wizard("[#__brandablepromo#][#a#][#__brandablemissing#][#screenbreak#][#__brandablepromo#]");
  p.settings.headerEnabled = true;
  p.settings.headerHtml = "<h1>{#site#} {#b#}</h1>";
  p.settings.footerEnabled = true;
  p.settings.footerHtml = "<p>{#site#}</p>";
  p.settings.textColor = "112233";
  p.settings.backgroundColor = "445566";
  p.settings.nextCaption = "Go";
  p.settings.backCaption = "Return";
  p.settings.outputPageHtml = "<p>Done</p>";
  // Ascending order: "b" first inserts a "{#site#}", which "site" then fills.
  p.links = {{"site", "S"}, {"promo", "<i>P</i>"}, {"b", "{#site#}"}, {"site", "second"}};
  // As expected below, the first of the two site entries is the one applied, so "S" shows and
  // "second" never does.
  Built b = build(p);
  ASSERT_EQ(b.pageCount, 3);
  std::string head = kHead;
  // kHead holds each default colour twice. Each find hits the first remaining occurrence, so two
  // replacements cover both.
  head.replace(head.find("#000000"), 7, "#112233");
  head.replace(head.find("#000000"), 7, "#112233");
  head.replace(head.find("#B6C7E5"), 7, "#445566");
  head.replace(head.find("#B6C7E5"), 7, "#445566");
  const std::string next =
      "<br><center><input type=\"button\" class=\"button_\" id=\"button_next\" value=\"Go\">"
      "</center></body><br></html>";
  const std::string backNext =
      "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"Return\"> "
      "<input type=\"button\" class=\"button_\" id=\"button_next\" value=\"Go\"></center><br>"
      "</body></html>";
  const std::string backOnly =
      "<br><center><input type=\"button\" class=\"button_\" id=\"button_prev\" value=\"Return\">"
      "</center><br></body></html>";
  // The header comes before the body and the footer after it on every step page.
  EXPECT_EQ(b.pages[0], head + "<h1>S S</h1><i>P</i><p>Question A<br>" + input("a") + "<p>S</p>" +
                            next + "<br>");
  EXPECT_EQ(b.pages[1], head + "<h1>S S</h1><i>P</i><p>S</p>" + backNext + "<br>");
  // The output page carries neither the header nor the footer, only the custom output text and its
  // bar.
  EXPECT_EQ(b.pages[2], head + "<p>Done</p>" + backOnly);
}

// An empty recipe makes the output page page 0. The buttons come between the output text and the
// bar.
TEST_F(PageBuilderTest, OutputButtonsInPageOrder) {
  auto p = wizard("");
  // All nine bits set. Slot 0's caption is overridden to show that captions come from settings.
  p.settings.outputButtons = 0x1FF;
  p.settings.buttonCaptions[0] = "Keep it";
  Built b = build(p);
  auto btn = [](const std::string& caption, const std::string& id) {
    return "<input type=button class=\"button_output\" value=\"" + caption + "\" id=\"" + id +
           "\">";
  };
  const std::string gap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  // Page order differs from slot order: the HTML pair, then the text pair, clipboard, mail and
  // print. Only the two HTML buttons get a Preview beside them, separated by six non-breaking
  // spaces.
  const std::string expected =
      btn("Keep it", "output_html") + gap + btn("Preview", "preview_html") + "<br><br>" +
      btn("Save as multipage HTML", "output_htmlm") + gap + btn("Preview", "preview_htmlm") +
      "<br><br>" + btn("Save as text", "output_text") + "<br><br>" +
      btn("Save as multipage text", "output_textm") + "<br><br>" +
      btn("Copy to clipboard", "output_clipboard") + "<br><br>" +
      btn("Send by email", "output_mail") + "<br><br>" +
      btn("Send by email multipage", "ouptut_mailm") + "<br><br>" + btn("Print", "output_print") +
      "<br><br>" + btn("Print multipage", "output_printm") + "<br><br>";
  EXPECT_EQ(b.pages[0], kHead + kOutputPage + expected + kBackOnly);

  // With only two bits set, only those buttons appear, still in page order, each followed by two
  // <br> tags.
  p.settings.outputButtons = outputButtonBit("text") | outputButtonBit("print");
  Built some = build(p);
  EXPECT_EQ(some.pages[0], kHead + kOutputPage + btn("Save as text", "output_text") + "<br><br>" +
                               btn("Print", "output_print") + "<br><br>" + kBackOnly);
}

// A second record named "a" is ignored both in the page and in the answers. Image names are
// written only inside the interface folder.
TEST_F(PageBuilderTest, FirstRecordOfANameWinsAndImagesStayInTheFolder) {
  auto p = wizard("[#a#]");
  p.fields.push_back({"a", "Second A", "", 0, F::kOptional, 0});
  p.fields[0].flags = F::kHasImage;
  // The backslash in sub\\deep.png becomes a subfolder. The ../ and absolute names must not be
  // written outside the folder.
  p.images = {packwriter::namedText("pic.png", "PIC"), packwriter::namedText("sub\\deep.png", "D"),
              packwriter::namedText("../escape.png", "X"), packwriter::namedText("/abs.png", "Y")};
  p.style = "body{}";
  Built b = build(p);
  EXPECT_EQ(b.answers["a"].optional, 0);
  EXPECT_NE(b.pages[0].find("Question A"), std::string::npos);
  EXPECT_EQ(b.pages[0].find("Second A"), std::string::npos);
  const auto ui = temp_ / "vlt_interface";
  EXPECT_EQ(testing_support::readText(ui / "pic.png"), "PIC");
  EXPECT_EQ(testing_support::readText(ui / "sub" / "deep.png"), "D");
  EXPECT_EQ(testing_support::readText(ui / "vlt_stylesheet.css"), "body{}");
  EXPECT_FALSE(std::filesystem::exists(temp_ / "escape.png"));
  EXPECT_FALSE(std::filesystem::exists("/abs.png"));
}

// A page that cannot be written is lost alone: the others keep their numbers
// and their whole text, so the links between them still lead to the right
// pages. The full device stands in for a disk that fills up midway.
TEST_F(PageBuilderTest, APageOnAFullDeviceIsLostAloneAndTheOthersKeepTheirNumbers) {
  // Later builds in this test reuse one fixed folder, not the fixture's per-build temp folders.
  auto p = wizard("x[#a#]y[#screenbreak#][#b#]");
  p.style = "body{}";
  p.images = {packwriter::namedText("pic.png", "PIC")};
  testing_support::packProgram(dir_ / "prog" / "wizard.bin", p);
  PackageImage image;
  ASSERT_TRUE(loadPackage(dir_ / "prog" / "wizard.bin", image));
  auto sources = readPageSources(dir_ / "prog" / "wizard.bin", image.header, false);
  ASSERT_TRUE(sources);
  const PageFolder folder = pageFolderFor(dir_ / "prog" / "wizard.bin", dir_ / "temp");
  // A page name taken by a folder with something in it cannot be written; a
  // page is created anew, so the name is cleared first when it can be.
  std::filesystem::create_directories(stepPagePath(folder, 1) / "kept");
  // With a full device at the stylesheet name, writes there fail, which shows that a failed write
  // does not stop the build.
  if (!testing_support::makeFullDevice(folder.interfaceFolder / "vlt_stylesheet.css"))
    GTEST_SKIP() << "device nodes cannot be made here";

  AnswerMap answers;
  // The count stays 3 even though page 1 and the stylesheet could not be written.
  EXPECT_EQ(buildFieldPages(folder, *sources, image.settings, answers), 3);
  EXPECT_EQ(testing_support::readText(stepPagePath(folder, 0)),
            kHead + "<p>Question A<br>" + input("a") + kNextOnly + "<br>");
  // Page 1's name still holds the directory, and pages 0 and 2 are complete.
  EXPECT_TRUE(std::filesystem::is_directory(stepPagePath(folder, 1)));
  EXPECT_EQ(testing_support::readText(stepPagePath(folder, 2)), kHead + kOutputPage + kBackOnly);
  EXPECT_TRUE(testing_support::isFullDevice(folder.interfaceFolder / "vlt_stylesheet.css"));
  EXPECT_EQ(testing_support::readText(folder.interfaceFolder / "pic.png"), "PIC");
  EXPECT_EQ(answers.size(), 3u);

  // The simple pages the same way.
  p.settings.simpleMode = true;
  // Three screens in simple mode, built into the same folder with the directory still at page 1.
  p.recipeFiles[0] = packwriter::namedText("r", "A[#screenbreak#]B[#screenbreak#]C");
  testing_support::packProgram(dir_ / "prog" / "wizard.bin", p);
  ASSERT_TRUE(loadPackage(dir_ / "prog" / "wizard.bin", image));
  sources = readPageSources(dir_ / "prog" / "wizard.bin", image.header, true);
  ASSERT_TRUE(sources);
  // Pages 0 and 2 are removed first so the checks below read pages written by this build.
  std::filesystem::remove(stepPagePath(folder, 0));
  std::filesystem::remove(stepPagePath(folder, 2));
  EXPECT_EQ(buildSimplePages(folder, sources->recipeText, image.settings), 3);
  // Simple pages end with the bar directly and have no extra <br> after it.
  EXPECT_TRUE(testing_support::readText(stepPagePath(folder, 0)).ends_with("</head>A" + kNextOnly));
  EXPECT_TRUE(std::filesystem::is_directory(stepPagePath(folder, 1)));
  EXPECT_TRUE(testing_support::readText(stepPagePath(folder, 2)).ends_with("</head>C" + kBackOnly));
}

// Simple mode uses a shorter head of only the two button styles, puts the recipe text in as it is,
// and cuts pages only at screen breaks.
TEST_F(PageBuilderTest, SimpleModeCutsTheRecipeIntoScreens) {
  const std::string simpleHead =
      "<head><style>\r\n.button_ {font-size: 13px; font-family: arial, Trebuchet MS, verdana, "
      "helvetica, san-serif; padding: 4px; line-height: 15px; color: #000000; text-align: center; "
      "background: #B6C7E5; padding: 4px; }\r\n\t.button_output {font-size: 12px; font-family: "
      "arial, Trebuchet MS, verdana, helvetica, san-serif; padding: 3px; line-height: 12px; color: "
      "#000000; text-align: center; background: #B6C7E5; padding: 3px; "
      "}\r\n\t</style>\r\n\t</head>";
  // The link and page-break markers give nothing in the page text.
  auto p = wizard("<b>one</b>[#link1#][#pagebreak#]");
  p.settings.simpleMode = true;
  Built single = build(p);
  ASSERT_EQ(single.pageCount, 1);
  // A single page gets no buttons, only two <br> tags before the closing tags.
  EXPECT_EQ(single.pages[0], simpleHead + "<b>one</b><br><br></body></html>");
  // Simple mode fills in no answers.
  EXPECT_TRUE(single.answers.empty());

  // Three screens get the same three bars as field pages.
  p.recipeFiles[0] = packwriter::namedText("r", "A[#screenbreak#]B[#screenbreak#]C");
  Built three = build(p);
  ASSERT_EQ(three.pageCount, 3);
  EXPECT_EQ(three.pages[0], simpleHead + "A" + kNextOnly);
  EXPECT_EQ(three.pages[1], simpleHead + "B" + kBackAndNext);
  EXPECT_EQ(three.pages[2], simpleHead + "C" + kBackOnly);
  // No stylesheet file is written in simple mode.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "vlt_interface" / "vlt_stylesheet.css"));
}

}  // namespace
