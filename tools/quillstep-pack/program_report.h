#pragma once

#include <filesystem>
#include <ostream>

namespace packtool {

// Prints a packed program's header, settings, about block, trailer and a
// summary of every variable block. Returns false when no package is found.
bool inspectProgram(const std::filesystem::path& program, std::ostream& out);

}  // namespace packtool
