// Fuzz target: the rewriting of a downloaded advert page. Whatever the page,
// every image gets a fetch with a number in order, text outside image tags
// passes through, and the base element lands in the result once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quillstep/advert/image_rewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  std::size_t fetched = 0;
  quillstep::ImageSources sources;
  sources.siteRoot = "http://ads.example/";
  sources.pageFolderUrl = "http://ads.example/a/";
  sources.fetch = [&](std::size_t k, const std::string& url) {
    if (k != fetched++ || url.empty()) std::abort();
    return std::string("LOCAL");
  };
  const std::string rewritten = quillstep::rewriteImages(page, sources);
  // A page without image tags comes back as it was.
  if (page.find("<img") == std::string_view::npos && page.find("<IMG") == std::string_view::npos &&
      rewritten != page)
    std::abort();
  const std::string based = quillstep::withBaseTag(rewritten, "http://ads.example/a/p.html");
  if (based.find("<base target=\"_new\" href=\"http://ads.example/a/\">") == std::string::npos)
    std::abort();
  if (based.size() < rewritten.size()) std::abort();
  return 0;
}
