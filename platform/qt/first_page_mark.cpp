#include "platform/qt/first_page_mark.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QUrl>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
constexpr char kVariable[] = "FIRST_PAGE_MARK_FD";
int gMarkFd = -1;
}  // namespace

void takeFirstPageMark() {
  const char* value = std::getenv(kVariable);
  if (!value) return;
  int fd = -1;
  const char* end = value + std::strlen(value);
  const auto [at, ec] = std::from_chars(value, end, fd);
  ::unsetenv(kVariable);
  // Only a descriptor that is really open, and never a standard stream.
  if (ec != std::errc() || at != end || fd <= 2 || ::fcntl(fd, F_GETFD) == -1) return;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  gMarkFd = fd;
}

void markFirstPage(const QUrl& url, bool ok) {
  if (gMarkFd < 0) return;
  const QByteArray line = QByteArray("first-page ") + (ok ? "ok " : "failed ") +
                          url.toEncoded(QUrl::RemoveUserInfo) + '\n';
  for (qsizetype done = 0; done < line.size();) {
    const char* data = line.constData() + done;
    const auto size = static_cast<std::size_t>(line.size() - done);
    // A socket whose launcher went away must not end the program with SIGPIPE.
    ssize_t n = ::send(gMarkFd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(gMarkFd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the launcher went away; nothing else to do
    done += n;
  }
  ::close(gMarkFd);
  gMarkFd = -1;
}

}  // namespace platform
