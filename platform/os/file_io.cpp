/*
 * Holds the part of FileReader and FileWriter that does not depend on the system. It covers moves
 * that hand over the file handle, bounded reads and copies built on readAt, and whole-file helpers
 * that open, transfer and close in one call and report the system's error when a write fails.
 */
#include "platform/os/file_io.h"

#include <algorithm>
#include <system_error>

// What does not depend on the system; file_io_posix.cpp and
// file_io_windows.cpp hold the rest.
namespace platform {

// The moved-from reader keeps kNoFile, so its destructor releases nothing that the new owner
// holds.
FileReader::FileReader(FileReader&& other) noexcept : file_(other.file_), size_(other.size_) {
  other.file_ = kNoFile;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    // The handle already held is released first, or it would be lost when overwritten.
    release();
    file_ = other.file_;
    size_ = other.size_;
    other.file_ = kNoFile;
  }
  return *this;
}

FileReader::~FileReader() {
  release();
}

std::optional<std::vector<std::uint8_t>> FileReader::readExact(std::uint64_t offset,
                                                               std::uint64_t size) const {
  // The check is written so that no sum can overflow: with size_ 100, offset 90 and size 20, the
  // test 20 > 10 refuses the read.
  if (offset > size_ || size > size_ - offset) return std::nullopt;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(size));
  if (readAt(offset, buf) != buf.size()) return std::nullopt;
  return buf;
}

std::uint64_t FileReader::copyTo(FileWriter& out, std::uint64_t offset, std::uint64_t size,
                                 std::size_t chunk) const {
  std::vector<std::uint8_t> buf(chunk);
  std::uint64_t copied = 0;
  while (copied < size) {
    // Each pass asks for at most `chunk` bytes. A short or empty read, or a failed write, ends the
    // copy, and the returned count tells the caller how much of `size` arrived.
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - copied));
    std::size_t got = readAt(offset + copied, std::span(buf.data(), want));
    if (got == 0) break;
    if (!out.write(std::span<const std::uint8_t>(buf.data(), got))) break;
    copied += got;
    if (got < want) break;
  }
  return copied;
}

FileWriter::FileWriter(FileWriter&& other) noexcept : file_(other.file_) {
  other.file_ = kNoFile;
}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    close();
    file_ = other.file_;
    other.file_ = kNoFile;
  }
  return *this;
}

FileWriter::~FileWriter() {
  close();
}

bool FileWriter::write(std::string_view text) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

WriteResult writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  auto w = FileWriter::create(path);
  if (!w) return fail(lastSystemError());
  if (!w->write(bytes)) {
    // The error is taken before close, because close's own system calls could change the last
    // system error.
    const std::error_code error = lastSystemError();
    w->close();
    return fail(error);
  }
  if (!w->close()) return fail(lastSystemError());
  return Done{};
}

WriteResult writeWholeFile(const std::filesystem::path& path, std::string_view text) {
  return writeWholeFile(path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
  auto r = FileReader::open(path);
  if (!r) return std::nullopt;
  return r->readExact(0, r->size());
}

void createFoldersAlong(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path parent = file.parent_path();
  // With the error_code overload a failure neither throws nor is reported, and a name with no
  // folder part makes nothing.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

}  // namespace platform
