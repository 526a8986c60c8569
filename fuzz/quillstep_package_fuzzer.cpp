// Fuzz target: the Quillstep package loader and every block reader, on an
// arbitrary file. Nothing may read outside the file, crash or hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers open files by path; an in-memory file keeps the loop fast.
  static const int fd = memfd_create("package", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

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
