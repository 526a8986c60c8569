#include "studio/project/wizard_project.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "tools/manifest/json_manifest.h"

namespace studio {

namespace {

constexpr char kStarter[] = R"({
  "settings": {
    "title": "New wizard",
    "windowWidth": 640,
    "windowHeight": 480,
    "nextCaption": "Next >",
    "backCaption": "< Back",
    "outputButtons": ["html", "print", "text", "clipboard"]
  },
  "about": {
    "authorName": "",
    "description": "Answers a few questions and writes a short note."
  },
  "recipe": {
    "name": "note.html",
    "text": "<html><body>\n<p>Dear [#recipient#],</p>\n[#screenbreak#]\n<p>[#message#]</p>\n</body></html>\n"
  },
  "fields": [
    {"name": "recipient", "prompt": "<b>Who is the note for?</b>"},
    {"name": "message", "prompt": "What do you want to say?", "flags": ["multiLine"]}
  ]
})";

bool endsWithFile(const std::string& key) {
  return key.size() > 4 && key.compare(key.size() - 4, 4, "File") == 0;
}

// The string values of the keys `takesKey` takes, anywhere in the manifest.
void collectNames(const Json& j, bool (*takesKey)(const std::string&),
                  std::set<std::string>& names) {
  if (j.is_array()) {
    for (const auto& item : j)
      collectNames(item, takesKey, names);
    return;
  }
  if (!j.is_object()) return;
  for (const auto& [key, value] : j.items()) {
    if (takesKey(key) && value.is_string())
      names.insert(value.get<std::string>());
    else
      collectNames(value, takesKey, names);
  }
}

// Names of files a manifest gives: the value of every "file" key and of
// every key that ends in "File" ("recipe.file", "settings.footerHtmlFile").
void collectFileNames(const Json& j, std::set<std::string>& names) {
  collectNames(
      j, [](const std::string& key) { return key == "file" || endsWithFile(key); }, names);
}

// Names of the files that hold texts: every "...File" key (a prompt, the
// footer, the About description); the recipe's file is added by the caller.
void collectTextFileNames(const Json& j, std::set<std::string>& names) {
  collectNames(j, endsWithFile, names);
}

// A name that stays in the wizard's folder: relative, and without a step up.
std::optional<std::filesystem::path> insideName(const std::string& name) {
  std::filesystem::path relative;
  try {
    relative = platform::pathFromUtf8(name).lexically_normal();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() ||
      relative.has_root_directory())
    return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  return relative;
}

bool absoluteName(const std::string& name) {
  try {
    return platform::pathFromUtf8(name).is_absolute();
  } catch (const std::exception&) {
    return false;
  }
}

std::string readable(const std::filesystem::path& path) {
  return platform::pathText(path);
}

// Whether a folder on the way from `folder` to `relative` is a link, which
// could lead a write out of the wizard's folder.
bool linkOnTheWay(const std::filesystem::path& folder, const std::filesystem::path& relative) {
  std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : folder;
  for (const auto& part : relative.parent_path()) {
    at /= part;
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return true;
  }
  return false;
}

std::optional<std::string> diskText(const std::filesystem::path& path) {
  const auto bytes = platform::readWholeFile(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool isLink(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

}  // namespace

platform::Reported<WizardProject> openProject(const std::filesystem::path& manifest) {
  const auto bytes = platform::readWholeFile(manifest);
  if (!bytes) return platform::failBecause("cannot read " + readable(manifest));
  WizardProject project;
  project.manifestPath = manifest;
  try {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    manifest::checkNesting(text);
    project.manifest = Json::parse(text);
  } catch (const manifest::ManifestError& e) {
    return platform::failBecause(readable(manifest) + ": " + e.what());
  } catch (const std::exception& e) {
    return platform::failBecause(readable(manifest) + " is not JSON: " + e.what());
  }
  if (!project.manifest.is_object())
    return platform::failBecause(readable(manifest) + " holds no wizard: it is not a JSON object");
  std::set<std::string> texts;
  collectTextFileNames(project.manifest, texts);
  if (const auto recipe = project.manifest.find("recipe");
      recipe != project.manifest.end() && recipe->is_object() && recipe->contains("file") &&
      recipe->at("file").is_string())
    texts.insert(recipe->at("file").get<std::string>());
  for (const std::string& name : texts)
    if (auto text = fileText(project, name)) project.fileTexts[name] = std::move(*text);
  project.savedTexts = project.fileTexts;
  project.savedManifest.assign(bytes->begin(), bytes->end());
  return project;
}

WizardProject starterProject() {
  WizardProject project;
  project.manifest = Json::parse(kStarter);
  return project;
}

std::string manifestText(const WizardProject& project) {
  // Every text the studio puts in is UTF-8; should one not be, it is not
  // worth an exception that ends the program.
  return project.manifest.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::filesystem::path projectFolder(const WizardProject& project) {
  return project.manifestPath.empty() ? std::filesystem::path()
                                      : project.manifestPath.parent_path();
}

std::optional<std::string> fileText(const WizardProject& project, const std::string& name) {
  if (auto edited = project.fileTexts.find(name); edited != project.fileTexts.end())
    return edited->second;
  if (project.manifestPath.empty()) return std::nullopt;
  try {
    const auto bytes = platform::readWholeFile(manifest::fileIn(projectFolder(project), name));
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  } catch (const std::exception&) {
    return std::nullopt;  // a name the system cannot spell
  }
}

packtool::ManifestFiles projectFiles(const WizardProject& project) {
  std::map<std::filesystem::path, std::string> edited;
  for (const auto& [name, text] : project.fileTexts) {
    try {
      edited[manifest::fileIn(projectFolder(project), name).lexically_normal()] = text;
    } catch (const std::exception&) {
      // A name the system cannot spell is read by no one.
    }
  }
  return [edited](const std::filesystem::path& path) -> std::optional<std::vector<std::uint8_t>> {
    if (auto it = edited.find(path.lexically_normal()); it != edited.end())
      return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    return platform::readWholeFile(path);
  };
}

platform::Reported<platform::Done> saveProject(WizardProject& project,
                                               const std::filesystem::path& manifest) {
  const std::filesystem::path oldFolder = projectFolder(project);
  const std::filesystem::path newFolder = manifest.parent_path();
  std::error_code ec;
  const bool sameFolder = std::filesystem::equivalent(oldFolder.empty() ? "." : oldFolder,
                                                      newFolder.empty() ? "." : newFolder, ec);
  const bool moving = !project.manifestPath.empty() && !sameFolder;

  // Everything is checked before the first write, so a refused save leaves
  // the folder as it was.
  std::set<std::string> named;
  collectFileNames(project.manifest, named);
  if (moving) {
    // A name that steps out of the folder would mean another file from the
    // new one; an absolute name means the same file from anywhere.
    for (const std::string& name : named)
      if (!insideName(name) && !absoluteName(name))
        return platform::failBecause(
            "the wizard names \"" + name +
            "\", outside its folder, which from another folder would be another file; move that "
            "file into the wizard's folder first, or save the wizard where it is");
  }
  if (!moving && !project.manifestPath.empty() && manifest == project.manifestPath)
    if (const auto there = diskText(manifest); there && *there != project.savedManifest)
      return platform::failBecause(
          readable(manifest) +
          " was changed by another program since the studio read it; save the wizard under "
          "another name, or open it again");

  // A text the studio did not change follows the disk.
  if (!project.manifestPath.empty()) {
    for (auto& [name, text] : project.fileTexts) {
      const auto saved = project.savedTexts.find(name);
      if (saved == project.savedTexts.end() || saved->second != text) continue;
      WizardProject onDisk;
      onDisk.manifestPath = project.manifestPath;
      if (auto now = fileText(onDisk, name); now && *now != text) text = saved->second = *now;
    }
  }

  std::vector<std::pair<std::filesystem::path, const std::string*>> texts;
  for (const auto& [name, text] : project.fileTexts) {
    const auto saved = project.savedTexts.find(name);
    const bool edited = saved == project.savedTexts.end() || saved->second != text;
    // A text the studio did not change stays as it is on the disk; a moved
    // wizard takes all its texts along.
    if (!edited && !moving) continue;
    const auto relative = insideName(name);
    if (!relative) {
      if (!edited) continue;
      return platform::failBecause("the file \"" + name +
                                   "\" lies outside the wizard's folder; the studio writes "
                                   "only inside it");
    }
    if (linkOnTheWay(newFolder, *relative) || isLink(newFolder / *relative))
      return platform::failBecause("the file \"" + name +
                                   "\" is a link or lies behind one; the studio writes only "
                                   "files of the wizard's folder itself");
    const auto there = diskText(newFolder / *relative);
    if (there == text) continue;
    if (there && moving)
      return platform::failBecause(readable(newFolder / *relative) +
                                   " already exists and differs from the wizard's \"" + name +
                                   "\"; choose another folder");
    if (there && (saved == project.savedTexts.end() || *there != saved->second))
      return platform::failBecause(
          readable(newFolder / *relative) +
          " was changed by another program since the studio read it; keep a copy of your text, "
          "then open the wizard again");
    texts.emplace_back(newFolder / *relative, &text);
  }
  std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> copies;
  if (moving) {
    for (const std::string& name : named) {
      if (project.fileTexts.count(name)) continue;
      const auto relative = insideName(name);
      // A name outside the folder points at the same file from anywhere
      // only when it is absolute; either way it is not the studio's to copy.
      if (!relative) continue;
      auto bytes = platform::readWholeFile(oldFolder / *relative);
      if (!bytes) continue;  // the checks name a missing file
      if (auto there = platform::readWholeFile(newFolder / *relative)) {
        if (*there == *bytes) continue;
        return platform::failBecause(readable(newFolder / *relative) +
                                     " already exists and differs from the wizard's \"" + name +
                                     "\"; choose another folder");
      }
      copies.emplace_back(*relative, std::move(*bytes));
    }
  }

  for (const auto& [relative, bytes] : copies) {
    auto out = platform::FileWriter::createBeneath(newFolder.empty() ? "." : newFolder, relative);
    if (!out || !out->write(bytes) || !out->close())
      return platform::failBecause("cannot write " + readable(newFolder / relative));
  }
  for (const auto& [path, text] : texts) {
    platform::createFoldersAlong(path);
    if (auto written = platform::replaceFile(path, *text); !written)
      return platform::failBecause("cannot write " + readable(path) + ": " +
                                   written.failure().code.message());
  }
  const std::string text = manifestText(project);
  if (auto written = platform::replaceFile(manifest, text); !written)
    return platform::failBecause("cannot write " + readable(manifest) + ": " +
                                 written.failure().code.message());
  project.manifestPath = manifest;
  project.savedTexts = project.fileTexts;
  project.savedManifest = text;
  return platform::Done{};
}

}  // namespace studio
