#pragma once

// The calls go through pointers, which curl's type-checking macros would
// otherwise stand in the way of.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

namespace platform {

// libcurl's functions, loaded with the first request rather than with the
// program: its libraries (TLS and all) then cost a program that never makes
// a request, or has not made one yet, nothing.
struct CurlLibrary {
  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) urlSet;
  decltype(&::curl_url_get) urlGet;
  decltype(&::curl_url_cleanup) urlCleanup;
  decltype(&::curl_free) free;
};

// The library, loaded and initialised once; nothing when the system has no
// libcurl, or one older than 7.85 (whose protocol and request checks this
// program relies on), and then why.
const CurlLibrary* curlLibrary();
const std::string& curlLibraryProblem();

}  // namespace platform
