/*
 * Tests how the viewer decides what to do with an address that a page navigates to.
 * dispatchNavigation takes the address, the forms base and the extracted file table, and returns a
 * NavigationAction variant. The variant says to save a form, to report that no form was selected,
 * to start a program, to open a PDF, or to let the browser navigate. A local wrapper fixes the
 * table to kFiles, which tableOf builds. Also covered are query parameter lookup and the suggested
 * name for a saved form.
 */
#include <gtest/gtest.h>

#include "tarnwick/package/viewer_records.h"
#include "tarnwick/viewer/launch_dispatch.h"

namespace {

using namespace tarnwick;
constexpr char kBase[] = "http://forms.vellumkeep.example/";

// The files of an ebook, as extraction sees them.
FileTable tableOf(std::initializer_list<std::string> names) {
  // merged is set so the entries count as extracted files. Offsets and sizes stay zero because
  // these tests need only the names.
  FileTable t;
  t.merged = true;
  for (const std::string& n : names)
    t.entries.push_back({0, 0, n, true});
  t.fileCount = static_cast<std::int32_t>(t.entries.size());
  return t;
}

const FileTable kFiles =
    tableOf({"Plan.xls", "a", "a.xls", "index.html", "../up.xls", "Plan-\xE9t\xE9.xls"});

NavigationAction dispatchNavigation(const std::string& address, const char* base) {
  return tarnwick::dispatchNavigation(address, base, kFiles);
}

// The cases show that "name=" is found anywhere after the last '?', so "xf=" also matches "f". A
// missing parameter gives an empty string. An address without '?' is searched whole.
TEST(UrlParameter, IsAPlainSubstringSearchInTheLastQuery) {
  struct Case {
    const char* address;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"http://h/?f=a.xls&l=1", "f", "a.xls"},
      {"http://h/?f=a.xls&l=1", "l", "1"},
      {"http://h/?xf=b.xls", "f", "b.xls"},
      {"http://h/?f=", "f", ""},
      {"http://h/?g=1", "f", ""},
      {"http://h/?a=1?f=z", "f", "z"},
      {"f=whole", "f", "whole"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetUrlParameter(c.address, c.name), c.value) << c.address;
}

TEST(Dispatch, SendsFormsProgramsAndPdfsToTheSystem) {
  // Comparing variant indexes checks only which action was chosen, not its fields.
  auto kind = [](const NavigationAction& a) { return a.index(); };
  const NavigationAction save =
      dispatchNavigation("http://forms.vellumkeep.example/?f=Plan.xls&l=1", kBase);
  ASSERT_TRUE(std::holds_alternative<SaveFormAction>(save));
  EXPECT_EQ(std::get<SaveFormAction>(save).formName, "Plan.xls");
  EXPECT_TRUE(std::get<SaveFormAction>(save).openAfterSaving);
  // l=1 asks for the form to be opened after saving. l=2 or no l at all does not.
  EXPECT_FALSE(std::get<SaveFormAction>(dispatchNavigation(std::string(kBase) + "?f=a&l=2", kBase))
                   .openAfterSaving);
  EXPECT_FALSE(std::get<SaveFormAction>(dispatchNavigation(std::string(kBase) + "?f=a", kBase))
                   .openAfterSaving);

  struct Case {
    std::string address;
    std::size_t expected;
  };
  // Only an address that starts with the base exactly, host case included, is a form request. A
  // path ending in .exe starts a program in any case and scheme, but not when ".exe" sits
  // mid-path. A file: path ending in .PDF opens as a PDF.
  const Case cases[] = {
      {std::string(kBase) + "?l=1", kind(NoFormSelected{})},
      {std::string(kBase) + "?f=&l=1", kind(NoFormSelected{})},
      {std::string(kBase) + "?xf=a.xls", kind(SaveFormAction{})},
      {"http://FORMS.vellumkeep.example/?f=a.xls", kind(LetBrowserNavigate{})},
      {"file:///tmp/p/setup.exe", kind(StartProgram{})},
      {"file:///tmp/p/SETUP.EXE", kind(StartProgram{})},
      {"http://site.example/tool.exe", kind(StartProgram{})},
      {"file:///tmp/p/Guide.PDF", kind(OpenPdf{})},
      {"http://site.example/guide.pdf?page=2", kind(LetBrowserNavigate{})},
      {"file:///tmp/p/index.html", kind(LetBrowserNavigate{})},
      {"file:///tmp/p.exe/readme", kind(LetBrowserNavigate{})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dispatchNavigation(c.address, kBase).index(), c.expected) << c.address;
}

TEST(Dispatch, SavesOnlyFilesTheEbookExtracted) {
  // A form name must be a plain name that matches a table entry exactly. "../up.xls" is listed but
  // refused because extraction never writes such a name, and "plan.xls" fails only on case.
  const char* refused[] = {
      "../../../../etc/hostname",
      "/etc/hostname",
      "..",
      ".",
      "sub/a.xls",
      "..\\a.xls",
      "../up.xls",  // listed, but never written
      "missing.xls",
      "plan.xls",
  };
  for (const char* f : refused)
    EXPECT_TRUE(std::holds_alternative<NoFormSelected>(
        dispatchNavigation(std::string(kBase) + "?f=" + f + "&l=1", kBase)))
        << f;
  // The browser reports names escaped, byte for byte; an escaped path is
  // still a path.
  const NavigationAction latin1 =
      dispatchNavigation(std::string(kBase) + "?f=Plan-%E9t%e9.xls&l=1", kBase);
  ASSERT_TRUE(std::holds_alternative<SaveFormAction>(latin1));
  EXPECT_EQ(std::get<SaveFormAction>(latin1).formName, "Plan-\xE9t\xE9.xls");
  // A traversal written with escapes is refused once it is unescaped.
  EXPECT_TRUE(std::holds_alternative<NoFormSelected>(
      dispatchNavigation(std::string(kBase) + "?f=..%2F..%2Fetc%2Fhostname", kBase)));
  // An unmerged stub has no files at all.
  EXPECT_TRUE(std::holds_alternative<NoFormSelected>(
      tarnwick::dispatchNavigation(std::string(kBase) + "?f=a", kBase, FileTable{})));
}

// The name comes from the last path component, lowercased.
TEST(Dispatch, SuggestsTheFormsNameInLowerCase) {
  EXPECT_EQ(suggestedFormName("/tmp/plumcrest__1/Planting-Plan.XLS"), "planting-plan.xls");
  EXPECT_EQ(suggestedFormName("Plan.xls"), "plan.xls");
}

}  // namespace
