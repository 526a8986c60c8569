/*
 * Finds a temporary folder that only the given user can write. $TMPDIR is used as it is when it
 * leads to a folder owned by that user that group and others cannot write. Otherwise a
 * user-<uid>-temp folder is used, under $TMPDIR or the system folder, and it is checked after it
 * is made.
 */
#include "temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

Result<std::filesystem::path, TempFolderError> privateFolderUnder(
    const std::filesystem::path& parent, unsigned uid) {
  std::filesystem::path folder = parent / ("user-" + std::to_string(uid) + "-temp");
  // EEXIST is accepted because a folder from an earlier run is checked below just like a new one.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(TempFolderError::NotCreated, folder.string());
  struct stat st {};
  // lstat does not follow a link, so a link planted at the name is no directory and is refused.
  if (::lstat(folder.c_str(), &st) != 0) return fail(TempFolderError::NotCreated, folder.string());
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
    return fail(TempFolderError::NotPrivate, folder.string());
  return folder;
}

Result<std::filesystem::path, TempFolderError> userTempFolderFor(
    const char* tmpdir, const std::filesystem::path& systemTemp, unsigned uid) {
  struct stat st {};
  // $TMPDIR itself may be a link (to a folder on another disk); what counts is
  // the folder it leads to.
  if (tmpdir && *tmpdir && ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (st.st_uid == uid && (st.st_mode & 022) == 0) return std::filesystem::path(tmpdir);
    return privateFolderUnder(tmpdir, uid);
  }
  return privateFolderUnder(systemTemp, uid);
}

Result<std::filesystem::path, TempFolderError> userTempFolder() {
  return userTempFolderFor(std::getenv("TMPDIR"), "/tmp", static_cast<unsigned>(::getuid()));
}

}  // namespace platform
