#pragma once

#include <filesystem>
#include <string>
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

}  // namespace packtool
