#pragma once

#include <string>
#include <string_view>

namespace quillstep {

// The cached copy of an online advert page is named after its address: the
// sum of i * byte[i] over the address's bytes (the first byte weighs 0), in
// decimal, then ".html". "abc" gives 296.html.
std::string cachePageName(std::string_view url);

// The address cut right after the first "/" behind a leading "http://" (or
// anywhere, without that prefix); with no "/" there, the address and "/".
// Image sources that start with "/" are fetched from here.
std::string siteRoot(std::string_view url);
// The same with the last "/": relative image sources are fetched from here.
std::string pageFolderUrl(std::string_view url);

// A download address as the advert fetches it: a leading lower-case
// "http://" is dropped, the host runs to the first "/", and the path is the
// rest ("/" when there is none). "HTTP://..." thus gives the host "HTTP:",
// which no request can reach.
struct DownloadAddress {
  std::string host;
  std::string path;
};
DownloadAddress splitDownloadAddress(std::string_view url);

// The base element put into a cached page: links without a target of their
// own open in a browser window named "_new", and relative ones resolve in
// the online page's folder.
std::string baseTag(std::string_view url);

}  // namespace quillstep
