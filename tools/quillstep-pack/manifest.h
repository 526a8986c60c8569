#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "tools/packwriter/quillstep_package_writer.h"

namespace packtool {

// Where a wizard's parts came from, for the checks to name them.
struct ManifestSources {
  std::filesystem::path recipeFile;          // empty: the recipe is in the manifest
  std::vector<std::filesystem::path> files;  // every file the manifest names, as read
};

// Reads a wizard manifest (JSON) and the files it names, relative to the
// manifest's folder, or says why it cannot. A colour written as in HTML
// ("#ff0000") is stored without its "#".
platform::Reported<packwriter::QuillstepPackage> readManifest(const std::filesystem::path& manifest,
                                                              ManifestSources* sources = nullptr);

// The bytes of a file the manifest names, by its full path; nullopt when it
// cannot be read.
using ManifestFiles =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::filesystem::path&)>;

// The same reading for a manifest held as text, as if it stood at
// `manifestPath`, with its files taken from `files`: an editor reads the
// wizard as it is on screen, unsaved texts included, exactly as the packer
// will read it once saved.
platform::Reported<packwriter::QuillstepPackage> readManifestText(
    std::string_view text, const std::filesystem::path& manifestPath, const ManifestFiles& files,
    ManifestSources* sources = nullptr);

}  // namespace packtool
