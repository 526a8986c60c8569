/*
 * Tests the manifest reader, the program inspector and the whole packing command as authors run
 * it. The first tests read a full manifest, pack it with the fixture helper and look for expected
 * lines in the inspector's text, then feed malformed manifests and match each failure detail. The
 * PackChecks fixture puts a stub and two images in a temp folder. It writes manifests through
 * wizard() and runs the command through pack() with standard output and error captured. The tests
 * after it check warnings against errors, strict and check-only modes, outputs that name an input,
 * and a trial run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/common/command_line.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/pack_command.h"
#include "tools/quillstep-pack/program_report.h"

namespace {

using testing_support::TempDir;
namespace L = quillstep::layout;

TEST(PackManifest, ReadsValuesAndNamedFiles) {
  TempDir dir;
  testing_support::writeText(dir / "recipe.html", "<p>[#who#]</p>");
  testing_support::writeText(dir / "files" / "logo.png", "LOGO");
  testing_support::writeText(dir / "header.html", "<h1>{#site#}</h1>");
  // In the raw string "images\\logo.png" is JSON, so the companion's stored name holds a single
  // backslash.
  testing_support::writeText(dir / "manifest.json", R"({
    "settings": {"title": "T", "outputButtons": ["html", "mailMultipage"],
                 "buttonCaptions": {"text": "Plain"}, "headerEnabled": true,
                 "headerHtmlFile": "header.html", "windowWidth": 800, "windowHeight": 600.0},
    "recipe": {"file": "recipe.html"},
    "companions": [{"name": "images\\logo.png", "file": "files/logo.png"}],
    "images": [{"name": "top.png", "file": "files/logo.png"}],
    "fields": [{"name": "who", "prompt": "Who?", "flags": ["optional", "multiLine"],
                "image": "top.png"}],
    "links": [{"name": "site", "url": "http://s.example/"}],
    "trailer": {"customTextEnabled": true, "customText": "hi"}
  })");
  auto read = packtool::readManifest(dir / "manifest.json");
  ASSERT_TRUE(read) << read.failure().detail;
  const packwriter::QuillstepPackage& p = *read;
  // Output buttons named in the list are OR-ed together as bits. The inspector shows this pair as
  // 0x101.
  EXPECT_EQ(p.settings.outputButtons,
            quillstep::outputButtonBit("html") | quillstep::outputButtonBit("mailMultipage"));
  // A caption keyed by the name "text" lands at index 2. The inspector calls that button off
  // because "text" is not among the output buttons.
  EXPECT_EQ(p.settings.buttonCaptions[2], "Plain");
  EXPECT_EQ(p.settings.headerHtml, "<h1>{#site#}</h1>");
  EXPECT_EQ(p.settings.windowWidth, 800);
  EXPECT_EQ(p.settings.windowHeight, 600);  // a whole number may be written as 600.0
  // The recipe comes first and the companion second, which is why the inspector prints fileCount
  // 2.
  ASSERT_EQ(p.recipeFiles.size(), 2u);
  EXPECT_EQ(std::string(p.recipeFiles[0].bytes.begin(), p.recipeFiles[0].bytes.end()),
            "<p>[#who#]</p>");
  EXPECT_EQ(p.recipeFiles[1].name, "images\\logo.png");
  ASSERT_EQ(p.fields.size(), 1u);
  // kHasImage is not in the manifest's flags list. It is added because the field names an image,
  // and imageIndex 0 is that image's place in "images".
  EXPECT_EQ(p.fields[0].flags, L::field::kOptional | L::field::kMultiLine | L::field::kHasImage);
  EXPECT_EQ(p.fields[0].imageIndex, 0u);

  testing_support::packProgram(dir / "prog", p);
  std::ostringstream out;
  ASSERT_TRUE(packtool::inspectProgram(dir / "prog", out));
  const std::string text = out.str();
  // Each expected piece is matched as a substring. The inspector doubles a backslash, which the
  // C++ literal writes as four.
  for (const char* expected :
       {"header at 4096", "title \"T\"", "outputButtons 0x101", "button 2 off \"Plain\"",
        "recipe: fileCount 2", "\"images\\\\logo.png\" 4 bytes", "fields: 1",
        "[0] \"who\" flags 0xb", "images: 1", "links: 1", "\"site\" = \"http://s.example/\"",
        "customText \"hi\""})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(PackManifest, ReportsMistakes) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each expected error is a substring of the failure detail. The numeric cases check that
  // out-of-range or fractional values are refused instead of cut to fit.
  const Case cases[] = {
      {R"({"recipe": {"text": "x"}, "setings": {}})", "unknown key \"setings\""},
      {R"({"recipe": {"text": "x"}, "settings": {"outputButtons": ["pdf"]}})",
       "unknown output button \"pdf\""},
      {R"({"recipe": {"text": "x"}, "fields": [{"name": "a", "flags": ["bold"]}]})",
       "unknown field flag \"bold\""},
      {R"({"recipe": {"file": "missing.html"}})", "cannot read"},
      {R"({"settings": {}})", "recipe"},
      {R"({"recipe": {"text": "x"}, "fields": [{"name": "a", "image": "nope.png"}]})",
       "unknown image \"nope.png\""},
      {"{ not json", "parse"},
      // A value of the wrong type names its key.
      {R"({"recipe": {"text": "x"}, "settings": {"title": 5}})", "(/title) type must be string"},
      // Numbers are whole and fit their field; none is cut to fit.
      {R"({"recipe": {"text": "x"}, "settings": {"windowWidth": 1e308}})",
       "settings.windowWidth must be a whole number from -2147483648 to 2147483647"},
      {R"({"recipe": {"text": "x"}, "settings": {"windowHeight": 1.5}})",
       "settings.windowHeight must be a whole number"},
      {R"({"recipe": {"text": "x"}, "settings": {"outputButtons": 4294967296}})",
       "settings.outputButtons must be a whole number from 0 to 4294967295"},
      {R"({"recipe": {"text": "x"}, "fields": [{"name": "a", "extraBreaks": -1}]})",
       "the field \"a\".extraBreaks must be a whole number from 0"},
      {R"({"recipe": {"text": "x"}, "advert": {"panelWidth": "wide"}})",
       "advert.panelWidth must be a whole number"},
  };
  TempDir dir;
  // A manifest nested past any real one is refused before it is parsed.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& text : {deep, "{\"x\": " + deep + "}"}) {
    testing_support::writeText(dir / "m.json", text);
    const auto read = packtool::readManifest(dir / "m.json");
    ASSERT_FALSE(read);
    EXPECT_NE(read.failure().detail.find("more than 64 levels deep"), std::string::npos);
  }
  for (const auto& c : cases) {
    testing_support::writeText(dir / "m.json", c.json);
    const auto read = packtool::readManifest(dir / "m.json");
    ASSERT_FALSE(read) << c.json;
    const std::string& error = read.failure().detail;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(PackInspect, SaysWhenThereIsNoPackage) {
  TempDir dir;
  // A stub with no package in it makes the inspector return false and say so.
  testing_support::writeBytes(dir / "bare", testing_support::fakeStub(9000));
  std::ostringstream out;
  EXPECT_FALSE(packtool::inspectProgram(dir / "bare", out));
  EXPECT_NE(out.str().find("no package header"), std::string::npos);
}

// The packing command as authors run it, on a small tenancy letter with the
// mistakes authors make.
class PackChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::writeBytes(dir_ / "stub", testing_support::fakeStub(9000));
    testing_support::writeText(dir_ / "a.png", "PNG");
    // The header of a PNG image of 900 x 120.
    testing_support::writeBytes(dir_ / "wide.png",
                                {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    0,    0x03, 0x84, 0, 0, 0, 0x78});
  }
  // A manifest with the given fields, settings and image list; the recipe
  // is recipe.html.
  void wizard(const std::string& recipe,
              const std::string& fields = R"({"name": "landlord_name"}, {"name": "rent"})",
              const std::string& settings = "{}", const std::string& more = "") {
    testing_support::writeText(dir_ / "recipe.html", recipe);
    testing_support::writeText(dir_ / "manifest.json",
                               R"({"settings": )" + settings +
                                   R"(, "recipe": {"name": "letter.html", "file": "recipe.html"},
                                   "fields": [)" +
                                   fields + "]" + more + "}");
  }
  struct Run {
    int code;
    std::string out;
    std::string err;
  };
  // Standard output and error are swapped to string buffers only for the call and restored before
  // returning, so the findings can be compared as text.
  Run pack(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"quillstep-pack",      "--stub",   path("stub"), "--manifest",
                                  path("manifest.json"), "--output", path("prog")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& a : args)
      argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int code = packtool::runAuthoringCommand(packtool::quillstepPackCommand(),
                                                   static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  TempDir dir_;
};

constexpr char kLetter[] = "To: [#landlord_name#]\nRent: [#rent#]\n";

TEST_F(PackChecks, ACleanWizardPacksWithoutAWord) {
  // The color is given with a leading "#", which the reader strips.
  wizard(kLetter, R"({"name": "landlord_name"}, {"name": "rent"})", R"({"textColor": "#ff0000"})");
  const Run run = pack();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "prog"));
  // An HTML colour loses its "#", which the pages add themselves.
  const auto p = packtool::readManifest(dir_ / "manifest.json");
  ASSERT_TRUE(p) << p.failure().detail;
  EXPECT_EQ(p->settings.textColor, "ff0000");
}

TEST_F(PackChecks, EachMistakeIsNamedWhereItIs) {
  const std::string manifest = path("manifest.json");
  const std::string recipe = path("recipe.html");
  struct Case {
    const char* what;
    std::string recipe;
    std::string fields;
    std::string settings;
    std::string more;
    int code;
    std::string line;  // one line the findings must hold
  };
  const std::string two = R"({"name": "landlord_name"}, {"name": "rent"})";
  // Warnings give exit code 0 and errors give 1. Each line carries the file, a line number for
  // recipe findings, and the severity, and must appear whole with its newline. The misspelt recipe
  // makes two warnings, one per case here. Placeholder matching is case-sensitive. A field's
  // second appearance does not count as a question, so its step is empty. A name's control
  // character is shown as \x0a. One "#" is stripped from "##ff0000" before the check. Image names
  // are compared ignoring case, and companion names treat "/" and "\" as the same. The expected
  // message takes 480 as the height when windowHeight is unset.
  const std::vector<Case> cases{
      {"misspelt placeholder", "To: [#landlord_nme#]\nRent: [#rent#]\n", two, "{}", "", 0,
       recipe + ":1: warning: the placeholder [#landlord_nme#] has no field of that name; did "
                "you mean \"landlord_name\"?"},
      {"its question never asked", "To: [#landlord_nme#]\nRent: [#rent#]\n", two, "{}", "", 0,
       manifest + ": warning: the field \"landlord_name\" is used by no placeholder: its "
                  "question is never asked"},
      {"placeholder in other case", "To: [#Landlord_Name#]\nRent: [#rent#]\n", two, "{}", "", 0,
       recipe + ":1: warning: the placeholder [#Landlord_Name#] has no field of that name; did "
                "you mean \"landlord_name\"?"},
      {"empty step", "[#landlord_name#]\n[#screenbreak#]\n[#screenbreak#]\n[#rent#]", two, "{}", "",
       0,
       recipe + ":3: warning: two screen breaks with no question between them make an "
                "empty step"},
      {"field given twice", kLetter, two + R"(, {"name": "rent"})", "{}", "", 1,
       manifest + ": error: the field name \"rent\" is given twice"},
      {"quote in a name", "[#landlord\"x#] [#rent#]",
       R"({"name": "landlord\"x"}, {"name": "rent"})", "{}", "", 1,
       manifest + ": error: the field name \"landlord\"x\" holds a quote (\"), which the question "
                  "pages cannot carry"},
      {"space in a name", "[#land lord#] [#rent#]", R"({"name": "land lord"}, {"name": "rent"})",
       "{}", "", 1,
       manifest + ": error: the field name \"land lord\" holds a space, which the question pages "
                  "cannot carry"},
      {"name not ASCII",
       "[#stra\xC3\x9F"
       "e#] [#rent#]",
       "{\"name\": \"stra\xC3\x9F"
       "e\"}, {\"name\": \"rent\"}",
       "{}", "", 0,
       manifest + ": warning: the field name \"stra\xC3\x9F"
                  "e\" is not plain ASCII: it reads "
                  "right only on systems of the code page it was written in"},
      {"required without input", kLetter,
       R"({"name": "landlord_name", "flags": ["noInput"]}, {"name": "rent"})", "{}", "", 0,
       manifest + ": warning: the field \"landlord_name\" is required but has no input (flag "
                  "noInput): nothing asks for it, so its placeholder stays empty"},
      {"empty step at the end", "[#landlord_name#]\n[#rent#]\n[#screenbreak#]\n", two, "{}", "", 0,
       recipe + ":3: warning: the last screen break leaves an empty step at the end"},
      {"a step of a field placed before",
       "[#landlord_name#][#screenbreak#]\n[#landlord_name#]"
       "[#screenbreak#][#rent#]",
       two, "{}", "", 0,
       recipe + ":2: warning: two screen breaks with no question between them make an empty "
                "step"},
      {"a control character in a name", "[#rent#]", "{\"name\": \"a\\nb\"}, {\"name\": \"rent\"}",
       "{}", "", 1,
       manifest + ": error: the field name \"a\\x0ab\" holds a control character, which the "
                  "question pages cannot carry"},
      {"colour not hex", kLetter, two, R"({"backgroundColor": "##ff0000"})", "", 1,
       manifest + ": error: settings.backgroundColor \"#ff0000\" is not a colour of six hex "
                  "digits, like ff0000"},
      {"image twice", kLetter, two, "{}",
       R"(, "images": [{"name": "a.png", "file": "a.png"}, {"name": "A.PNG", "file": "a.png"}])", 1,
       manifest + ": error: the image \"A.PNG\" is given twice (as \"a.png\")"},
      {"image wider than the window", kLetter, two, R"({"windowWidth": 700})",
       R"(, "images": [{"name": "wide.png", "file": "wide.png"}])", 0,
       manifest + ": warning: the image \"wide.png\" is 900x120, larger than the window "
                  "(700x480)"},
      {"companion twice", kLetter, two, "{}",
       R"(, "companions": [{"name": "img\\a.png", "file": "a.png"},
                           {"name": "img/a.png", "file": "a.png"}])",
       1,
       manifest + ": error: the companion file \"img/a.png\" is given twice (as \"img\\a.png\")"},
  };
  for (const Case& c : cases) {
    // prog is removed first, so its existence afterward reflects this case alone.
    std::filesystem::remove(dir_ / "prog");
    wizard(c.recipe, c.fields, c.settings, c.more);
    const Run run = pack();
    EXPECT_EQ(run.code, c.code) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.line + "\n"), std::string::npos) << c.what << "\n" << run.err;
    // Errors write nothing; warnings pack.
    EXPECT_EQ(std::filesystem::exists(dir_ / "prog"), c.code == 0) << c.what;
  }
}

TEST_F(PackChecks, ALinkVariableIsAStepsContent) {
  // A link variable between two screen breaks counts as the step's content, so there is no
  // empty-step warning.
  wizard("[#landlord_name#][#screenbreak#][#__brandablesite#][#screenbreak#][#rent#]");
  const Run run = pack();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(PackChecks, StrictCheckAndTheInputsThemselves) {
  wizard("To: [#landlord_nme#]\nRent: [#rent#]\n");
  Run run = pack();
  EXPECT_EQ(run.code, 0);
  // The misspelt placeholder gives two warnings, as in the cases above: the unknown placeholder
  // and the unasked field. The summary line comes last on standard error.
  EXPECT_TRUE(run.err.ends_with("\nquillstep-pack: 0 errors, 2 warnings\n")) << run.err;

  // Strict: the warnings read as errors and stop packing.
  std::filesystem::remove(dir_ / "prog");
  // With --strict the same two findings become errors. The exit code is 1 and nothing is written.
  run = pack({"--strict"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(path("recipe.html") + ":1: error: the placeholder"), std::string::npos);
  EXPECT_TRUE(run.err.ends_with("\nquillstep-pack: 2 errors, 0 warnings; nothing written\n"))
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prog"));

  // Check only: the findings, and nothing written.
  run = pack({"--check"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("nothing written"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "prog"));

  // An output that is one of the inputs is refused; the input stays.
  wizard(kLetter);
  const std::string manifestText = testing_support::readText(dir_ / "manifest.json");
  // Each input in turn is named as the output. The refusal is reported against the manifest, and
  // the manifest's text is compared afterward to show it was not overwritten.
  for (const char* input : {"manifest.json", "recipe.html", "stub"}) {
    std::vector<std::string> args{"--output", path(input)};
    run = pack(args);
    EXPECT_EQ(run.code, 1) << input;
    EXPECT_NE(run.err.find(path("manifest.json") + ": error: the output " + path(input)),
              std::string::npos)
        << run.err;
  }
  EXPECT_EQ(testing_support::readText(dir_ / "manifest.json"), manifestText);

  // A stub that already carries a wizard would still run its own.
  testing_support::packProgram(dir_ / "packed", testing_support::sampleWizard());
  run = pack({"--stub", path("packed")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(path("packed") + ": error: this program already carries a wizard"),
            std::string::npos)
      << run.err;
}

#ifndef _WIN32
// The stub is a shell script that exits with 7, so the packed program's exit code passes straight
// through as the command's. TMPDIR points at a folder the test owns, so the try file's path can be
// checked and the folder can be seen to be empty afterward. TMPDIR is restored, or unset if it was
// unset before, ahead of the assertions.
TEST_F(PackChecks, RunTriesTheProgramAndRemovesIt) {
  // A stub that is a script: the program ends with the script's code.
  testing_support::writeText(dir_ / "stub", "#!/bin/sh\nexit 7\n");
  const auto temp = dir_ / "temp";
  std::filesystem::create_directories(temp);
  // Only the owner's permissions are left on the temp folder, making it a private folder for the
  // try.
  std::filesystem::permissions(temp, std::filesystem::perms::owner_all);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  wizard(kLetter);
  std::vector<std::string> args{"quillstep-pack", "--stub",     path("stub"),
                                "--run",          "--manifest", path("manifest.json")};
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  std::ostringstream out;
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  const int code = packtool::runAuthoringCommand(packtool::quillstepPackCommand(),
                                                 static_cast<int>(argv.size()), argv.data());
  std::cout.rdbuf(oldOut);
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(code, 7);
  EXPECT_NE(out.str().find("wrote " + (temp / "quillstep-pack-try-").string()), std::string::npos)
      << out.str();
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}
#endif

}  // namespace
