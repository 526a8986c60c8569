#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/os/file_io.h"
#include "platform/os/owner_access_windows.h"

namespace platform {

namespace {

HANDLE handleOf(NativeFile file) {
  return reinterpret_cast<HANDLE>(file);
}

NativeFile fileOf(HANDLE handle) {
  return reinterpret_cast<NativeFile>(handle);
}

bool writeAll(HANDLE h, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, p, piece, &written, nullptr) || written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}

}  // namespace

std::optional<FileReader> FileReader::open(const std::filesystem::path& path) {
  // Handles are not inherited by programs started later (no security
  // attributes), and others may read and write meanwhile, as on Linux.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    ::CloseHandle(h);
    return std::nullopt;
  }
  return FileReader(fileOf(h), static_cast<std::uint64_t>(size.QuadPart));
}

void FileReader::release() {
  if (file_ != kNoFile) ::CloseHandle(handleOf(file_));
  file_ = kNoFile;
}

std::size_t FileReader::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    // Positioned: the handle's own position is neither used nor moved.
    OVERLAPPED at{};
    const std::uint64_t from = offset + done;
    at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handleOf(file_), out.data() + done, want, &got, &at) || got == 0) break;
    done += got;
  }
  return done;
}

std::optional<FileWriter> FileWriter::createBeneath(const std::filesystem::path& folder,
                                                    const std::filesystem::path& relative) {
  // Each folder on the way is made when missing and must be a real folder,
  // not a reparse point; the file itself is opened as create() does.
  std::filesystem::path along = folder;
  std::filesystem::path last;
  for (const std::filesystem::path& part : relative) {
    if (part.empty() || part == L"." || part == L"..") return std::nullopt;
    if (!last.empty()) {
      along /= last;
      std::error_code ec;
      std::filesystem::create_directory(along, ec);
      const DWORD attributes = ::GetFileAttributesW(along.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
          (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return std::nullopt;
    }
    last = part;
  }
  if (last.empty()) return std::nullopt;
  return create(along / last);
}

std::optional<FileWriter> FileWriter::create(const std::filesystem::path& path) {
  // The name itself is opened, never what a link or other reparse point there
  // leads to, so one put there between a check and the opening cannot send the
  // bytes elsewhere. A file found at the name is emptied only once it is known
  // to be a plain file.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  if (::GetFileType(h) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
        !::SetEndOfFile(h)) {
      ::CloseHandle(h);
      return std::nullopt;
    }
  }
  return FileWriter(fileOf(h));
}

bool FileWriter::write(std::span<const std::uint8_t> bytes) {
  return file_ != kNoFile && writeAll(handleOf(file_), bytes.data(), bytes.size());
}

bool FileWriter::close() {
  if (file_ == kNoFile) return true;
  const bool ok = ::CloseHandle(handleOf(file_)) != 0;
  file_ = kNoFile;
  return ok;
}

std::error_code lastSystemError() {
  const DWORD error = ::GetLastError();
  return error ? std::error_code(static_cast<int>(error), std::system_category())
               : std::make_error_code(std::errc::io_error);
}

WriteResult replaceFile(const std::filesystem::path& path, std::string_view text) {
  // A name of this process's own, beside the target.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp +=
      L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++counter) + L".tmp";
  HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(lastSystemError());
  // The first step that fails names the reason.
  std::error_code error;
  if (!writeAll(h, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
    error = lastSystemError();
  if (::CloseHandle(h) == 0 && !error) error = lastSystemError();
  if (!error && ::MoveFileExW(temp.c_str(), path.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
    error = lastSystemError();
  if (!error) return Done{};
  ::DeleteFileW(temp.c_str());
  return fail(error);
}

NewFolder makePrivateFolder(const std::filesystem::path& folder) {
  const SecurityDescriptor descriptor = ownerOnlyAccess();
  if (!descriptor) return NewFolder::Failed;
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = descriptor.get();
  const BOOL made = ::CreateDirectoryW(folder.c_str(), &attributes);
  const DWORD error = made ? 0 : ::GetLastError();
  if (made) return NewFolder::Created;
  return error == ERROR_ALREADY_EXISTS ? NewFolder::Exists : NewFolder::Failed;
}

void markExecutable(const std::filesystem::path&) {}

}  // namespace platform
