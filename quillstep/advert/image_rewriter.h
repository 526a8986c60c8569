#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillstep {

// Where the images of a downloaded advert page come from and go to.
struct ImageSources {
  std::string siteRoot;       // for sources that start with "/"
  std::string pageFolderUrl;  // for relative sources
  // Fetches image number k (0, 1, ... in tag order) from url and returns the
  // text that takes the source's place, between double quotes. Its success
  // is not looked at: a missing image keeps its local reference.
  std::function<std::string(std::size_t k, const std::string& url)> fetch;
  // Tags rewritten at most; the ones after them pass through as they are.
  std::size_t maxImages = static_cast<std::size_t>(-1);
};

// Gives every "<img" or "<IMG" tag of a page a local image: the source value
// after "src" (or, without one, "SRC") is replaced by what `fetch` returns,
// in double quotes. A quoted value goes with its quotes; an unquoted value
// ends before the first byte that cannot be part of a path, and that byte is
// dropped. A tag without either spelling, the tags past `maxImages`, and all
// other text, pass through.
std::string rewriteImages(std::string_view page, const ImageSources& sources);

// The page with the base element for `url` put in: right after "<head>" (or
// "<HEAD>"), else in a new head right after "<html>" (or "<HTML>"), else
// around the whole page in a new html and head.
std::string withBaseTag(std::string_view page, std::string_view url);

}  // namespace quillstep
