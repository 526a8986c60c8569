// The ebook checks of tarnwick-merge: what would reach the reader broken.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/tarnwick-merge/ebook_checks.h"
#include "tools/tarnwick-merge/flat_names.h"
#include "tools/tarnwick-merge/merge_manifest.h"

namespace {

using packtool::Diagnostic;
using packwriter::TarnwickFile;

// Builds an in-memory file with only a name and bytes; its source stays unset, so findings about
// it are reported against the manifest with no line, as every expected string starting with
// kManifest shows.
TarnwickFile file(std::string name, std::string_view text) {
  TarnwickFile f;
  f.name = std::move(name);
  f.bytes.assign(text.begin(), text.end());
  return f;
}

// Runs the ebook checks over a package of just these files and prints each finding with
// formatDiagnostic (not strict), so a case compares whole lines in the order reported. The third
// option, empty here, is the output path (the last test sets it to a page); the fourth is the
// address form links are matched against in the form-link case.
std::vector<std::string> findings(const std::vector<TarnwickFile>& files) {
  packwriter::TarnwickPackage p;
  p.files = files;
  packtool::Diagnostics d;
  mergetool::checkEbook(p, {"book/manifest.json", "", "", "http://forms.example/"}, d);
  std::vector<std::string> out;
  for (const Diagnostic& each : d.all())
    out.push_back(packtool::formatDiagnostic(each));
  return out;
}

// Every finding about an in-memory file starts with this, since it is reported against the
// manifest with no line.
constexpr char kManifest[] = "book/manifest.json: ";

TEST(EbookChecks, EachMistakeIsNamed) {
  // Expected both for an ebook with no files and for one whose files include no .html or .htm
  // page.
  const std::string noPage = std::string(kManifest) +
                             "error: the ebook holds no page (.html or .htm): the reader would see "
                             "\"No HTML file in ebook\"";
  // index.html plus f1.png to f100.png makes 101 files, one over the limit of 100; the page is
  // there so only the count is reported, not the missing page as well.
  std::vector<TarnwickFile> many{file("index.html", "")};
  for (int i = 1; i < 101; ++i)
    many.push_back(file("f" + std::to_string(i) + ".png", ""));
  struct Case {
    const char* what;
    std::vector<TarnwickFile> files;
    std::vector<std::string> expected;
  };
  // The first case mixes what must not be reported: fragments and queries after a name, web and
  // mailto links, in-page anchors, a placeholder link, a percent-escaped name (photo%20one.png for
  // "photo one.png"), and file names that appear only in text, comments or scripts. The start-page
  // case shows index.html wins over cover.html even when it comes second, leaving cover.html
  // unreached.
  const std::vector<Case> cases{
      {"a clean book, with what is not a reference to its files",
       {file("index.html",
             "<a href=\"ch1.html#top\">1</a> <a href=\"http://web.example/x.html\">web</a> "
             "<a href=\"mailto:a@b.example\">mail</a> <a href=\"#top\">top</a> "
             "<a href=\"TMC_REPLACE_BRLINK\">brand</a> <img src='photo%20one.png'>\n"
             "<p>Write src=\"gone.png\" or url(gone.png) in text.</p><!-- <a href=gone.html> -->"
             "<script>var s = 'x.html'; loadurl(\"gone.png\");</script>"),
        file("ch1.html", "<a HREF=index.html?x=1>home</a><img src=\"bg.png\">"),
        file("photo one.png", "PNG"), file("bg.png", "PNG")},
       {}},
      {"a reference in another case",
       {file("index.html", "<img src='Photo.PNG'>"), file("photo.png", "PNG")},
       {std::string(kManifest) + "warning: \"Photo.PNG\" in index.html differs in case from the "
                                 "stored \"photo.png\": only Windows finds it"}},
      {"frames are links to their pages",
       {file("index.html", "<frameset><frame src=\"toc.html\"><frame src=\"ch1.html\"></frameset>"),
        file("toc.html", "<a href=\"ch1.html\" target=\"main\">1</a>"), file("ch1.html", "")},
       {}},
      {"no files", {}, {noPage}},
      {"no page", {file("photo.png", "PNG")}, {noPage}},
      {"too many files",
       many,
       {std::string(kManifest) + "error: the ebook names 101 files; the viewer holds at most 100"}},
      {"a folder in a stored name",
       {file("index.html", "<img src=\"photo.png\">"), file("img/photo.png", "PNG")},
       {std::string(kManifest) +
            "error: the stored name \"img/photo.png\" is not a plain file name: the viewer "
            "extracts every file under its own name, with no folders, and would pass it over",
        std::string(kManifest) + "warning: \"photo.png\" in index.html is not in the ebook (its "
                                 "files are stored flat, under their own names)"}},
      {"two files under one name",
       {file("index.html", ""), file("index.html", "")},
       {std::string(kManifest) + "error: two files are stored as \"index.html\""}},
      {"names differing in case",
       {file("index.html", "<a href=\"a.html\">a</a>"), file("a.html", ""), file("A.html", "")},
       {std::string(kManifest) +
        "error: \"A.html\" and \"a.html\" differ only in case: on Windows they are one file"}},
      {"a link to a page not in the book, and a page nothing reaches",
       {file("index.html", "<p><a href=\"missing.html\">gone</a></p>"), file("orphan.html", "")},
       {std::string(kManifest) + "warning: \"missing.html\" in index.html is not in the ebook "
                                 "(its files are stored flat, under their own names)",
        std::string(kManifest) +
            "warning: no page leads to orphan.html from the start page index.html"}},
      {"form links name forms of the ebook",
       {file("index.html",
             "<a href=\"http://forms.example/?f=order.xls&l=1\">order</a>\n"
             "<a href='http://forms.example/?f=sheet%20one.xls'>sheet</a>\n"
             "<a href=\"http://forms.example/?l=1\">none</a>\n"
             "<a href=\"http://forms.example/?f=Order.xls\">other case</a>"),
        file("order.xls", "XLS")},
       {std::string(kManifest) + "warning: the form link in index.html names \"sheet one.xls\", "
                                 "which is not in the ebook: the reader would see \"No form "
                                 "selected\"",
        std::string(kManifest) + "warning: the form link in index.html names no form, which is "
                                 "not in the ebook: the reader would see \"No form selected\"",
        std::string(kManifest) + "warning: the form link in index.html names \"Order.xls\", "
                                 "which is not in the ebook: the reader would see \"No form "
                                 "selected\""}},
      {"the start page is the last index page, else the first page",
       {file("cover.html", ""), file("index.html", "")},
       {std::string(kManifest) +
        "warning: no page leads to cover.html from the start page index.html"}},
  };
  // The streamed text names the failing case, as one EXPECT covers them all.
  for (const Case& c : cases)
    EXPECT_EQ(findings(c.files), c.expected) << c.what;
}

TEST(EbookChecks, APageFromAFileIsNamedWithItsLine) {
  testing_support::TempDir dir;
  testing_support::writeText(dir / "index.html", "<html>\n<body>\n<img\n src=\"logo.gif\">\n");
  // Its bytes stay empty, so the reference the expected warning names can only come from the text
  // written to source.
  TarnwickFile page;
  page.name = "index.html";
  page.source = dir / "index.html";
  EXPECT_EQ(findings({page}),
            (std::vector<std::string>{
                (dir / "index.html").string() +
                ":4: warning: \"logo.gif\" in index.html is not in the ebook (its files are "
                "stored flat, under their own names)"}));
}

// A manual as HTML tools write it, with folders for chapters, images and
// style: merged flat, its pages still find every file.
TEST(FlatNames, AManualWithFoldersKeepsItsReferences) {
  testing_support::TempDir dir;
  const auto book = dir / "manual";
  // Kept as a string to compare the author's file against after flattening; its last two lines
  // hold what must not change: a web address, a missing image and paths that are only text.
  const std::string index =
      "<link rel=\"stylesheet\" href=\"css/site.css\">\n<img src=\"images/photo.png\">\n"
      "<a href=\"chapters/one.html#top\">One</a>\n"
      "<div style=\"background: url('images/bg.png')\"></div>\n"
      "<a href=\"http://web.example/images/photo.png\">web</a> <img src=\"images/gone.png\">\n"
      "<p>Write src=\"images/photo.png\" or url(images/bg.png) in your page.</p>\n";
  testing_support::writeText(book / "index.html", index);
  // The page climbs out of its folder with ../, and its last image uses backslashes and a percent
  // escape; the expected rewrite bg.png shows both are resolved to a stored file.
  testing_support::writeText(book / "chapters" / "one.html",
                             "<img src=\"../images/photo.png\"><a href=\"../index.html\">home</a>"
                             "<img src=\"..\\images\\b%67.png\">");
  testing_support::writeText(book / "images" / "photo.png", "PNG");
  testing_support::writeText(book / "images" / "bg.png", "PNG");
  testing_support::writeText(book / "css" / "site.css", "body {}");
  // The order of files here is the order of p.files, which the checks below index by: 0 is
  // index.html, 1 is chapters/one.html.
  testing_support::writeText(book / "manifest.json",
                             R"({"title": "Manual", "files": ["index.html", "chapters/one.html",
                                 "images/photo.png", "images/bg.png", "css/site.css"]})");
  auto read = mergetool::readEbookManifest(book / "manifest.json");
  ASSERT_TRUE(read) << read.failure().detail;
  packwriter::TarnwickPackage& p = *read;
  // Seven references are rewritten: four in index.html (site.css, photo.png, one.html, bg.png) and
  // three in one.html (photo.png, index.html, bg.png); gone.png, the web address and the plain
  // text are left, as the expected page below shows.
  EXPECT_EQ(mergetool::flattenFolderReferences(p, book), 7u);
  // The fragment #top survives the rewrite; only the folder part of the name goes.
  EXPECT_EQ(std::string(p.files[0].bytes.begin(), p.files[0].bytes.end()),
            "<link rel=\"stylesheet\" href=\"site.css\">\n<img src=\"photo.png\">\n"
            "<a href=\"one.html#top\">One</a>\n"
            "<div style=\"background: url('bg.png')\"></div>\n"
            "<a href=\"http://web.example/images/photo.png\">web</a> <img "
            "src=\"images/gone.png\">\n"
            "<p>Write src=\"images/photo.png\" or url(images/bg.png) in your page.</p>\n");
  EXPECT_EQ(std::string(p.files[1].bytes.begin(), p.files[1].bytes.end()),
            "<img src=\"photo.png\"><a href=\"index.html\">home</a><img src=\"bg.png\">");
  // The author's own files stay as they were.
  EXPECT_EQ(testing_support::readText(book / "index.html"), index);
  // What is left to say names the author's file and line.
  packtool::Diagnostics d;
  mergetool::checkEbook(p, {book / "manifest.json", "", ""}, d);
  ASSERT_EQ(d.all().size(), 1u);
  EXPECT_EQ(packtool::formatDiagnostic(d.all()[0]),
            (book / "index.html").string() +
                ":5: warning: \"images/gone.png\" in index.html is not in the ebook (its files "
                "are stored flat, under their own names)");
  // A rewritten page is still the author's: it is no place for the output.
  packtool::Diagnostics output;
  // The output is set to the author's index.html; though the package holds a rewritten copy of it,
  // the first finding must be an error.
  mergetool::checkEbook(p, {book / "manifest.json", "", book / "index.html"}, output);
  ASSERT_FALSE(output.all().empty());
  EXPECT_EQ(output.all()[0].level, packtool::Diagnostic::Level::Error);
}

}  // namespace
