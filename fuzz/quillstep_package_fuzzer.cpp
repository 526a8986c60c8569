// Fuzz target: the Quillstep package loader and every block reader, on an
// arbitrary file. Nothing may read outside the file, crash or hang.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/input_file.h"
#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers open files by path.
  const auto input = fuzzing::inputFile(data, size);
  if (!input) return 0;
  const std::filesystem::path& path = *input;

  quillstep::PackageImage image;
  if (!quillstep::loadPackage(path, image)) return 0;
  std::size_t sink = image.settings.title().size() + image.settings.buttonCaption(8).size() +
                     image.about.description().size() + image.trailer.customText().size();
  sink += quillstep::readRecipeText(path, image.header).size();
  for (bool simple : {false, true}) {
    auto sources = quillstep::readPageSources(path, image.header, simple);
    if (sources) sink += sources->recipeText.size() + sources->fieldTable.fields.size();
  }
  if (auto file = platform::FileReader::open(path)) {
    auto ad = quillstep::readAdData(*file, image.header);
    if (ad) sink += ad->files.size();
  }
  return sink == static_cast<std::size_t>(-1);
}
