#include "quillstep/advert/ad_extraction.h"

#include "platform/os/file_io.h"
#include "platform/os/stored_name.h"
#include "platform/os/temp_folder.h"
#include "quillstep/package/package_loader.h"

namespace quillstep {

std::optional<ExtractedAdvert> extractAdData(const std::filesystem::path& exe,
                                             const PackageHeader& header,
                                             const std::filesystem::path& temp) {
  auto file = platform::FileReader::open(exe);
  if (!file) return std::nullopt;
  ExtractedAdvert advert;
  auto ad = readAdData(*file, header);
  if (!ad) {
    // A table past the end gives no files; the head may still be whole.
    if (auto head = readAdHead(*file, header)) advert.head = std::move(head).value();
    return advert;
  }
  advert.head = ad->head;
  const std::filesystem::path folder = temp / kAdvertFolderName;
  // The window's guard reads only from folders that are the user's alone.
  platform::makeOwnFolder(folder);
  for (std::size_t i = 0; i < ad->files.size(); ++i) {
    const StoredFile& f = ad->files[i];
    auto target = platform::resolveStoredName(folder, f.name);
    if (!target) continue;
    extractStoredFile(exe, *target, f.absoluteOffset, f.size);
    if (static_cast<std::int64_t>(i) == ad->head.startIndex) advert.startPage = *target;
  }
  return advert;
}

}  // namespace quillstep
