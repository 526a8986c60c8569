#include "quillstep/advert/ad_update.h"

#include <system_error>
#include <vector>

#include "platform/base/file_url_text.h"
#include "platform/os/file_io.h"
#include "platform/os/temp_folder.h"
#include "quillstep/advert/ad_names.h"
#include "quillstep/advert/image_rewriter.h"

namespace quillstep {

namespace {

// Removes the staging folder and what this run put in it, and nothing else.
class StagingFolder {
 public:
  explicit StagingFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  ~StagingFolder() {
    std::error_code ignored;
    for (const auto& name : m_names)
      std::filesystem::remove(m_folder / name, ignored);
    std::filesystem::remove(m_folder, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  std::filesystem::path file(const std::filesystem::path& name) {
    m_names.push_back(name);
    return m_folder / name;
  }

 private:
  std::filesystem::path m_folder;
  std::vector<std::filesystem::path> m_names;
};

std::string asText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::filesystem::path cacheFolderOf(const std::filesystem::path& exe) {
  return exe.parent_path() / kCacheFolderName;
}

std::optional<std::filesystem::path> findCachedAdPage(const std::filesystem::path& cacheFolder,
                                                      std::string_view onlineUrl) {
  // The cache sits beside the program, perhaps in a folder others share: a
  // page someone else put there could read the user's files through links.
  std::filesystem::path page = cacheFolder / cachePageName(onlineUrl);
  if (!platform::belongsToUserAlone(cacheFolder) || !platform::belongsToUserAlone(page))
    return std::nullopt;
  if (!platform::FileReader::open(page)) return std::nullopt;
  return page;
}

AdUpdate updateAdCache(std::string_view onlineUrl, const AdCachePlaces& places,
                       const FetchToFile& fetch, const std::function<bool()>& stopped) {
  auto isStopped = [&] { return stopped && stopped(); };
  auto folder = platform::makeUniqueFolder(places.temp, kStagingPrefix);
  if (!folder) return AdUpdate::StagingUnwritable;
  StagingFolder staging(*folder);

  const std::string pageName = cachePageName(onlineUrl);
  const std::filesystem::path page = staging.file(pageName);
  if (!fetch(std::string(onlineUrl), page)) return AdUpdate::PageNotFetched;
  auto bytes = platform::readWholeFile(page);
  if (!bytes) return AdUpdate::PageNotFetched;

  // Every image's name in the cache, and the file it arrived in (none when
  // it did not arrive).
  std::vector<std::pair<std::filesystem::path, std::optional<std::filesystem::path>>> images;
  ImageSources sources;
  sources.siteRoot = siteRoot(onlineUrl);
  sources.pageFolderUrl = pageFolderUrl(onlineUrl);
  // A page may name images without end: past the limit nothing is fetched,
  // written or rewritten, so a page cannot fill the disk with files.
  sources.maxImages = kMaxAdvertImages;
  sources.fetch = [&](std::size_t k, const std::string& url) {
    std::filesystem::path name = std::to_string(k);
    name += places.exeName;
    std::optional<std::filesystem::path> arrived;
    if (!isStopped()) {
      std::filesystem::path file = staging.file(name);
      if (fetch(url, file)) arrived = std::move(file);
    }
    images.emplace_back(name, std::move(arrived));
    return platform::fileUrlText(places.cacheFolder / name);
  };
  const std::string rewritten = withBaseTag(rewriteImages(asText(*bytes), sources), onlineUrl);
  if (isStopped()) return AdUpdate::Stopped;

  // A cache that is not the user's alone (a link, or another user's folder)
  // is neither written nor, at the next opening, shown.
  if (!platform::makeOwnFolder(places.cacheFolder)) return AdUpdate::CacheUnwritable;
  // Each file is written beside its final name and renamed over it, so the
  // cache never holds half a file; the page comes last, after its images.
  // An image that did not arrive gets an empty file: the page shows a gap,
  // not an earlier download's picture of the same number.
  for (const auto& [name, file] : images) {
    std::optional<std::vector<std::uint8_t>> image;
    if (file) image = platform::readWholeFile(*file);
    platform::replaceFile(places.cacheFolder / name, image ? asText(*image) : std::string());
  }
  if (!platform::replaceFile(places.cacheFolder / pageName, rewritten))
    return AdUpdate::CacheUnwritable;
  return AdUpdate::Published;
}

}  // namespace quillstep
