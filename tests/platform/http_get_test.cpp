/*
 * Runs httpGetToFile and httpGetText against a local HttpTestServer whose answers each test
 * registers by path. Each test then checks the returned error code, the saved file or the requests
 * the server recorded. The cases cover the exact request head, how each failure maps to an
 * HttpError, where redirects may lead, a proxy taken from the environment, stalls and cancelling,
 * a link at the target name, and how text is cut to a byte limit.
 */
#include "platform/net/http_get.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::HttpError;
using testing_support::HttpTestServer;
using Answer = testing_support::HttpTestServer::Answer;
using testing_support::readText;
using Clock = std::chrono::steady_clock;

// Two-second connect and stall limits keep the failing cases short, and the user agent is matched
// verbatim in the request head.
platform::HttpGetOptions options() {
  platform::HttpGetOptions o;
  o.userAgent = "Test Agent/1.0";
  o.connectTimeoutSeconds = 2;
  o.stallSeconds = 2;
  return o;
}

class HttpGet : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "body"; }
  testing_support::TempDir dir_;
  HttpTestServer server_;
};

TEST_F(HttpGet, SavesTheBodyAndSendsOnlyHostAndAgent) {
  server_.answer("/a/page.html", Answer::ok("<p>hello</p>"));
  ASSERT_TRUE(platform::httpGetToFile(server_.hostPort(), "/a/page.html", file(), options()));
  EXPECT_EQ(readText(file()), "<p>hello</p>");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The head is compared whole, so any header beyond Host and User-Agent fails the test.
  EXPECT_EQ(requests[0].head, "GET /a/page.html HTTP/1.1\r\nHost: " + server_.hostPort() +
                                  "\r\nUser-Agent: Test Agent/1.0\r\n\r\n");
}

TEST_F(HttpGet, EachFailureIsReportedAsSuch) {
  server_.answer("/gone", Answer::withStatus(404, "no"));
  server_.answer("/broken", Answer::withStatus(500, "oops"));
  server_.answer("/cut", Answer::dropped(std::string(3000, 'x')));
  server_.answer("/loop", Answer::redirect(server_.url("/loop")));
  server_.answer("/big", Answer::ok(std::string(5000, 'b')));
  // A redirect may lead to the web only, never to a local file.
  server_.answer("/tofile", Answer::redirect("file:///etc/hostname"));
  struct Case {
    const char* path;
    HttpError error;
  };
  auto o = options();
  // With the limit at 4096, the 5000-byte body of /big is TooLarge. /cut is dropped after 3000
  // bytes, which is under the limit, so it is Incomplete.
  o.maxBytes = 4096;
  for (const Case& c :
       {Case{"/gone", HttpError::Status}, Case{"/broken", HttpError::Status},
        Case{"/cut", HttpError::Incomplete}, Case{"/loop", HttpError::NotReached},
        Case{"/big", HttpError::TooLarge}, Case{"/tofile", HttpError::NotReached}}) {
    auto result = platform::httpGetToFile(server_.hostPort(), c.path, file(), o);
    ASSERT_FALSE(result) << c.path;
    EXPECT_EQ(result.code(), c.error) << c.path << " " << result.failure().detail;
  }
  // A port where no one listens.
  HttpTestServer* none = new HttpTestServer;
  // The port of a server that is then destroyed is used as one where no one listens.
  const std::string closed = none->hostPort();
  delete none;
  auto refused = platform::httpGetToFile(closed, "/", file(), options());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.code(), HttpError::NotReached);
}

TEST_F(HttpGet, RedirectsAreFollowed) {
  server_.answer("/old", Answer::redirect(server_.url("/new")));
  server_.answer("/new", Answer::ok("moved here"));
  ASSERT_TRUE(platform::httpGetToFile(server_.hostPort(), "/old", file(), options()));
  EXPECT_EQ(readText(file()), "moved here");
}

// A listening socket on a port the rules refuse, to see whether anyone
// connected to it.
class RefusedPortListener {
 public:
  // bind or listen can fail, for example when the port is already taken, and listening_ then stays
  // false so the test skips its check.
  explicit RefusedPortListener(unsigned short port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(fd_, 4) == 0;
    // Non-blocking, so accept in connectedTo returns at once when no connection is pending instead
    // of waiting.
    fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~RefusedPortListener() { close(fd_); }
  bool listening() const { return listening_; }
  bool connectedTo() const {
    // Takes one queued connection if there is one and closes it at once; an empty queue means no
    // one connected.
    const int peer = accept(fd_, nullptr, nullptr);
    if (peer < 0) return false;
    close(peer);
    return true;
  }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

TEST_F(HttpGet, RedirectsToRefusedAddressesAreNotFollowed) {
  RefusedPortListener irc(6667);
  server_.answer("/to-irc", Answer::redirect("http://127.0.0.1:6667/x"));
  server_.answer("/to-ssh", Answer::redirect("http://127.0.0.1:22/x"));
  server_.answer("/to-low", Answer::redirect("https://127.0.0.1:1023/x"));
  server_.answer("/to-ipv6",
                 Answer::redirect("http://[::1]:" + server_.hostPort().substr(10) + "/"));
  server_.answer("/to-ftp", Answer::redirect("ftp://127.0.0.1:2121/x"));
  // Each hop is checked, not only the first redirect.
  server_.answer("/hop", Answer::redirect(server_.url("/to-irc")));
  for (const char* path : {"/to-irc", "/to-ssh", "/to-low", "/to-ipv6", "/hop"}) {
    auto r = platform::httpGetToFile(server_.hostPort(), path, file(), options());
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(r.code(), HttpError::BadAddress) << path << " " << r.failure().detail;
  }
  auto ftp = platform::httpGetToFile(server_.hostPort(), "/to-ftp", file(), options());
  EXPECT_FALSE(ftp);
  // Checked only when the port could be bound; an accepted connection would show that a refused
  // redirect was still dialled.
  if (irc.listening()) {
    EXPECT_FALSE(irc.connectedTo());
  }
}

// Behind a proxy the connection is the proxy's; the address each hop names
// is still checked before the proxy is asked for it.
TEST_F(HttpGet, RedirectsThroughAProxyAreCheckedToo) {
  struct ProxyEnvironment {
    // Clearing the no_proxy and all_proxy variants leaves http_proxy, pointed at the test server,
    // as the only proxy setting. Only http_proxy is unset afterwards.
    explicit ProxyEnvironment(const std::string& proxy) {
      for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
      setenv("http_proxy", proxy.c_str(), 1);
    }
    ~ProxyEnvironment() { unsetenv("http_proxy"); }
  } proxy(server_.url(""));
  // Answers are keyed by the full URL because a request sent to a proxy names its whole target.
  server_.answer("http://ads.example/start", Answer::redirect("http://127.0.0.1:25/smtp"));
  server_.answer("http://ads.example/fine", Answer::ok("through the proxy"));
  auto refused = platform::httpGetText("ads.example", "/start", 100, options());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.code(), HttpError::BadAddress);
  // No request to the proxy may name port 25, which shows the refused hop was checked before the
  // proxy was asked.
  for (const auto& r : server_.requests())
    EXPECT_EQ(r.path.find(":25/"), std::string::npos) << r.path;
  auto fine = platform::httpGetText("ads.example", "/fine", 100, options());
  ASSERT_TRUE(fine) << fine.failure().detail;
  EXPECT_EQ(*fine, "through the proxy");
}

TEST_F(HttpGet, ASilentServerIsLeftAfterTheStallTimeOrACancel) {
  server_.answer("/silent", Answer::silent());
  auto start = Clock::now();
  auto stalled = platform::httpGetToFile(server_.hostPort(), "/silent", file(), options());
  EXPECT_FALSE(stalled);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));

  std::atomic<bool> cancel{false};
  auto o = options();
  // With a 60-second stall limit, only the cancel flag set after 300 ms can end the request within
  // 3 seconds.
  o.stallSeconds = 60;
  o.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  start = Clock::now();
  auto cancelled = platform::httpGetToFile(server_.hostPort(), "/silent", file(), o);
  // Joined before any ASSERT can return, because destroying a thread that is still joinable
  // terminates the program.
  canceller.join();
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.code(), HttpError::Cancelled);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(HttpGet, AddressesAndTargetsThatAreRefused) {
  // Ports of mail, shell and other services are refused like malformed hosts.
  for (const char* host : {"", "HTTP:", "a b", "host:0", "host:65536", "host:", "host:8x", "h/x",
                           "127.0.0.1:25", "127.0.0.1:22", "host:1023", "host:6667"}) {
    auto r = platform::httpGetToFile(host, "/", file(), options());
    ASSERT_FALSE(r) << host;
    EXPECT_EQ(r.code(), HttpError::BadAddress) << host;
  }
  // Ports 80, 443 and 8080 and a host without a port pass, unlike the refused 1023, 22, 25 and
  // 6667 above.
  EXPECT_TRUE(platform::requestableHost("ads.example:8080"));
  EXPECT_TRUE(platform::requestableHost("ads.example:443"));
  EXPECT_TRUE(platform::requestableHost("ads.example:80"));
  EXPECT_TRUE(platform::requestableHost("127.0.0.1"));

  // A link at the target's name is not followed.
  server_.answer("/x", Answer::ok("x"));
  testing_support::writeText(dir_ / "elsewhere", "keep");
  std::filesystem::create_symlink(dir_ / "elsewhere", file());
  auto r = platform::httpGetToFile(server_.hostPort(), "/x", file(), options());
  ASSERT_FALSE(r);
  // The failure is reported as FileUnwritable, and the linked file keeps its content.
  EXPECT_EQ(r.code(), HttpError::FileUnwritable);
  EXPECT_EQ(readText(dir_ / "elsewhere"), "keep");
}

TEST_F(HttpGet, TextKeepsItsFirstBytesOfASuccessfulAnswer) {
  server_.answer("/t", Answer::ok(std::string(1000, 'a') + std::string(2000, 'b')));
  server_.answer("/missing", Answer::withStatus(404, "not found page"));
  auto text = platform::httpGetText(server_.hostPort(), "/t", 1023, options());
  ASSERT_TRUE(text);
  // With a limit of 1023 the text is the 1000 a's and the first 23 b's. A body over the limit is
  // cut, not refused as TooLarge, and a limit of 5000 returns all 3000 bytes.
  EXPECT_EQ(*text, std::string(1000, 'a') + std::string(23, 'b'));
  auto small = platform::httpGetText(server_.hostPort(), "/t", 5000, options());
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), 3000u);
  auto missing = platform::httpGetText(server_.hostPort(), "/missing", 1023, options());
  ASSERT_FALSE(missing);
  // A 404 fails as Status even though it carries a body.
  EXPECT_EQ(missing.code(), HttpError::Status);
}

}  // namespace
