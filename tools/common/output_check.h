#pragma once

#include <filesystem>
#include <vector>

#include "tools/common/diagnostics.h"

namespace packtool {

// An output that is one of the packing's own inputs (the manifest, the stub,
// a file the manifest names) would be replaced by the program: an error,
// reported against the manifest. Nothing is said for an empty output.
void checkOutputIsNoInput(const std::filesystem::path& manifest,
                          const std::filesystem::path& output,
                          const std::vector<std::filesystem::path>& inputs,
                          Diagnostics& diagnostics);

}  // namespace packtool
