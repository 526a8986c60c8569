#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// Everything the page builders take from the executable, read in one pass
// with one open handle. The simple builder needs only the recipe; the field
// builder also needs the fields, images, stylesheet and link variables.
struct PageSources {
  std::string recipeText;  // recipe entry 0 up to its first zero byte
  FieldTable fieldTable;
  StyleText style;
  std::vector<LinkRecord> links;
};

BlockResult<PageSources> readPageSources(const std::filesystem::path& exe,
                                         const PackageHeader& header, bool simpleMode);

}  // namespace quillstep
