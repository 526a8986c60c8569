#pragma once

#include <filesystem>

#include "tools/common/diagnostics.h"
#include "tools/packwriter/quillstep_package_writer.h"
#include "tools/quillstep-pack/manifest.h"

namespace packtool {

// The files of one packing: the manifest, what it named, the stub and the
// program to write (empty when only checking).
struct PackingPlaces {
  std::filesystem::path manifest;
  ManifestSources sources;
  std::filesystem::path stub;
  std::filesystem::path output;
};

// The mistakes an author makes that the end user would otherwise meet:
// errors for what cannot work (an output that would replace an input, a
// stub that already carries a wizard, field names the pages cannot carry,
// colours the pages cannot use, names given twice), warnings for what
// probably does not do what was meant (placeholders without a question,
// questions no placeholder uses, empty steps, names that depend on the
// code page).
void checkWizard(const packwriter::QuillstepPackage& package, const PackingPlaces& places,
                 Diagnostics& diagnostics);

}  // namespace packtool
