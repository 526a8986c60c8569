#include "quillstep/advert/ad_names.h"

#include <cstdint>

#include "platform/base/ascii.h"

namespace quillstep {

namespace {

constexpr std::string_view kHttp = "http://";

std::string cutAfterSlash(std::string_view url, bool last) {
  const std::size_t from = url.starts_with(kHttp) ? kHttp.size() : 0;
  const std::string_view rest = url.substr(from);
  const std::size_t slash = last ? rest.rfind('/') : rest.find('/');
  if (slash == std::string_view::npos) return std::string(url) + "/";
  return std::string(url.substr(0, from + slash + 1));
}

}  // namespace

std::string cachePageName(std::string_view url) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < url.size(); ++i)
    sum += i * static_cast<unsigned char>(url[i]);
  return std::to_string(sum) + ".html";
}

std::string siteRoot(std::string_view url) {
  return cutAfterSlash(url, false);
}

std::string pageFolderUrl(std::string_view url) {
  return cutAfterSlash(url, true);
}

DownloadAddress splitDownloadAddress(std::string_view url) {
  if (url.starts_with(kHttp)) url.remove_prefix(kHttp.size());
  const std::size_t slash = url.find('/');
  if (slash == std::string_view::npos) return {std::string(url), "/"};
  return {std::string(url.substr(0, slash)), std::string(url.substr(slash))};
}

std::string baseTag(std::string_view url) {
  // Here the prefix is stripped in any case and written back in lower case. Everything after the
  // last slash is dropped; with no slash the address is kept whole.
  if (platform::startsWithNoCase(url, kHttp)) url.remove_prefix(kHttp.size());
  const std::size_t slash = url.rfind('/');
  if (slash != std::string_view::npos) url = url.substr(0, slash + 1);
  std::string tag = "<base target=\"_new\" href=\"http://";
  tag += url;
  tag += "\">";
  return tag;
}

}  // namespace quillstep
