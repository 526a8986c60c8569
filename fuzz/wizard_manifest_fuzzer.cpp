// Fuzz target: a wizard manifest as the studio opens, edits, checks and
// saves it. The input is the manifest's text; its files are read from a
// folder that does not exist. Every edit must keep the manifest an object
// the packer can read or name a reason for, and nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "studio/project/project_edits.h"
#include "studio/project/project_pack.h"
#include "studio/project/wizard_project.h"
#include "tools/manifest/json_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  studio::WizardProject project;
  project.manifestPath = "no-such-folder/manifest.json";
  try {
    manifest::checkNesting(text);
    project.manifest = studio::Json::parse(text);
  } catch (const std::exception&) {
    return 0;
  }
  if (!project.manifest.is_object()) return 0;

  // What the forms read.
  (void)studio::fieldNames(project);
  (void)studio::outputButtonBits(project);
  (void)studio::recipeText(project);
  (void)studio::textValue(project, "/about", "description");
  (void)studio::textInFile(project, "/settings", "footerHtml");
  (void)studio::fileEntryNames(project, "images");
  (void)studio::checkProject(project);

  // What the forms write, whatever stands where they write it.
  const std::size_t added = studio::addField(project, 1);
  studio::setFieldFlag(project, 0, "optional", true);
  studio::setFieldFlag(project, added, "multiLine", true);
  studio::setFieldImage(project, 0, "picture.png");
  studio::moveField(project, 0, studio::fieldCount(project) - 1);
  studio::setValueAt(project, "/settings/title", "Title");
  studio::setValueAt(project, "/advert/panelWidth", 400);
  studio::setTextValue(project, "/fields/0", "prompt", "A prompt");
  studio::setRecipeText(project, "[#question1#]");
  studio::setOutputButtonBits(project, 0x1FF);
  studio::removeFileEntry(project, "companions", 0);
  studio::removeField(project, 0);
  (void)studio::checkProject(project);
  (void)studio::manifestText(project);
  return 0;
}
