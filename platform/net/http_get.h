#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace platform {

// Plain HTTP GET requests for background work (advert pages, the referral
// template). Each request is bounded: a connect time-out, an abort when the
// answer stalls, a size limit and a cancel flag, so no request can keep the
// program alive.
struct HttpGetOptions {
  std::string userAgent;
  long connectTimeoutSeconds = 10;
  long stallSeconds = 15;  // no byte for this long ends the transfer
  long maxRedirects = 5;
  std::uint64_t maxBytes = 64ull << 20;
  // Set from another thread to end a transfer within about a second.
  const std::atomic<bool>* cancel = nullptr;
};

enum class HttpError {
  BadAddress,      // the host is no name or address with an optional port
  NotReached,      // no connection, refused, timed out, or the answer stalled
  Status,          // an answer other than 2xx
  Incomplete,      // the body broke off
  TooLarge,        // more than maxBytes
  Cancelled,       // the cancel flag was set
  FileUnwritable,  // the target file could not be created or written
};

// GET http://host + path, where host is "name" or "name:port" and path
// starts with "/". Redirects are followed (http and https only). The body of
// a 2xx answer goes into `file`, created anew without following a link at
// its name; after a failure the file's content means nothing.
Result<Done, HttpError> httpGetToFile(std::string_view host, std::string_view path,
                                      const std::filesystem::path& file,
                                      const HttpGetOptions& options);

// The same into memory, keeping the first `keepBytes` bytes of the body; the
// transfer ends once they are there.
Result<std::string, HttpError> httpGetText(std::string_view host, std::string_view path,
                                           std::size_t keepBytes, const HttpGetOptions& options);

// Whether host is a name or IPv4 address (letters, digits, "-", ".") with an
// optional ":port" that requestablePort allows.
bool requestableHost(std::string_view host);
// 80, 443, or a port from 1024 up that is not a known non-web service's.
bool requestablePort(unsigned port);

}  // namespace platform
