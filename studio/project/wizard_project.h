#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/result.h"
#include "tools/quillstep-pack/manifest.h"

namespace studio {

// The manifest keeps the author's key order: a saved wizard differs from the
// opened one only where it was edited, and keys the studio adds go last.
using Json = nlohmann::ordered_json;

// A wizard as the studio holds it: its manifest, and the texts of the files
// that hold its texts (the recipe file, a prompt file), read when it opens.
// Each state holds every text it shows, so undo needs nothing from the disk
// and a save between edits changes no state. Copies are cheap enough to
// serve as undo states.
struct WizardProject {
  std::filesystem::path manifestPath;  // empty: never saved
  Json manifest = Json::object();
  std::map<std::string, std::string> fileTexts;  // name as the manifest gives it -> text
  // The texts as the studio last read them from its folder or wrote them
  // there. A save writes a text only where it differs from these, so a file
  // another program changed meanwhile, and the studio did not, stays as it
  // is. Like the place, they belong to the folder, not to an undo state.
  std::map<std::string, std::string> savedTexts;
  // The manifest's bytes as the studio last read or wrote them: a save over
  // a manifest another program changed meanwhile is refused.
  std::string savedManifest;

  bool operator==(const WizardProject& other) const {
    return manifestPath == other.manifestPath && manifest == other.manifest &&
           fileTexts == other.fileTexts;
  }
};

// Opens a manifest as it stands, whatever the packer would say of it (the
// checks show that), with the texts of its text files; refuses only what is
// no JSON object.
platform::Reported<WizardProject> openProject(const std::filesystem::path& manifest);

// The small wizard a new project starts from: two questions and a letter.
WizardProject starterProject();

// The manifest as saved: two-space indentation and a final line break, so
// that it reads and diffs well.
std::string manifestText(const WizardProject& project);

// Writes the text files edited in the studio and the manifest to
// `manifest`. Texts the studio did not change are first read again from the
// disk, so what another program wrote there since is what the wizard holds,
// packs and takes along. Saved elsewhere, the files the manifest names come along to
// the same places beside it. Nothing is written outside the wizard's folder
// or through a link, no file another program changed since the studio read
// it is replaced, and a refused save writes nothing. On success the project
// names its new place.
platform::Reported<platform::Done> saveProject(WizardProject& project,
                                               const std::filesystem::path& manifest);

// The folder the manifest's file names are relative to.
std::filesystem::path projectFolder(const WizardProject& project);

// A file the manifest names: its held text, else its text on disk.
std::optional<std::string> fileText(const WizardProject& project, const std::string& name);

// The files as the packer reads them for this project: held texts first.
packtool::ManifestFiles projectFiles(const WizardProject& project);

}  // namespace studio
