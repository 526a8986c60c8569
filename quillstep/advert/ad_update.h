#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillstep {

inline constexpr char kCacheFolderName[] = "cache";
inline constexpr char kStagingPrefix[] = "vlt_cachetemp-";
// Images of one page fetched at most, and bytes of one download in all.
inline constexpr std::size_t kMaxAdvertImages = 1000;
inline constexpr std::uint64_t kMaxAdvertBytes = 64ull << 20;
inline constexpr char kAdUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.1.4322)";

// Fetches an address into a file. True only when the whole body of a
// successful answer is there; a refused, failed, cut-off or cancelled
// transfer is false.
using FetchToFile = std::function<bool(const std::string& url, const std::filesystem::path& file)>;

// Where an advert download works and publishes.
struct AdCachePlaces {
  std::filesystem::path cacheFolder;  // "cache" beside the executable
  std::filesystem::path temp;         // the user's private temporary folder
  std::filesystem::path exeName;      // the executable's file name
};

// "cache" in the executable's folder.
std::filesystem::path cacheFolderOf(const std::filesystem::path& exe);

// The cached page of `onlineUrl` when it is there and can be read, and the
// page and the cache folder are the user's alone (see belongsToUserAlone).
std::optional<std::filesystem::path> findCachedAdPage(const std::filesystem::path& cacheFolder,
                                                      std::string_view onlineUrl);

enum class AdUpdate { Published, PageNotFetched, Stopped, CacheUnwritable, StagingUnwritable };

// Fetches the online advert page and its images into a staging folder of
// its own in the private temporary folder, rewrites the page to use the
// local images (by file URL, so the page's base address cannot send them
// to the web) with its links going to a window named "_new", and publishes
// page and images in the cache folder. Nothing is published unless the page
// arrived whole and the run was not stopped; an image that did not arrive
// keeps its local reference and is published as an empty file, a gap. Image
// tags past the first kMaxAdvertImages stay as the page wrote them, with no
// file. The staging folder is removed.
AdUpdate updateAdCache(std::string_view onlineUrl, const AdCachePlaces& places,
                       const FetchToFile& fetch, const std::function<bool()>& stopped = {});

}  // namespace quillstep
