/*
 * Opens libcurl.so.4 with dlopen on first use, looks up each function the requests call, checks
 * the version and runs the global initialisation. The result is made once and kept for the whole
 * run: either a filled CurlLibrary or the reason there is none.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform {

namespace {

template <typename F>
bool resolve(void* handle, const char* name, F& into, std::string& problem) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  // Only the first missing function is named; a problem text that is already set is kept.
  if (!into && problem.empty()) problem = std::string("libcurl has no ") + name;
  return into != nullptr;
}

// The oldest libcurl with everything the requests set (CURLOPT_PROTOCOLS_STR).
constexpr unsigned kOldestVersion = 0x075500;  // 7.85.0

struct Loaded {
  std::optional<CurlLibrary> library;
  std::string problem;
};

Loaded load() {
  Loaded loaded;
  void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    loaded.problem = std::string("libcurl cannot be loaded: ") + (why ? why : "not found");
    return loaded;
  }
  CurlLibrary lib{};
  decltype(&::curl_version_info) versionInfo = nullptr;
  std::string& problem = loaded.problem;
  // The && chain stops at the first missing symbol, which leaves the remaining pointers null and
  // `complete` false.
  const bool complete = resolve(handle, "curl_version_info", versionInfo, problem) &&
                        resolve(handle, "curl_global_init", lib.globalInit, problem) &&
                        resolve(handle, "curl_easy_init", lib.easyInit, problem) &&
                        resolve(handle, "curl_easy_setopt", lib.easySetopt, problem) &&
                        resolve(handle, "curl_easy_perform", lib.easyPerform, problem) &&
                        resolve(handle, "curl_easy_getinfo", lib.easyGetinfo, problem) &&
                        resolve(handle, "curl_easy_cleanup", lib.easyCleanup, problem) &&
                        resolve(handle, "curl_easy_strerror", lib.easyStrerror, problem) &&
                        resolve(handle, "curl_slist_append", lib.slistAppend, problem) &&
                        resolve(handle, "curl_slist_free_all", lib.slistFreeAll, problem) &&
                        resolve(handle, "curl_url", lib.url, problem) &&
                        resolve(handle, "curl_url_set", lib.urlSet, problem) &&
                        resolve(handle, "curl_url_get", lib.urlGet, problem) &&
                        resolve(handle, "curl_url_cleanup", lib.urlCleanup, problem) &&
                        resolve(handle, "curl_free", lib.free, problem);
  // Once loaded, the library stays for the rest of the run: requests on
  // other threads may still hold its handles.
  if (!complete) return loaded;
  // CURLVERSION_NOW asks for the data layout these headers were built with.
  const curl_version_info_data* version = versionInfo(CURLVERSION_NOW);
  if (!version || version->version_num < kOldestVersion) {
    problem =
        std::string("libcurl ") + (version ? version->version : "?") + " is older than 7.85.0";
    return loaded;
  }
  // Global initialisation happens here, inside the one-time load, so it runs at most once per
  // process.
  if (lib.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    problem = "libcurl cannot be initialised";
    return loaded;
  }
  loaded.library = lib;
  return loaded;
}

const Loaded& loadedOnce() {
  // A function-local static is initialised once even when threads race to it. A failure is cached
  // as well, so a missing library is not looked for again.
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  const Loaded& loaded = loadedOnce();
  // The pointer points into the static and stays valid for the rest of the run; null means
  // curlLibraryProblem() explains why.
  return loaded.library ? &*loaded.library : nullptr;
}

const std::string& curlLibraryProblem() {
  return loadedOnce().problem;
}

}  // namespace platform
