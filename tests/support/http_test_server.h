#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An HTTP/1.1 server on 127.0.0.1 for tests of downloads, on a port of its
// own, answering each connection on a thread of its own. Each path has a
// scripted answer; an unknown path gets 404.
class HttpTestServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;      // a redirect's target
    bool neverAnswer = false;  // read the request, then say nothing
    bool dropMidway = false;   // announce the whole body, send half, close
    int delayMs = 0;           // a slow server: the answer comes this late

    static Answer ok(std::string body) { return withStatus(200, std::move(body)); }
    static Answer withStatus(int code, std::string body) {
      Answer a;
      a.status = code;
      a.body = std::move(body);
      return a;
    }
    static Answer redirect(std::string to) {
      Answer a = withStatus(302, {});
      a.location = std::move(to);
      return a;
    }
    static Answer silent() {
      Answer a;
      a.neverAnswer = true;
      return a;
    }
    static Answer late(std::string body, int delayMs) {
      Answer a = ok(std::move(body));
      a.delayMs = delayMs;
      return a;
    }
    static Answer dropped(std::string body) {
      Answer a = ok(std::move(body));
      a.dropMidway = true;
      return a;
    }
  };
  struct Request {
    std::string path;
    std::string head;  // the request line and headers as they came
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void answer(const std::string& path, Answer a);
  int port() const { return port_; }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return "http://" + hostPort() + path; }
  std::vector<Request> requests() const;

 private:
  void acceptLoop();
  void serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<Request> requests_;
  std::vector<int> clients_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace testing_support
