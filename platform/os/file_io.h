#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/result.h"

namespace platform {

class FileWriter;

// An open file of the system: a descriptor, or a Windows handle.
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// A file opened for positioned reads. The size is taken once at open; reads
// past it come back short, never out of bounds.
class FileReader {
 public:
  static std::optional<FileReader> open(const std::filesystem::path& path);

  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  std::uint64_t size() const { return size_; }

  // Reads up to out.size() bytes at offset and returns how many arrived
  // (0 at or past the end, or on an error).
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

  // Reads size bytes at offset, or nothing when the range leaves the file.
  std::optional<std::vector<std::uint8_t>> readExact(std::uint64_t offset,
                                                     std::uint64_t size) const;

  // Copies size bytes at offset into `out` in chunks of at most `chunk`
  // bytes; a short read or a failed write ends the copy early. Returns the
  // bytes copied.
  std::uint64_t copyTo(FileWriter& out, std::uint64_t offset, std::uint64_t size,
                       std::size_t chunk) const;

 private:
  FileReader(NativeFile file, std::uint64_t size) : file_(file), size_(size) {}
  void release();
  NativeFile file_ = kNoFile;
  std::uint64_t size_ = 0;
};

// A file created anew (an existing one is replaced) for sequential writes.
// A link at the final name is never followed: creation fails instead, so a
// link planted where a program writes cannot redirect the write.
class FileWriter {
 public:
  static std::optional<FileWriter> create(const std::filesystem::path& path);
  // Creates `relative` (plain names, no "." or "..") beneath `folder`, making
  // the folders on the way. No link is followed anywhere below `folder`, and
  // every folder on the way must be the user's own, so no one else can lead
  // the file out of it, even by swapping names while it is made. Something
  // already at the final name is replaced only when it is a regular file.
  static std::optional<FileWriter> createBeneath(const std::filesystem::path& folder,
                                                 const std::filesystem::path& relative);

  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);
  // Closes now; false when buffered data could not be written.
  bool close();

 private:
  explicit FileWriter(NativeFile file) : file_(file) {}
  NativeFile file_ = kNoFile;
};

// The system's error of the call that just failed on this thread (errno,
// or GetLastError on Windows); an input/output error when it gave none.
std::error_code lastSystemError();

// A whole-file write: done, or the system's reason it failed ("Permission
// denied", "No space left on device"), for the message the user gets.
using WriteResult = Result<Done, std::error_code>;

// Creates or replaces a file with the given bytes.
WriteResult writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
WriteResult writeWholeFile(const std::filesystem::path& path, std::string_view text);

// Replaces a file with the given bytes by way of a new file beside it, renamed
// over the old one only once it is complete: a write that fails leaves the
// old file as it was (and no new one). A link at `path` is replaced, not
// followed. The new file keeps the permissions of the one it replaces; a new
// name gets 0644 less the creation mask.
WriteResult replaceFile(const std::filesystem::path& path, std::string_view text);

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

// Creates a folder that only its owner can use: mode 0700, or an access list
// of the owner alone on Windows.
enum class NewFolder { Created, Exists, Failed };
NewFolder makePrivateFolder(const std::filesystem::path& folder);

// Lets a file be started as a program (Windows needs nothing for that).
void markExecutable(const std::filesystem::path& file);

// Creates every folder on the way to `file` (not the file itself). Failures,
// such as a folder that already exists, are ignored; the later file creation
// reports what matters.
void createFoldersAlong(const std::filesystem::path& file);

}  // namespace platform
