#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "platform/os/owner_access_windows.h"
#include "platform/os/temp_folder.h"

namespace platform {

namespace {

// One kind of information about this process's access token.
std::unique_ptr<std::uint8_t[]> tokenInformation(TOKEN_INFORMATION_CLASS kind) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  ::GetTokenInformation(token, kind, nullptr, 0, &size);
  auto buffer = std::make_unique<std::uint8_t[]>(size);
  const bool ok = size && ::GetTokenInformation(token, kind, buffer.get(), size, &size);
  ::CloseHandle(token);
  return ok ? std::move(buffer) : nullptr;
}

// The folder itself, never what a link or other reparse point there leads
// to, opened so that its owner and access list can be read and set.
HANDLE openFolderItself(const std::filesystem::path& folder) {
  return ::CreateFileW(folder.c_str(), READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// Whether the folder belongs to this user: its owner is the user, or the
// owner this process gives what it creates (for an elevated administrator
// that is the Administrators group, not the user).
bool ownedByThisUser(HANDLE handle) {
  const auto user = tokenInformation(TokenUser);
  const auto defaultOwner = tokenInformation(TokenOwner);
  if (!user || !defaultOwner) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const bool same =
      owner && (::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid) ||
                ::EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(defaultOwner.get())->Owner));
  ::LocalFree(descriptor);
  return same;
}

// The owner's access alone, without touching what is inside: the folders of
// earlier runs carry access lists of their own.
bool restrictToOwner(HANDLE handle) {
  const SecurityDescriptor descriptor = ownerOnlyAccess();
  return descriptor &&
         ::SetKernelObjectSecurity(handle, DACL_SECURITY_INFORMATION, descriptor.get()) != 0;
}

// A real folder that belongs to the user, left to the user alone: one kept
// from before, or made by hand, may let others in, and they could then swap
// a run folder for their own.
bool makeFolderPrivate(const std::filesystem::path& folder) {
  const HANDLE handle = openFolderItself(folder);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(handle, &info) &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                  !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                  ownedByThisUser(handle) && restrictToOwner(handle);
  ::CloseHandle(handle);
  return ok;
}

}  // namespace

// The system's temporary folder for the user, and inside it a folder of
// this user alone. TMPDIR means nothing on Windows.
Result<std::filesystem::path, TempFolderError> userTempFolder() {
  std::wstring base(MAX_PATH + 1, L'\0');
  const DWORD n = ::GetTempPathW(static_cast<DWORD>(base.size()), base.data());
  if (n == 0 || n > base.size()) return fail(TempFolderError::NotCreated, "GetTempPath");
  base.resize(n);
  const std::filesystem::path folder = std::filesystem::path(base) / L"user-temp";
  if (makePrivateFolder(folder) == NewFolder::Failed)
    return fail(TempFolderError::NotCreated, pathText(folder));
  if (!makeFolderPrivate(folder)) return fail(TempFolderError::NotPrivate, pathText(folder));
  return folder;
}

// Who else may write an entry is in its access list, which is not read here:
// the owner and the absence of a reparse point are what is checked.
bool belongsToUserAlone(const std::filesystem::path& path) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(handle, &info) &&
                  !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                  ownedByThisUser(handle);
  ::CloseHandle(handle);
  return ok;
}

bool makeOwnFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directory(folder, ignored);
  return belongsToUserAlone(folder);
}

std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent,
                                                      std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long seed = ::GetTickCount64() * 2654435761ull +
                              ::GetCurrentProcessId() * 40503ull + ++counter * 69069ull;
    std::string name(prefix);
    for (int i = 0; i < 6; ++i, seed /= 36)
      name += kLetters[seed % 36];
    const std::filesystem::path folder = parent / name;
    switch (makePrivateFolder(folder)) {
      case NewFolder::Created:
        return folder;
      case NewFolder::Exists:
        continue;
      case NewFolder::Failed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace platform
