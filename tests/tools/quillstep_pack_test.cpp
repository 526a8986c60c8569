#include <gtest/gtest.h>

#include <sstream>

#include "quillstep/package/output_buttons.h"
#include "quillstep/package/package_layout.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/program_report.h"

namespace {

using testing_support::TempDir;
namespace L = quillstep::layout;

TEST(PackManifest, ReadsValuesAndNamedFiles) {
  TempDir dir;
  testing_support::writeText(dir / "recipe.html", "<p>[#who#]</p>");
  testing_support::writeText(dir / "files" / "logo.png", "LOGO");
  testing_support::writeText(dir / "header.html", "<h1>{#site#}</h1>");
  testing_support::writeText(dir / "manifest.json", R"({
    "settings": {"title": "T", "outputButtons": ["html", "mailMultipage"],
                 "buttonCaptions": {"text": "Plain"}, "headerEnabled": true,
                 "headerHtmlFile": "header.html", "windowWidth": 800},
    "recipe": {"file": "recipe.html"},
    "companions": [{"name": "images\\logo.png", "file": "files/logo.png"}],
    "images": [{"name": "top.png", "file": "files/logo.png"}],
    "fields": [{"name": "who", "prompt": "Who?", "flags": ["optional", "multiLine"],
                "image": "top.png"}],
    "links": [{"name": "site", "url": "http://s.example/"}],
    "trailer": {"customTextEnabled": true, "customText": "hi"}
  })");
  packwriter::QuillstepPackage p;
  std::string error;
  ASSERT_TRUE(packtool::readManifest(dir / "manifest.json", p, error)) << error;
  EXPECT_EQ(p.settings.outputButtons,
            quillstep::outputButtonBit("html") | quillstep::outputButtonBit("mailMultipage"));
  EXPECT_EQ(p.settings.buttonCaptions[2], "Plain");
  EXPECT_EQ(p.settings.headerHtml, "<h1>{#site#}</h1>");
  EXPECT_EQ(p.settings.windowWidth, 800);
  ASSERT_EQ(p.recipeFiles.size(), 2u);
  EXPECT_EQ(std::string(p.recipeFiles[0].bytes.begin(), p.recipeFiles[0].bytes.end()),
            "<p>[#who#]</p>");
  EXPECT_EQ(p.recipeFiles[1].name, "images\\logo.png");
  ASSERT_EQ(p.fields.size(), 1u);
  EXPECT_EQ(p.fields[0].flags, L::field::kOptional | L::field::kMultiLine | L::field::kHasImage);
  EXPECT_EQ(p.fields[0].imageIndex, 0u);

  testing_support::packProgram(dir / "prog", p);
  std::ostringstream out;
  ASSERT_TRUE(packtool::inspectProgram(dir / "prog", out));
  const std::string text = out.str();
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
  };
  TempDir dir;
  for (const auto& c : cases) {
    testing_support::writeText(dir / "m.json", c.json);
    packwriter::QuillstepPackage p;
    std::string error;
    EXPECT_FALSE(packtool::readManifest(dir / "m.json", p, error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(PackInspect, SaysWhenThereIsNoPackage) {
  TempDir dir;
  testing_support::writeBytes(dir / "bare", testing_support::fakeStub(9000));
  std::ostringstream out;
  EXPECT_FALSE(packtool::inspectProgram(dir / "bare", out));
  EXPECT_NE(out.str().find("no package header"), std::string::npos);
}

}  // namespace
