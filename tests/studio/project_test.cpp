/*
 * Tests the studio's wizard project: opening a manifest, editing values, texts and questions, then
 * saving, packing, checking and previewing it. Values are addressed by slash paths into the
 * manifest JSON. Texts kept in their own files, such as the recipe and a prompt, are edited
 * through the project and written only on save. A save keeps key order and layout, and it refuses
 * as a whole when a file changed elsewhere, lies behind a link or outside the folder, or already
 * exists at a new place. Package and program must match what the packer makes of the saved
 * manifest.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "studio/preview/preview_pages.h"
#include "studio/project/project_edits.h"
#include "studio/project/project_pack.h"
#include "studio/project/wizard_project.h"
#include "tests/support/quillstep_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/quillstep-pack/manifest.h"

namespace {

using testing_support::readBytes;
using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

// A hand-written manifest: keys in the author's order, a key the studio does
// not show ("links"), the recipe and a prompt in files.
constexpr char kManifest[] = R"({
  "recipe": {"file": "recipe.html", "name": "letter.html"},
  "settings": {"windowHeight": 400, "title": "Letter", "outputButtons": ["text", "html"]},
  "links": [{"name": "home", "url": "http://x.example/"}],
  "fields": [
    {"name": "who", "promptFile": "who.txt", "flags": ["optional", "multiLine"]},
    {"name": "what", "prompt": "What?"}
  ]
}
)";

constexpr char kRecipe[] =
    "<html><body>\n<p>[#who#]</p>\n[#screenbreak#]\n<p>[#what#]</p>\n[#pagebreak#]\n<p>end</p>\n"
    "</body></html>\n";

// Writes the recipe, the prompt file and the manifest into dir and returns the manifest's path.
std::filesystem::path writeWizard(const TempDir& dir) {
  writeText(dir / "recipe.html", kRecipe);
  writeText(dir / "who.txt", "<b>Who</b> writes?");
  writeText(dir / "manifest.json", kManifest);
  return dir / "manifest.json";
}

studio::WizardProject opened(const std::filesystem::path& manifest) {
  auto project = studio::openProject(manifest);
  EXPECT_TRUE(project) << project.failure().detail;
  return *project;
}

// Both packages in a comparison go through the same call and argument, so equal inputs must give
// equal bytes.
std::vector<std::uint8_t> packageBytes(const packwriter::QuillstepPackage& package) {
  return *packwriter::buildQuillstepPackage(package, 4096);
}

TEST(StudioProject, SavingKeepsTheAuthorsOrderAndWhatTheStudioDoesNotShow) {
  TempDir dir;
  studio::WizardProject project = opened(writeWizard(dir));
  studio::setValueAt(project, "/settings/title", "Letter writer");
  studio::setValueAt(project, "/settings/maximizable", true);
  ASSERT_TRUE(studio::saveProject(project, dir / "manifest.json"));
  const std::string saved = readText(dir / "manifest.json");
  // Keys stay where they stood; a new one goes last in its object.
  EXPECT_LT(saved.find("\"recipe\""), saved.find("\"settings\""));
  EXPECT_LT(saved.find("\"windowHeight\""), saved.find("\"title\""));
  EXPECT_LT(saved.find("\"outputButtons\""), saved.find("\"maximizable\""));
  EXPECT_NE(saved.find("\"url\": \"http://x.example/\""), std::string::npos);
  // Nested keys are indented two spaces a level, as in the hand-written manifest.
  EXPECT_NE(saved.find("\n  \"settings\": {\n    \"windowHeight\": 400,"), std::string::npos);
  EXPECT_EQ(saved.back(), '\n');
  // Saving again without an edit changes no byte.
  studio::WizardProject again = opened(dir / "manifest.json");
  ASSERT_TRUE(studio::saveProject(again, dir / "manifest.json"));
  EXPECT_EQ(readText(dir / "manifest.json"), saved);
}

TEST(StudioProject, ThePackageIsTheOneThePackerMakesOfTheSavedManifest) {
  TempDir dir;
  const studio::WizardProject original = opened(writeWizard(dir));
  studio::WizardProject project = original;
  // The prompt lives in who.txt, so this edit changes a file's text, not the manifest.
  studio::setTextValue(project, "/fields/0", "prompt", "Who <i>really</i> writes?");
  // The recipe also lives in a file, recipe.html.
  studio::setRecipeText(project, studio::recipeText(project) + "<!-- signed -->\n");
  // Unsaved edits of files show in the package, and the files are untouched.
  auto unsaved = studio::projectPackage(project);
  ASSERT_TRUE(unsaved) << unsaved.failure().detail;
  EXPECT_EQ(readText(dir / "who.txt"), "<b>Who</b> writes?");

  ASSERT_TRUE(studio::saveProject(project, dir / "manifest.json"));
  EXPECT_EQ(readText(dir / "who.txt"), "Who <i>really</i> writes?");
  auto packed = packtool::readManifest(dir / "manifest.json");
  ASSERT_TRUE(packed) << packed.failure().detail;
  // The studio's package of its unsaved project and the packer's package of the saved manifest
  // must agree to the byte.
  EXPECT_EQ(packageBytes(*unsaved), packageBytes(*packed));

  // Packing writes the program the packer writes.
  writeText(dir / "stub", std::string(4096, 'S'));
  packwriter::writeQuillstepProgram(dir / "stub", *packed, dir / "by-packer");
  // The studio writes its program from the same stub as the packer, so the two outputs can be
  // compared whole.
  auto written = studio::packProject(project, dir / "stub", dir / "by-studio");
  ASSERT_TRUE(written) << written.failure().detail;
  EXPECT_EQ(readBytes(dir / "by-studio"), readBytes(dir / "by-packer"));

  // The state before the edits (an undo after the save) saves back the
  // texts as they were.
  studio::WizardProject undone = original;
  // Taking the current project's saved state tells the save that the folder holds the edited
  // texts. Restoring the old texts then counts as an edit of the studio's own, not as a change
  // made elsewhere.
  undone.savedTexts = project.savedTexts;  // what the folder holds now
  undone.savedManifest = project.savedManifest;
  ASSERT_TRUE(studio::saveProject(undone, dir / "manifest.json"));
  EXPECT_EQ(readText(dir / "who.txt"), "<b>Who</b> writes?");
  EXPECT_EQ(readText(dir / "recipe.html"), kRecipe);
}

TEST(StudioProject, SavingElsewhereBringsTheFilesAlongAndRefusesToOverwriteOthers) {
  TempDir from;
  TempDir to;
  studio::WizardProject project = opened(writeWizard(from));
  // Saving under another name in another folder copies the recipe and prompt files beside it and
  // moves the project there.
  ASSERT_TRUE(studio::saveProject(project, to / "copy.json"));
  EXPECT_EQ(readText(to / "recipe.html"), kRecipe);
  EXPECT_EQ(readText(to / "who.txt"), "<b>Who</b> writes?");
  EXPECT_EQ(project.manifestPath, to / "copy.json");

  // A third folder already holds another recipe.html: nothing is written.
  TempDir third;
  writeText(third / "recipe.html", "someone else's");
  // The clash is found before anything is written: neither the manifest nor who.txt appears, and
  // the detail names recipe.html.
  auto refused = studio::saveProject(project, third / "copy.json");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.failure().detail.find("recipe.html"), std::string::npos);
  EXPECT_EQ(readText(third / "recipe.html"), "someone else's");
  EXPECT_FALSE(std::filesystem::exists(third / "copy.json"));
  EXPECT_FALSE(std::filesystem::exists(third / "who.txt"));
}

TEST(StudioProject, ASaveLeavesFilesChangedElsewhereAndRefusesToOverwriteThem) {
  TempDir dir;
  studio::WizardProject project = opened(writeWizard(dir));
  // Another program changes both text files; the studio edits the title
  // only: its save leaves them as they are now.
  writeText(dir / "recipe.html", "<p>[#who#] [#what#]</p>\n");
  writeText(dir / "who.txt", "Changed elsewhere");
  // Only the title is edited, so the files changed on disk count as the newer texts and are taken
  // into the project.
  studio::setValueAt(project, "/settings/title", "Retitled");
  ASSERT_TRUE(studio::saveProject(project, dir / "manifest.json"));
  EXPECT_EQ(readText(dir / "recipe.html"), "<p>[#who#] [#what#]</p>\n");
  EXPECT_EQ(readText(dir / "who.txt"), "Changed elsewhere");
  // The studio holds, and packs, what is there now.
  EXPECT_EQ(studio::textValue(project, "/fields/0", "prompt"), "Changed elsewhere");
  EXPECT_EQ(studio::recipeText(project), "<p>[#who#] [#what#]</p>\n");

  // Where both change one file, neither text is lost: the save stops.
  writeText(dir / "who.txt", "Changed again");
  // The studio's text and the disk's now differ from the last saved one, each in its own way.
  studio::setTextValue(project, "/fields/0", "prompt", "Edited here");
  auto refused = studio::saveProject(project, dir / "manifest.json");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.failure().detail.find("changed by another program"), std::string::npos);
  EXPECT_EQ(readText(dir / "who.txt"), "Changed again");

  // So for the manifest itself.
  studio::setTextValue(project, "/fields/0", "prompt", "Changed again");
  writeText(dir / "manifest.json", "{\"recipe\": {\"text\": \"theirs\"}}");
  refused = studio::saveProject(project, dir / "manifest.json");
  ASSERT_FALSE(refused);
  EXPECT_EQ(readText(dir / "manifest.json"), "{\"recipe\": {\"text\": \"theirs\"}}");
}

TEST(StudioProject, NothingIsWrittenThroughALinkOrToANameThatWouldChangeMeaning) {
  TempDir dir;
  TempDir outside;
  std::filesystem::create_directory(dir / "wizard");
  writeText(outside / "prompt.txt", "kept");
  writeText(outside / "header.html", "kept");
  writeText(dir / "shared.html", "<p>shared</p>");
  writeText(dir / "wizard" / "manifest.json",
            R"({"recipe": {"text": "[#a#]"},
                "fields": [{"name": "a", "promptFile": "link/prompt.txt"}],
                "settings": {"headerHtmlFile": "header.html", "footerHtmlFile": "../shared.html"}})");
  // A folder that is a link, and a file that is one, both leading out.
  std::error_code ec;
  std::filesystem::create_directory_symlink(outside.path(), dir / "wizard" / "link", ec);
  // Where the system refuses to make links, the checks through links are skipped; that is allowed
  // only when kLinksMayBeRefused holds.
  if (ec ||
      !testing_support::makeFileLink(dir / "wizard" / "header.html", outside / "header.html")) {
    ASSERT_TRUE(testing_support::kLinksMayBeRefused) << ec.message();
  } else {
    // The prompt reaches outside through the linked folder link/, and the header through
    // header.html, itself a link; each save must stop before writing through them.
    for (const auto& [object, key] :
         {std::pair{"/fields/0", "prompt"}, {"/settings", "headerHtml"}}) {
      studio::WizardProject project = opened(dir / "wizard" / "manifest.json");
      studio::setTextValue(project, object, key, "replaced");
      auto refused = studio::saveProject(project, dir / "wizard" / "manifest.json");
      ASSERT_FALSE(refused) << key;
      EXPECT_NE(refused.failure().detail.find("is a link or lies behind one"), std::string::npos);
    }
    EXPECT_EQ(readText(outside / "prompt.txt"), "kept");
    EXPECT_EQ(readText(outside / "header.html"), "kept");
  }

  // Saved elsewhere, "../shared.html" would name another file.
  studio::WizardProject project = opened(dir / "wizard" / "manifest.json");
  TempDir elsewhere;
  auto refused = studio::saveProject(project, elsewhere / "manifest.json");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.failure().detail.find("\"../shared.html\", outside its folder"),
            std::string::npos);
  // The refusal comes before any write: the new folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST(StudioProject, AnEditedFileOutsideTheFolderIsNotWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "wizard");
  writeText(dir / "outside.html", "kept");
  writeText(dir / "wizard" / "manifest.json",
            R"({"recipe": {"file": "../outside.html"}, "fields": []})");
  studio::WizardProject project = opened(dir / "wizard" / "manifest.json");
  // A recipe outside the folder can be opened and read; only writing it back is refused.
  EXPECT_EQ(studio::recipeText(project), "kept");
  studio::setRecipeText(project, "replaced");
  auto refused = studio::saveProject(project, dir / "wizard" / "manifest.json");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.failure().detail.find("outside"), std::string::npos);
  EXPECT_EQ(readText(dir / "outside.html"), "kept");
}

TEST(StudioProject, OpeningRefusesWhatIsNoWizardAndKeepsWhatThePackerWouldRefuse) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"not json", "{\"fields\": ["}, {"a list", "[1, 2]"}, {"empty", ""}};
  for (const auto& [what, text] : refused) {
    writeText(dir / "m.json", text);
    EXPECT_FALSE(studio::openProject(dir / "m.json")) << what;
  }
  EXPECT_FALSE(studio::openProject(dir / "missing.json"));
  // 5,000 nested brackets must be refused with a message rather than parsed; the limit named is 64
  // levels.
  writeText(dir / "m.json", "{\"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}");
  auto deep = studio::openProject(dir / "m.json");
  ASSERT_FALSE(deep);
  EXPECT_NE(deep.failure().detail.find("more than 64 levels deep"), std::string::npos);

  // An unknown key opens; the checks name it.
  writeText(dir / "m.json", R"({"recipe": {"text": "[#a#]"}, "fields": [{"name": "a"}], "x": 1})");
  studio::WizardProject project = opened(dir / "m.json");
  const auto findings = studio::checkProject(project);
  // The recipe and its one question agree, so the unknown key is the only finding.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].level, packtool::Diagnostic::Level::Error);
  EXPECT_NE(findings[0].text.find("unknown key \"x\""), std::string::npos);
}

TEST(StudioProject, QuestionEditsKeepNamesUniqueAndFlagsTidy) {
  studio::WizardProject project = studio::starterProject();
  ASSERT_EQ(studio::fieldNames(project), (std::vector<std::string>{"recipient", "message"}));
  // Inserting at index 1 puts the new question between the two and returns where it went.
  const std::size_t added = studio::addField(project, 1);
  EXPECT_EQ(added, 1u);
  studio::setValueAt(project, "/fields/1/name", "question4");
  // An index past the end appends: with three questions the new one goes to index 3.
  const std::size_t second = studio::addField(project, 99);
  EXPECT_EQ(second, 3u);
  const auto names = studio::fieldNames(project);
  // The generated name appears once, so it repeats no other name, including the chosen question4.
  EXPECT_EQ(std::count(names.begin(), names.end(), names[3]), 1);

  // After the move the order is new, recipient, question4, message; removing index 0 takes the new
  // question out again.
  studio::moveField(project, 3, 0);
  EXPECT_EQ(studio::fieldName(project, 0), names[3]);
  studio::removeField(project, 0);
  EXPECT_EQ(studio::fieldNames(project),
            (std::vector<std::string>{"recipient", "question4", "message"}));

  studio::setFieldFlag(project, 2, "optional", true);
  EXPECT_TRUE(studio::fieldFlag(project, 2, "optional"));
  // Setting one flag leaves the question's other flags as they were.
  EXPECT_TRUE(studio::fieldFlag(project, 2, "multiLine"));
  studio::setFieldFlag(project, 0, "centred", true);
  studio::setFieldFlag(project, 0, "centred", false);
  // Turning the only flag off again removes the whole flags key instead of leaving an empty list.
  EXPECT_FALSE(project.manifest["fields"][0].contains("flags"));

  // Button bits map to names in the list, and reading the list back gives the same bits.
  studio::setOutputButtonBits(project, (1u << 5) | (1u << 0));
  EXPECT_EQ(project.manifest["settings"]["outputButtons"],
            studio::Json::parse(R"(["html", "htmlMultipage"])"));
  EXPECT_EQ(studio::outputButtonBits(project), (1u << 5) | (1u << 0));

  // Edits through values of the wrong kind go nowhere and break nothing.
  studio::setValueAt(project, "/about", 5);
  studio::setValueAt(project, "/about/authorName", "x");
  EXPECT_EQ(studio::textValue(project, "/about", "authorName"), "");
}

TEST(StudioProject, RenamingAFieldShowsInTheChecksWithThePlaceholdersLine) {
  TempDir dir;
  studio::WizardProject project = opened(writeWizard(dir));
  // The wizard as written has no findings, so each one below comes from the rename.
  EXPECT_TRUE(studio::checkProject(project).empty());
  studio::setValueAt(project, "/fields/1/name", "whatever");
  const auto findings = studio::checkProject(project);
  // The placeholder without its question, the step it leaves empty, and the
  // question no placeholder uses.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].subject, "/recipe");
  EXPECT_EQ(findings[0].line, 4u);
  EXPECT_NE(findings[0].text.find("[#what#]"), std::string::npos);
  EXPECT_EQ(findings[1].subject, "/recipe");
  EXPECT_EQ(findings[1].line, 3u);
  EXPECT_EQ(findings[2].subject, "/fields/1");
}

TEST(StudioPreview, BuildsTheProgramsPagesAndOutputsFromSampleAnswers) {
  TempDir dir;
  TempDir preview;
  studio::WizardProject project = opened(writeWizard(dir));
  auto package = studio::projectPackage(project);
  ASSERT_TRUE(package);
  quillstep::AnswerMap previous;
  previous["what"].value = "typed before";
  // Builds the pages from the package into the preview folder, carrying over answers typed
  // earlier.
  auto pages = studio::buildPreview(*package, preview.path(), dir.path(), previous);
  ASSERT_TRUE(pages) << pages.failure().detail;
  // Two screens of questions and the output page.
  EXPECT_EQ(pages->stepCount, 3);
  const std::string first = readText(quillstep::stepPagePath(pages->folder, 0));
  EXPECT_NE(first.find("<b>Who</b> writes?"), std::string::npos);
  // The first page carries the prompt from who.txt and the field's name with a tag_ prefix.
  EXPECT_NE(first.find("tag_who"), std::string::npos);
  EXPECT_EQ(studio::stepAsking(*pages, "who"), 0);
  EXPECT_EQ(studio::stepAsking(*pages, "what"), 1);
  EXPECT_EQ(studio::stepAsking(*pages, "nobody"), std::nullopt);
  // A question with no earlier answer gets its own name as a sample answer, while "what" keeps
  // what was typed before.
  EXPECT_EQ(pages->answers.at("who").value, "who");
  EXPECT_EQ(pages->answers.at("what").value, "typed before");

  // Written as one file, the output holds both answers; split, the page break gives two files, the
  // last ending with <p>end</p>.
  auto single = studio::writePreviewOutput(*pages, pages->answers, false);
  ASSERT_TRUE(single) << single.failure().detail;
  ASSERT_EQ(single->size(), 1u);
  const std::string output = readText(single->front());
  EXPECT_NE(output.find("<p>who</p>"), std::string::npos);
  EXPECT_NE(output.find("typed before"), std::string::npos);
  auto multi = studio::writePreviewOutput(*pages, pages->answers, true);
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->size(), 2u);
  EXPECT_NE(readText(multi->back()).find("<p>end</p>"), std::string::npos);
}

}  // namespace
