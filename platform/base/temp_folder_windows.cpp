/*
 * On Windows, the user-temp folder inside the system's temporary path is made with
 * makePrivateFolder. It is then accepted only if it is a real folder, not a reparse point, and its
 * owner is the process's user. makeUniqueFolder makes fresh folders under a parent, with six
 * random-looking letters after a prefix.
 */
#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <atomic>
#include <memory>
#include <string>

#include "file_io.h"
#include "name_text.h"
#include "temp_folder.h"

namespace platform {

namespace {

// The security identifier of the user this process runs as.
std::unique_ptr<std::uint8_t[]> currentUser() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  // The first query has no buffer and only reports, in `size`, how many bytes the TOKEN_USER data
  // needs.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<std::uint8_t[]>(size);
  // A size of zero means the first query failed outright, and the buffer then holds nothing.
  const bool ok = size && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
  ::CloseHandle(token);
  return ok ? std::move(buffer) : nullptr;
}

// A real folder (no link or other reparse point) that belongs to the user.
bool ownedFolder(const std::filesystem::path& folder) {
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  auto user = currentUser();
  if (!user) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  // The owner SID points into `descriptor`, so it is compared before the descriptor is freed.
  const bool same = owner && ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid);
  ::LocalFree(descriptor);
  return same;
}

}  // namespace

// The system's temporary folder for the user, and inside it a folder of
// this user alone. TMPDIR means nothing on Windows.
Result<std::filesystem::path, TempFolderError> userTempFolder() {
  std::wstring base(MAX_PATH + 1, L'\0');
  const DWORD n = ::GetTempPathW(static_cast<DWORD>(base.size()), base.data());
  // A result larger than the buffer is the size GetTempPathW would need, and in that case nothing
  // was written.
  if (n == 0 || n > base.size()) return fail(TempFolderError::NotCreated, "GetTempPath");
  base.resize(n);
  const std::filesystem::path folder = std::filesystem::path(base) / L"user-temp";
  if (makePrivateFolder(folder) == NewFolder::Failed)
    return fail(TempFolderError::NotCreated, pathText(folder));
  // The folder is checked whatever makePrivateFolder reported, so one already there under another
  // owner is refused.
  if (!ownedFolder(folder)) return fail(TempFolderError::NotPrivate, pathText(folder));
  return folder;
}

std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent,
                                                      std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The tick count, the process id and a counter shared by all calls are mixed, so calls within
    // one tick still start from different seeds.
    unsigned long long seed = ::GetTickCount64() * 2654435761ull +
                              ::GetCurrentProcessId() * 40503ull + ++counter * 69069ull;
    std::string name(prefix);
    // Each step takes seed % 36 as a letter and then divides by 36; a remainder of 0 gives 'a' and
    // 35 gives '9'.
    for (int i = 0; i < 6; ++i, seed /= 36)
      name += kLetters[seed % 36];
    const std::filesystem::path folder = parent / name;
    switch (makePrivateFolder(folder)) {
      case NewFolder::Created:
        return folder;
      // A name that is already taken uses up one of the 100 attempts; any other failure ends the
      // search.
      case NewFolder::Exists:
        continue;
      case NewFolder::Failed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace platform
