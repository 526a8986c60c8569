#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/packwriter/quillstep_package_writer.h"

namespace packtool {

// Where a wizard's parts came from, for the checks to name them.
struct ManifestSources {
  std::filesystem::path recipeFile;          // empty: the recipe is in the manifest
  std::vector<std::filesystem::path> files;  // every file the manifest names, as read
};

// Reads a wizard manifest (JSON) and the files it names, relative to the
// manifest's folder. On failure returns false and sets `error`. A colour
// written as in HTML ("#ff0000") is stored without its "#".
bool readManifest(const std::filesystem::path& manifest, packwriter::QuillstepPackage& out,
                  std::string& error, ManifestSources* sources = nullptr);

}  // namespace packtool
