/*
 * Reads and edits the wizard's JSON manifest through JSON pointers while tolerating a manifest of
 * the wrong shape: reads fall back to a default and writes that have nowhere to go are dropped. A
 * text can live inline or in a side file named under a "...File" key; then edits go to
 * project.fileTexts, keyed by that file name, and the manifest is left alone. Field edits work on
 * the "/fields" array, which is replaced by an empty array where it is not one. addFileEntry
 * copies a file from outside the project folder into it before recording it in the named list.
 */
#include "studio/project/project_edits.h"

#include <algorithm>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "quillstep/package/output_buttons.h"

namespace studio {

namespace {

// A pointer the manifest cannot hold (through a value that is no object or
// list) reads as nothing.
const Json* find(const Json& root, const std::string& pointer) {
  // A malformed pointer, such as one without its leading '/', makes the json_pointer constructor
  // throw; catching here turns that and any throwing lookup into nullptr.
  try {
    const Json::json_pointer at(pointer);
    return root.contains(at) ? &root.at(at) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The generic form uses '/' on every platform, so manifest paths read alike; the UTF-8 bytes are
// copied over as they are.
std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
  // Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx start sequences of 1 to 4 bytes; each
  // following byte must be 10xxxxxx and adds six bits.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      length = 1;
      code = c;
    } else if ((c >> 5) == 0x6) {
      length = 2;
      code = c & 0x1Fu;
    } else if ((c >> 4) == 0xE) {
      length = 3;
      code = c & 0x0Fu;
    } else if ((c >> 3) == 0x1E) {
      length = 4;
      code = c & 0x07u;
    } else {
      return false;
    }
    // A sequence cut short by the end of the text fails here.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Indexed by length. Example: C0 AF decodes to 0x2F, below 0x80, and is rejected as overlong;
    // ED A0 80 decodes to 0xD800, a surrogate; F5 80 80 80 decodes past 0x10FFFF.
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::string fieldPointer(std::size_t index) {
  return "/fields/" + std::to_string(index);
}

// operator[] adds a missing "fields" key, and a value of any other kind is replaced by an empty
// array, discarding it.
Json& fieldsList(WizardProject& project) {
  Json& fields = project.manifest["fields"];
  if (!fields.is_array()) fields = Json::array();
  return fields;
}

}  // namespace

Json valueAt(const WizardProject& project, const std::string& pointer, const Json& fallback) {
  const Json* value = find(project.manifest, pointer);
  if (!value || value->is_null()) return fallback;
  if (!fallback.is_null() && value->type() != fallback.type() &&
      !(value->is_number() && fallback.is_number()))
    return fallback;
  return *value;
}

void setValueAt(WizardProject& project, const std::string& pointer, Json value) {
  try {
    // Missing objects along the pointer are created as the write goes.
    project.manifest[Json::json_pointer(pointer)] = std::move(value);
  } catch (const std::exception&) {
    // The way there runs through a value of another kind: the checks name
    // the manifest's mistake, and the edit has nowhere to go.
  }
}

std::string textValue(const WizardProject& project, const std::string& object,
                      const std::string& key) {
  // A "...File" key holding a string wins over the inline value; a file with no text yields "".
  if (const Json* file = find(project.manifest, object + "/" + key + "File");
      file && file->is_string())
    return fileText(project, file->get<std::string>()).value_or(std::string());
  return valueAt(project, object + "/" + key, Json(std::string())).get<std::string>();
}

void setTextValue(WizardProject& project, const std::string& object, const std::string& key,
                  const std::string& text) {
  if (const Json* file = find(project.manifest, object + "/" + key + "File");
      file && file->is_string()) {
    project.fileTexts[file->get<std::string>()] = text;
    return;
  }
  setValueAt(project, object + "/" + key, text);
}

bool textInFile(const WizardProject& project, const std::string& object, const std::string& key) {
  const Json* file = find(project.manifest, object + "/" + key + "File");
  return file && file->is_string();
}

bool recipeInFile(const WizardProject& project) {
  const Json* file = find(project.manifest, "/recipe/file");
  return file && file->is_string();
}

std::string recipeText(const WizardProject& project) {
  if (const Json* file = find(project.manifest, "/recipe/file"); file && file->is_string())
    return fileText(project, file->get<std::string>()).value_or(std::string());
  return valueAt(project, "/recipe/text", Json(std::string())).get<std::string>();
}

void setRecipeText(WizardProject& project, const std::string& text) {
  if (const Json* file = find(project.manifest, "/recipe/file"); file && file->is_string()) {
    project.fileTexts[file->get<std::string>()] = text;
    return;
  }
  setValueAt(project, "/recipe/text", text);
}

// Accepts a plain unsigned number as bits or a list of button names; unknown names and non-strings
// add nothing, and any other value gives 0.
std::uint32_t outputButtonBits(const WizardProject& project) {
  const Json* buttons = find(project.manifest, "/settings/outputButtons");
  if (!buttons) return 0;
  if (buttons->is_number_unsigned()) return buttons->get<std::uint32_t>();
  std::uint32_t bits = 0;
  if (buttons->is_array())
    for (const Json& name : *buttons)
      if (name.is_string())
        if (const auto* button = quillstep::findOutputButton(name.get<std::string>()))
          bits |= button->bit();
  return bits;
}

// Always writes the list-of-names form in kOutputButtons order, so a numeric setting becomes names
// on its first edit; bits with no button are dropped.
void setOutputButtonBits(WizardProject& project, std::uint32_t bits) {
  Json names = Json::array();
  for (const quillstep::OutputButton& button : quillstep::kOutputButtons)
    if (bits & button.bit()) names.push_back(std::string(button.name));
  setValueAt(project, "/settings/outputButtons", std::move(names));
}

std::size_t fieldCount(const WizardProject& project) {
  const Json* fields = find(project.manifest, "/fields");
  return fields && fields->is_array() ? fields->size() : 0;
}

// A field without a string name reads as "".
std::string fieldName(const WizardProject& project, std::size_t index) {
  return valueAt(project, fieldPointer(index) + "/name", Json(std::string())).get<std::string>();
}

std::vector<std::string> fieldNames(const WizardProject& project) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fieldCount(project); ++i)
    names.push_back(fieldName(project, i));
  return names;
}

const std::vector<std::string>& fieldFlagNames() {
  static const std::vector<std::string> names = {"optional", "multiLine",  "centred",    "noBreak",
                                                 "noInput",  "imageAbove", "imageLinked"};
  return names;
}

bool fieldFlag(const WizardProject& project, std::size_t index, const std::string& flag) {
  const Json* flags = find(project.manifest, fieldPointer(index) + "/flags");
  return flags && flags->is_array() &&
         std::find(flags->begin(), flags->end(), flag) != flags->end();
}

void setFieldFlag(WizardProject& project, std::size_t index, const std::string& flag, bool on) {
  // Returning when the flag is already in the wanted state keeps duplicates out and avoids
  // creating an empty flags list.
  if (index >= fieldCount(project) || fieldFlag(project, index, flag) == on) return;
  Json& field = fieldsList(project)[index];
  if (!field.is_object()) return;
  Json& flags = field["flags"];
  if (!flags.is_array()) flags = Json::array();
  if (on) {
    flags.push_back(flag);
    return;
  }
  flags.erase(std::remove(flags.begin(), flags.end(), Json(flag)), flags.end());
  // The last flag removed takes the "flags" key with it.
  if (flags.empty()) field.erase("flags");
}

void setFieldImage(WizardProject& project, std::size_t index, const std::string& image) {
  if (index >= fieldCount(project)) return;
  Json& field = fieldsList(project)[index];
  if (!field.is_object()) return;
  // An empty image name removes the key rather than storing "".
  if (image.empty())
    field.erase("image");
  else
    field["image"] = image;
}

std::size_t addField(WizardProject& project, std::size_t index) {
  const std::vector<std::string> names = fieldNames(project);
  std::string name;
  // The search starts past the count. Example: with two fields named question3 and question4,
  // question3 and question4 are taken, so the new field is question5.
  for (std::size_t n = names.size() + 1;; ++n) {
    name = "question" + std::to_string(n);
    if (std::find(names.begin(), names.end(), name) == names.end()) break;
  }
  Json& fields = fieldsList(project);
  // An index past the end appends, and the returned index is where the field really went.
  index = std::min(index, fields.size());
  Json field = Json::object();
  field["name"] = name;
  field["prompt"] = "A new question";
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(index), std::move(field));
  return index;
}

void removeField(WizardProject& project, std::size_t index) {
  Json& fields = fieldsList(project);
  // An index out of range changes nothing.
  if (index < fields.size()) fields.erase(index);
}

void moveField(WizardProject& project, std::size_t from, std::size_t to) {
  Json& fields = fieldsList(project);
  if (from >= fields.size() || to >= fields.size() || from == to) return;
  Json moved = std::move(fields[from]);
  // Inserting at `to` after the erase leaves the field at final position `to`: moving 0 to 2 in
  // [a,b,c] gives [b,c] and then [b,c,a].
  fields.erase(from);
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

std::vector<FileEntry> fileEntries(const WizardProject& project, const std::string& list) {
  std::vector<FileEntry> found;
  if (const Json* entries = find(project.manifest, "/" + list); entries && entries->is_array())
    for (std::size_t i = 0; i < entries->size(); ++i) {
      const Json& entry = (*entries)[i];
      if (entry.is_object() && entry.contains("name") && entry.at("name").is_string())
        found.push_back({i, entry.at("name").get<std::string>()});
    }
  return found;
}

std::vector<std::string> fileEntryNames(const WizardProject& project, const std::string& list) {
  std::vector<std::string> names;
  for (FileEntry& entry : fileEntries(project, list))
    names.push_back(std::move(entry.name));
  return names;
}

platform::Reported<std::string> addFileEntry(WizardProject& project, const std::string& list,
                                             const std::filesystem::path& source) {
  // The project folder is taken from the manifest's path, so an unsaved wizard has nowhere to put
  // its files.
  if (project.manifestPath.empty())
    return platform::failBecause("save the wizard first: its files live in its folder");
  const auto bytes = platform::readWholeFile(source);
  if (!bytes) return platform::failBecause("cannot read " + platform::pathText(source));
  const std::string name = utf8Of(source.filename());
  // The manifest is JSON, which holds UTF-8 text only.
  if (!isUtf8(name))
    return platform::failBecause("the file's name is not UTF-8 text; rename the file first");
  const auto names = fileEntryNames(project, list);
  if (std::find(names.begin(), names.end(), name) != names.end())
    return platform::failBecause("the wizard has " + list + " named \"" + name + "\" already");

  const std::filesystem::path folder = projectFolder(project);
  std::error_code ec;
  const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder, ec);
  const std::filesystem::path canonicalSource = std::filesystem::weakly_canonical(source, ec);
  std::filesystem::path relative = canonicalSource.lexically_relative(canonicalFolder);
  // Example: folder /p and source /p/img/a.png give "img/a.png", inside; source /q/a.png gives
  // "../q/a.png", outside. An empty result means no relative path could be formed.
  const bool inside = !ec && !relative.empty() && *relative.begin() != "..";
  if (!inside) {
    // A file from outside is stored under a folder named after the list, e.g. "images/a.png"; an
    // identical file already there is reused.
    relative = std::filesystem::path(list) / source.filename();
    if (auto there = platform::readWholeFile(folder / relative)) {
      if (*there != *bytes)
        return platform::failBecause(platform::pathText(folder / relative) +
                                     " already exists and holds another file");
    } else {
      auto out = platform::FileWriter::createBeneath(folder, relative);
      if (!out || !out->write(*bytes) || !out->close())
        return platform::failBecause("cannot write " + platform::pathText(folder / relative));
    }
  }
  const std::string file = utf8Of(relative);
  if (!isUtf8(file))
    return platform::failBecause("the file's folder has a name that is not UTF-8 text");
  Json entry = Json::object();
  entry["name"] = name;
  entry["file"] = file;
  // The list is created, or a non-list value replaced, only once the file is in place.
  Json& entries = project.manifest[list];
  if (!entries.is_array()) entries = Json::array();
  entries.push_back(std::move(entry));
  return name;
}

}  // namespace studio

namespace studio {

void removeFileEntry(WizardProject& project, const std::string& list, std::size_t index) {
  const auto entries = project.manifest.find(list);
  // A missing list, a list of another kind or an index out of range leaves the manifest unchanged.
  if (entries == project.manifest.end() || !entries->is_array() || index >= entries->size()) return;
  entries->erase(index);
}

}  // namespace studio
