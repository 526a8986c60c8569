#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/base/result.h"
#include "tools/packwriter/tarnwick_package_writer.h"

namespace mergetool {

// Reads an ebook manifest (JSON) naming the files, title, menu and branding.
// File paths are relative to the manifest's folder; a file is stored under
// its own name.
// Says why when it cannot.
platform::Reported<packwriter::TarnwickPackage> readEbookManifest(
    const std::filesystem::path& manifest);

// Prints the records and the file table of a merged (or fresh) stub.
bool inspectEbook(const std::filesystem::path& program, std::ostream& out);

}  // namespace mergetool
