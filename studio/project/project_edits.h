#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "studio/project/wizard_project.h"

namespace studio {

// The edits the studio makes to a wizard. Each changes only what it names:
// the rest of the manifest, keys the studio does not show included, stays as
// it was, and a key it adds goes after the others of its object.

// A value by JSON pointer ("/settings/title"); `fallback` where there is
// none or it has another type.
Json valueAt(const WizardProject& project, const std::string& pointer, const Json& fallback);
// Sets a value, making the objects on the way.
void setValueAt(WizardProject& project, const std::string& pointer, Json value);

// A text that the manifest gives inline as "key" or as the file "keyFile"
// of the object at `object` ("/about", "/fields/2"): the text edits either
// way, the file's text saved with the project.
std::string textValue(const WizardProject& project, const std::string& object,
                      const std::string& key);
void setTextValue(WizardProject& project, const std::string& object, const std::string& key,
                  const std::string& text);

// Whether that text is held in a file: its bytes are then the program's
// code page, where inline texts are the manifest's UTF-8.
bool textInFile(const WizardProject& project, const std::string& object, const std::string& key);

// The recipe, the template of the outputs: inline "text" or a "file".
std::string recipeText(const WizardProject& project);
void setRecipeText(WizardProject& project, const std::string& text);
bool recipeInFile(const WizardProject& project);

// The output buttons as bits (1 << slot), whether the manifest lists names
// or gives the number; set, they are written as names in slot order.
std::uint32_t outputButtonBits(const WizardProject& project);
void setOutputButtonBits(WizardProject& project, std::uint32_t bits);

// The questions.
std::size_t fieldCount(const WizardProject& project);
std::string fieldName(const WizardProject& project, std::size_t index);
std::vector<std::string> fieldNames(const WizardProject& project);
bool fieldFlag(const WizardProject& project, std::size_t index, const std::string& flag);
void setFieldFlag(WizardProject& project, std::size_t index, const std::string& flag, bool on);
// The image of a question by its name among the project's images; an empty
// name takes the image away.
void setFieldImage(WizardProject& project, std::size_t index, const std::string& image);
// Inserts a new question at `index` (at most the count) with a name no
// other question has; returns its index.
std::size_t addField(WizardProject& project, std::size_t index);
void removeField(WizardProject& project, std::size_t index);
// Moves a question so that it stands at `to`.
void moveField(WizardProject& project, std::size_t from, std::size_t to);

// The flags a question may have, as the manifest names them.
const std::vector<std::string>& fieldFlagNames();

// The names of the entries of "images" or "companions".
std::vector<std::string> fileEntryNames(const WizardProject& project, const std::string& list);
// The same with each entry's place in its list; an entry without a name
// (the checks name it) is left out, so places and rows may differ.
struct FileEntry {
  std::size_t index;
  std::string name;
};
std::vector<FileEntry> fileEntries(const WizardProject& project, const std::string& list);

// Adds a file to "images" or "companions": copied into the wizard's folder
// (under the list's name) unless it lies there already, and listed under its
// file name. A saved project is needed, for the folder.
platform::Reported<std::string> addFileEntry(WizardProject& project, const std::string& list,
                                             const std::filesystem::path& source);

// Takes entry `index` out of "images" or "companions"; its file stays.
void removeFileEntry(WizardProject& project, const std::string& list, std::size_t index);

}  // namespace studio
