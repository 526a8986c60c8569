/*
 * Wraps POSIX descriptors for whole-file and positioned I/O. FileReader opens only regular files,
 * records their size once at open, and reads by offset with pread, so no shared file position
 * moves. FileWriter and writeWholeFile create or truncate a file. replaceFile writes a temporary
 * sibling and renames it over the target, so the target holds either the old text or the new. Both
 * classes own their descriptor, close it on destruction, and mark a moved-from object with -1.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Keeps writing after partial writes and retries a write interrupted by a signal; any other error
// returns false with an unknown part written.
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
  // The Umask line holds the mask in octal; reading it here avoids umask(), which can only read
  // the mask by setting it.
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
  // Example: with mask 027 a new file gets 0644 & ~027 = 0640.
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
  // Later reads check against this size, not the file's current length.
  return FileReader(fd, static_cast<std::uint64_t>(st.st_size));
}

FileReader::FileReader(FileReader&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileReader::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t r =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    // Zero means end of file, so a count below out.size() means the file ended or a read failed.
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

std::optional<std::vector<std::uint8_t>> FileReader::readExact(std::uint64_t offset,
                                                               std::uint64_t size) const {
  // Two comparisons, so offset + size cannot wrap; a range past the size seen at open is refused
  // before allocating.
  if (offset > size_ || size > size_ - offset) return std::nullopt;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(size));
  if (readAt(offset, buf) != buf.size()) return std::nullopt;
  return buf;
}

std::uint64_t FileReader::copyTo(int fd, std::uint64_t offset, std::uint64_t size,
                                 std::size_t chunk) const {
  std::vector<std::uint8_t> buf(chunk);
  std::uint64_t copied = 0;
  while (copied < size) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - copied));
    std::size_t got = readAt(offset + copied, std::span(buf.data(), want));
    if (got == 0) break;
    if (!writeAll(fd, buf.data(), got)) break;
    copied += got;
    // A short read means the file ended; the returned count tells the caller how much arrived.
    if (got < want) break;
  }
  return copied;
}

std::optional<FileWriter> FileWriter::create(const std::filesystem::path& path) {
  // O_NOFOLLOW fails when the last component is a symbolic link; 0644 is reduced by the creation
  // mask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return std::nullopt;
  return FileWriter(fd);
}

FileWriter::FileWriter(FileWriter&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileWriter::~FileWriter() {
  close();
}

bool FileWriter::write(std::span<const std::uint8_t> bytes) {
  return fd_ >= 0 && writeAll(fd_, bytes.data(), bytes.size());
}

bool FileWriter::write(std::string_view text) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool FileWriter::close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  auto w = FileWriter::create(path);
  if (!w) return false;
  bool ok = w->write(bytes);
  // Closing before returning lets an error reported by close fail the whole write.
  return w->close() && ok;
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view text) {
  return writeWholeFile(path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool replaceFile(const std::filesystem::path& path, std::string_view text) {
  std::string temp = path.string() + ".XXXXXX";
  // The temporary file sits beside the target, so the rename stays within one file system;
  // mkostemp replaces the six X characters with a unique suffix.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, replacementMode(path)) == 0 &&
            writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
  auto r = FileReader::open(path);
  if (!r) return std::nullopt;
  return r->readExact(0, r->size());
}

void createFoldersAlong(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path parent = file.parent_path();
  // Errors are ignored here; a later open of the file reports them.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

}  // namespace platform
