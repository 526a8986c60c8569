/*
 * Serves scripted HTTP/1.1 answers on a loopback port that the system picks. The constructor binds
 * port 0, reads the assigned port back and starts the accept thread, which starts one serving
 * thread per connection. A serving thread reads up to the blank line that ends the head, then
 * records the request and copies its answer under mutex_. It then replies or stalls as that answer
 * says. The destructor stops accepting first, then shuts every connection down so that blocked
 * reads return, joins all threads and closes the sockets.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testing_support {

namespace {

// Loops because send may take only part of the buffer. MSG_NOSIGNAL makes a closed peer yield an
// error rather than SIGPIPE; an error or zero simply stops.
void sendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

HttpTestServer::HttpTestServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  // The acceptor is joined before clients_ and threads_ are walked, so no entry can be added while
  // they are in use.
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    for (int client : clients_)
      ::shutdown(client, SHUT_RDWR);
  }
  for (auto& t : threads_)
    t.join();
  for (int client : clients_)
    ::close(client);
  ::close(listener_);
}

void HttpTestServer::answer(const std::string& path, Answer a) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(a);
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpTestServer::acceptLoop() {
  while (!stopping_) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::lock_guard lock(mutex_);
    clients_.push_back(client);
    threads_.emplace_back([this, client] { serve(client); });
  }
}

void HttpTestServer::serve(int client) {
  std::string head;
  char buffer[4096];
  // Only the head is read; any request body is left unread.
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // The path is the text between the first two spaces, e.g. "GET /a.bin HTTP/1.1" gives "/a.bin".
  const std::size_t pathStart = head.find(' ') + 1;
  const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
  Answer a;
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({path, head.substr(0, head.find("\r\n\r\n") + 4)});
    if (auto it = answers_.find(path); it != answers_.end()) {
      a = it->second;
      known = true;
    }
  }
  // The answer is copied out under the lock, so the reply is built without holding mutex_.
  if (!known) a = Answer::withStatus(404, "not here");
  if (a.neverAnswer) {
    // Holds the connection until the client gives up or the server ends.
    while (!stopping_ && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  } else {
    if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
    std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) +
                        "\r\nContent-Length: " + std::to_string(a.body.size()) +
                        "\r\nConnection: close\r\n";
    if (!a.location.empty()) reply += "Location: " + a.location + "\r\n";
    reply += "\r\n";
    // Content-Length still announces the whole body but only half is sent, e.g. 5 of a 10-byte
    // body, so the client sees a short read.
    reply += a.dropMidway ? a.body.substr(0, a.body.size() / 2) : a.body;
    sendAll(client, reply);
  }
  ::shutdown(client, SHUT_RDWR);
}

}  // namespace testing_support
