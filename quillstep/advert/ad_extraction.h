#pragma once

#include <filesystem>
#include <optional>

#include "quillstep/package/package_blocks.h"

namespace quillstep {

inline constexpr char kAdvertFolderName[] = "vlt_temp";

struct ExtractedAdvert {
  AdDataHead head;
  // The start page's full path; nothing when the package names none that
  // could be written (no files, an index outside the table, a damaged table,
  // an unsafe name).
  std::optional<std::filesystem::path> startPage;
};

// Writes the advert's files into temp/"vlt_temp" under their stored names
// ("\" or "/" between folders; a name that would land outside is skipped).
// Nothing only when the executable cannot be opened.
std::optional<ExtractedAdvert> extractAdData(const std::filesystem::path& exe,
                                             const PackageHeader& header,
                                             const std::filesystem::path& temp);

}  // namespace quillstep
