#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform {

namespace {

template <typename F>
bool resolve(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  return into != nullptr;
}

std::optional<CurlLibrary> load() {
  void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  CurlLibrary lib{};
  const bool complete =
      resolve(handle, "curl_global_init", lib.globalInit) &&
      resolve(handle, "curl_easy_init", lib.easyInit) &&
      resolve(handle, "curl_easy_setopt", lib.easySetopt) &&
      resolve(handle, "curl_easy_perform", lib.easyPerform) &&
      resolve(handle, "curl_easy_getinfo", lib.easyGetinfo) &&
      resolve(handle, "curl_easy_cleanup", lib.easyCleanup) &&
      resolve(handle, "curl_easy_strerror", lib.easyStrerror) &&
      resolve(handle, "curl_slist_append", lib.slistAppend) &&
      resolve(handle, "curl_slist_free_all", lib.slistFreeAll) &&
      resolve(handle, "curl_url", lib.url) && resolve(handle, "curl_url_set", lib.urlSet) &&
      resolve(handle, "curl_url_get", lib.urlGet) &&
      resolve(handle, "curl_url_cleanup", lib.urlCleanup) && resolve(handle, "curl_free", lib.free);
  // Once loaded, the library stays for the rest of the run: requests on
  // other threads may still hold its handles.
  if (!complete || lib.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return lib;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static const std::optional<CurlLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace platform
