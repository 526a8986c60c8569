#pragma once

#include <filesystem>
#include <string>

#include "tools/packwriter/quillstep_package_writer.h"

namespace packtool {

// Reads a wizard manifest (JSON) and the files it names, relative to the
// manifest's folder. On failure returns false and sets `error`.
bool readManifest(const std::filesystem::path& manifest, packwriter::QuillstepPackage& out,
                  std::string& error);

}  // namespace packtool
