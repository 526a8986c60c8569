#pragma once

// What the authoring commands' manifest readers share: one error type, the
// check against unknown keys, and reading the files a manifest names.

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace manifest {

struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Rejects keys the reader does not know, so a typo is not silently ignored.
void onlyKeys(const nlohmann::json& object, const char* where,
              std::initializer_list<const char*> keys);

// The manifest's JSON; throws ManifestError when it cannot be opened.
nlohmann::json parseFile(const std::filesystem::path& manifest);

// No manifest nests its lists and objects more than a few levels; one that
// nests more than kMaxNesting is refused before it is parsed, as a hostile
// one could otherwise exhaust the stack of everything that walks it.
inline constexpr int kMaxNesting = 64;
// Throws ManifestError when JSON text nests deeper than kMaxNesting.
void checkNesting(std::string_view text);

// A file the manifest names, relative to the manifest's folder. The name is
// JSON text, so UTF-8: on Windows it converts to the wide name of that file.
std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name);

// A file's bytes or text; throws ManifestError when it cannot be read.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);

}  // namespace manifest
