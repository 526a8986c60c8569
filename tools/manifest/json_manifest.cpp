/*
 * Reads a manifest into JSON after a depth check on its raw text, and gives manifest readers
 * helpers that reject unknown keys, resolve names against the manifest's folder and read the files
 * they name. Failures found here are thrown as ManifestError with a reason meant for the author.
 */
#include "tools/manifest/json_manifest.h"
#include "platform/os/name_text.h"

#include <set>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"

namespace manifest {

void onlyKeys(const nlohmann::json& object, const char* where,
              std::initializer_list<const char*> keys) {
  if (!object.is_object()) throw ManifestError(std::string(where) + " must be an object");
  const std::set<std::string> allowed(keys.begin(), keys.end());
  // Only the first unknown key is reported, since the throw ends the scan.
  for (const auto& [key, value] : object.items())
    if (!allowed.count(key)) throw ManifestError("unknown key \"" + key + "\" in " + where);
}

nlohmann::json parseFile(const std::filesystem::path& manifest) {
  const auto bytes = platform::readWholeFile(manifest);
  if (!bytes) throw ManifestError("cannot open " + platform::pathText(manifest));
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The depth check runs on the raw text before parsing, so a too-deep manifest is refused with
  // this module's own message.
  checkNesting(text);
  return nlohmann::json::parse(text);
}

void checkNesting(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  // Brackets inside strings are not counted, and the escape flag keeps \" from ending a string, so
  // "a\"[" counts no bracket.
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting)
        throw ManifestError("the manifest nests lists and objects more than " +
                            std::to_string(kMaxNesting) + " levels deep");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name) {
  // Names in a manifest are UTF-8 text, turned into a path before they are joined to the folder.
  return folder / platform::pathFromUtf8(name);
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  auto bytes = platform::readWholeFile(path);
  if (!bytes) throw ManifestError("cannot read " + platform::pathText(path));
  return *bytes;
}

std::string readText(const std::filesystem::path& path) {
  auto bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace manifest
