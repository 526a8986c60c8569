#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/file_io.h"

namespace platform {

namespace {

int fdOf(NativeFile file) {
  return static_cast<int>(file);
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The process's file creation mask, read without changing it (other threads
// may be creating files meanwhile).
mode_t creationMask() {
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask);
  }
  return 022;
}

// The permissions of a file that replaces `path`: those of the file it
// replaces, so a private file stays private; a new file gets what a plain
// creation would give it.
mode_t replacementMode(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return 0644 & ~creationMask();
}

}  // namespace

std::optional<FileReader> FileReader::open(const std::filesystem::path& path) {
  // Not blocking: opening a named pipe would otherwise wait for a writer
  // before the check below refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return FileReader(fd, static_cast<std::uint64_t>(st.st_size));
}

void FileReader::release() {
  if (file_ != kNoFile) ::close(fdOf(file_));
  file_ = kNoFile;
}

std::size_t FileReader::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t r = ::pread(fdOf(file_), out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

std::optional<FileWriter> FileWriter::create(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return std::nullopt;
  return FileWriter(fd);
}

bool FileWriter::write(std::span<const std::uint8_t> bytes) {
  return file_ != kNoFile && writeAll(fdOf(file_), bytes.data(), bytes.size());
}

bool FileWriter::close() {
  if (file_ == kNoFile) return true;
  int rc = ::close(fdOf(file_));
  file_ = kNoFile;
  return rc == 0;
}

std::error_code lastSystemError() {
  const int error = errno;
  return error ? std::error_code(error, std::generic_category())
               : std::make_error_code(std::errc::io_error);
}

WriteResult replaceFile(const std::filesystem::path& path, std::string_view text) {
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(lastSystemError());
  // The first step that fails names the reason.
  std::error_code error;
  if (::fchmod(fd, replacementMode(path)) != 0 ||
      !writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
    error = lastSystemError();
  if (::close(fd) != 0 && !error) error = lastSystemError();
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = lastSystemError();
  if (!error) return Done{};
  ::unlink(temp.c_str());
  return fail(error);
}

std::optional<FileWriter> FileWriter::createBeneath(const std::filesystem::path& folder,
                                                    const std::filesystem::path& relative) {
  std::vector<std::string> parts;
  for (const std::filesystem::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      return std::nullopt;
    parts.push_back(name);
  }
  if (parts.empty()) return std::nullopt;
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  // Each folder is opened by name from the one before, never through a link,
  // and checked as the opened folder itself.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    ::mkdirat(dir, parts[i].c_str(), 0755);
    const int next =
        ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    if (next < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(next, &st) != 0 || st.st_uid != ::getuid()) {
      ::close(next);
      return std::nullopt;
    }
    dir = next;
  }
  // Without waiting on a pipe that has no reader; emptied only once known to
  // be a regular file.
  const int fd = ::openat(dir, parts.back().c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  ::close(dir);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileWriter(fd);
}

NewFolder makePrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return NewFolder::Created;
  return errno == EEXIST ? NewFolder::Exists : NewFolder::Failed;
}

void markExecutable(const std::filesystem::path& file) {
  ::chmod(file.c_str(), 0755);
}

}  // namespace platform
