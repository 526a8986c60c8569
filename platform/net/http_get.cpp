#include "platform/net/http_get.h"

#include "platform/net/curl_library.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <optional>

#include "platform/os/file_io.h"

namespace platform {

namespace {

// The library, once perform has found it there.
const CurlLibrary& lib() {
  return *curlLibrary();
}

// Where the body goes, and why a transfer was ended from our side.
struct Sink {
  std::optional<FileWriter>* file = nullptr;
  std::string* text = nullptr;
  std::size_t keepBytes = 0;
  bool textFull = false;
  std::uint64_t received = 0;
  std::uint64_t maxBytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  bool hopRefused = false;
  CURL* curl = nullptr;
  const std::atomic<bool>* cancel = nullptr;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  sink->received += bytes;
  if (sink->received > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;
  }
  if (sink->text) {
    const std::size_t room = sink->keepBytes - sink->text->size();
    sink->text->append(data, std::min(room, bytes));
    if (sink->text->size() == sink->keepBytes) {
      sink->textFull = true;
      return 0;  // enough: end the transfer
    }
    return bytes;
  }
  if (!(*sink->file)->write(std::string_view(data, bytes))) {
    sink->writeFailed = true;
    return 0;
  }
  return bytes;
}

// Whether the address curl is about to request (the first one, or where a
// redirect leads) passes the same rules as the address we were given.
bool requestableUrl(const char* url) {
  CURLU* parts = lib().url();
  if (!parts) return false;
  bool allowed = false;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (lib().urlSet(parts, CURLUPART_URL, url, 0) == CURLUE_OK &&
      lib().urlGet(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      lib().urlGet(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      lib().urlGet(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    const std::string_view s(scheme);
    // The same rule as for an address given directly, port and all; an IPv6
    // literal keeps its brackets here and is refused, as it is there.
    std::string hostPort(host);
    hostPort.append(1, ':').append(port);
    allowed = (s == "http" || s == "https") && requestableHost(hostPort);
  }
  lib().free(scheme);
  lib().free(host);
  lib().free(port);
  lib().urlCleanup(parts);
  return allowed;
}

// Called before every connection, redirects included: a hop to a refused
// port, scheme or host is never connected to, let alone sent a request.
curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* sink = static_cast<Sink*>(user);
  unsigned port = 0;
  if (address->family == AF_INET && address->addrlen >= sizeof(sockaddr_in))
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_port);
  else if (address->family == AF_INET6 && address->addrlen >= sizeof(sockaddr_in6))
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_port);
  char* url = nullptr;
  lib().easyGetinfo(sink->curl, CURLINFO_EFFECTIVE_URL, &url);
  if (!requestablePort(port) || !url || !requestableUrl(url)) {
    sink->hopRefused = true;
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

// Called before every request, on a new connection or a reused one: behind
// a proxy the connection is the proxy's, so the address itself is checked
// here, port and all.
int beforeRequest(void* user, char*, char*, int, int) {
  auto* sink = static_cast<Sink*>(user);
  char* url = nullptr;
  lib().easyGetinfo(sink->curl, CURLINFO_EFFECTIVE_URL, &url);
  if (url && requestableUrl(url)) return CURL_PREREQFUNC_OK;
  sink->hopRefused = true;
  return CURL_PREREQFUNC_ABORT;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* sink = static_cast<Sink*>(user);
  return sink->cancel && sink->cancel->load() ? 1 : 0;
}

// A host that requestableHost allows and a path from the site's root.
bool requestableAddress(std::string_view host, std::string_view path) {
  return requestableHost(host) && path.starts_with('/');
}

// The most a piece of the body holds as it arrives.
constexpr long kPieceBytes = 10240;

// The address has been checked (requestableAddress).
Result<Done, HttpError> perform(std::string_view host, std::string_view path, Sink& sink,
                                const HttpGetOptions& options) {
  if (!curlLibrary()) return fail(HttpError::NotReached, curlLibraryProblem());
  CURL* curl = lib().easyInit();
  if (!curl) return fail(HttpError::NotReached);
  const std::string url = "http://" + std::string(host) + std::string(path);
  // The request carries the host and the user agent, nothing else.
  curl_slist* headers = lib().slistAppend(nullptr, "Accept:");
  lib().easySetopt(curl, CURLOPT_URL, url.c_str());
  // The body arrives in pieces of at most this size.
  lib().easySetopt(curl, CURLOPT_BUFFERSIZE, kPieceBytes);
  // curl's own words on a failure say more than its code's name.
  char reason[CURL_ERROR_SIZE] = {};
  lib().easySetopt(curl, CURLOPT_ERRORBUFFER, reason);
  lib().easySetopt(curl, CURLOPT_HTTPHEADER, headers);
  lib().easySetopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
  lib().easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib().easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib().easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib().easySetopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
  lib().easySetopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  lib().easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib().easySetopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
  lib().easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib().easySetopt(curl, CURLOPT_WRITEFUNCTION, receive);
  lib().easySetopt(curl, CURLOPT_WRITEDATA, &sink);
  lib().easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib().easySetopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  lib().easySetopt(curl, CURLOPT_XFERINFODATA, &sink);
  sink.curl = curl;
  lib().easySetopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
  lib().easySetopt(curl, CURLOPT_OPENSOCKETDATA, &sink);
  lib().easySetopt(curl, CURLOPT_PREREQFUNCTION, beforeRequest);
  lib().easySetopt(curl, CURLOPT_PREREQDATA, &sink);
  const CURLcode code = lib().easyPerform(curl);
  long status = 0;
  lib().easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib().slistFreeAll(headers);
  lib().easyCleanup(curl);

  if (sink.cancel && sink.cancel->load()) return fail(HttpError::Cancelled);
  if (sink.hopRefused) return fail(HttpError::BadAddress, "a redirect led to a refused address");
  if (sink.tooLarge) return fail(HttpError::TooLarge);
  if (sink.writeFailed) return fail(HttpError::FileUnwritable);
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.textFull)) {
    if (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR) return fail(HttpError::Incomplete);
    return fail(HttpError::NotReached, reason[0] ? reason : lib().easyStrerror(code));
  }
  if (status < 200 || status > 299) return fail(HttpError::Status, std::to_string(status));
  return Done{};
}

}  // namespace

bool requestableHost(std::string_view host) {
  const std::size_t colon = host.find(':');
  const std::string_view name = host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.'))
      return false;
  if (colon == std::string_view::npos) return true;
  const std::string_view port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return requestablePort(value);
}

bool requestablePort(unsigned port) {
  // Web ports, and high ports other than those of services that a request
  // shaped like HTTP could be made to talk to (as browsers refuse them).
  static constexpr unsigned kRefused[] = {1719, 1720, 1723, 2049, 3659, 4045, 5060, 5061, 6000,
                                          6566, 6665, 6666, 6667, 6668, 6669, 6697, 10080};
  if (port == 80 || port == 443) return true;
  if (port < 1024 || port > 65535) return false;
  for (unsigned refused : kRefused)
    if (port == refused) return false;
  return true;
}

Result<Done, HttpError> httpGetToFile(std::string_view host, std::string_view path,
                                      const std::filesystem::path& file,
                                      const HttpGetOptions& options) {
  // The address is checked before the file is made, once for the request.
  if (!requestableAddress(host, path)) return fail(HttpError::BadAddress);
  std::optional<FileWriter> writer = FileWriter::create(file);
  if (!writer) return fail(HttpError::FileUnwritable);
  Sink sink;
  sink.file = &writer;
  sink.maxBytes = options.maxBytes;
  sink.cancel = options.cancel;
  auto result = perform(host, path, sink, options);
  if (!writer->close() && result) return fail(HttpError::FileUnwritable);
  return result;
}

Result<std::string, HttpError> httpGetText(std::string_view host, std::string_view path,
                                           std::size_t keepBytes, const HttpGetOptions& options) {
  std::string text;
  Sink sink;
  sink.text = &text;
  sink.keepBytes = keepBytes;
  sink.maxBytes = options.maxBytes;
  sink.cancel = options.cancel;
  if (keepBytes == 0) sink.textFull = true;
  if (!requestableAddress(host, path)) return fail(HttpError::BadAddress);
  auto result = perform(host, path, sink, options);
  if (!result) return result.failure();
  return text;
}

}  // namespace platform
