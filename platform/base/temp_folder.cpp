#include "temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

Result<std::filesystem::path, TempFolderError> privateFolderUnder(
    const std::filesystem::path& systemTemp, unsigned uid) {
  std::filesystem::path folder = systemTemp / ("user-" + std::to_string(uid) + "-temp");
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(TempFolderError::NotCreated, folder.string());
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return fail(TempFolderError::NotCreated, folder.string());
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
    return fail(TempFolderError::NotPrivate, folder.string());
  return folder;
}

Result<std::filesystem::path, TempFolderError> userTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) {
    std::error_code ec;
    std::filesystem::path p(tmpdir);
    std::filesystem::create_directories(p, ec);
    if (!std::filesystem::is_directory(p, ec)) return fail(TempFolderError::NotCreated, tmpdir);
    return p;
  }
  return privateFolderUnder("/tmp", static_cast<unsigned>(::getuid()));
}

}  // namespace platform
