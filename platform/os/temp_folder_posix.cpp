#include "platform/os/file_io.h"
#include "platform/os/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Whether no one but uid (and root) can remove or rename entries of a folder:
// it belongs to one of them, and others cannot write it, or the sticky bit
// keeps them to their own entries (as in /tmp).
bool entriesAreSafe(const struct stat& st, unsigned uid) {
  return (st.st_uid == uid || st.st_uid == 0) &&
         ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// A real folder (not a link) of uid's that no one else may enter.
bool isPrivateFolder(const std::filesystem::path& folder, unsigned uid) {
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 077) == 0;
}

}  // namespace

Result<std::filesystem::path, TempFolderError> privateFolderUnder(
    const std::filesystem::path& parent, unsigned uid) {
  // Someone who could rename the private folder's entry could swap it for a
  // link between start and exit, and the exit clean-up would follow it.
  struct stat parentStat {};
  if (::stat(parent.c_str(), &parentStat) != 0 || !S_ISDIR(parentStat.st_mode))
    return fail(TempFolderError::NotCreated, parent.string());
  if (!entriesAreSafe(parentStat, uid)) return fail(TempFolderError::NotPrivate, parent.string());
  const std::string name = "user-" + std::to_string(uid) + "-temp";
  const std::filesystem::path folder = parent / name;
  makePrivateFolder(folder);
  if (isPrivateFolder(folder, uid)) return folder;
  // Another user may have taken the name first (a folder, file or link of
  // theirs, or a folder opened to others): rather than refuse to run, make a
  // folder under a name no one could have foreseen.
  std::optional<std::filesystem::path> fresh = makeUniqueFolder(parent, name + "-");
  if (!fresh) return fail(TempFolderError::NotCreated, folder.string());
  if (!isPrivateFolder(*fresh, uid)) {
    ::rmdir(fresh->c_str());
    return fail(TempFolderError::NotPrivate, fresh->string());
  }
  return *fresh;
}

Result<std::filesystem::path, TempFolderError> userTempFolderFor(
    const char* tmpdir, const std::filesystem::path& systemTemp, unsigned uid) {
  struct stat st {};
  // $TMPDIR itself may be a link (to a folder on another disk); what counts is
  // the folder it leads to.
  // A relative $TMPDIR would move with the working directory; one that others
  // could rename things in is passed over for the system's folder.
  if (tmpdir && *tmpdir == '/' && ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (st.st_uid == uid && (st.st_mode & 022) == 0) return std::filesystem::path(tmpdir);
    if (entriesAreSafe(st, uid)) return privateFolderUnder(tmpdir, uid);
  }
  return privateFolderUnder(systemTemp, uid);
}

bool belongsToUserAlone(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return (st.st_uid == ::getuid() || st.st_uid == 0) && (st.st_mode & 022) == 0;
}

bool makeOwnFolder(const std::filesystem::path& folder) {
  ::mkdir(folder.c_str(), 0755);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid == ::getuid() && (st.st_mode & 022) != 0)
    ::chmod(folder.c_str(), st.st_mode & 07755);
  return belongsToUserAlone(folder);
}

Result<std::filesystem::path, TempFolderError> userTempFolder() {
  // Found once for the process: where the usual name was taken, a fresh
  // folder is made, and more calls would make more of them.
  static const Result<std::filesystem::path, TempFolderError> folder = [] {
    const unsigned uid = static_cast<unsigned>(::getuid());
    auto found = userTempFolderFor(std::getenv("TMPDIR"), "/tmp", uid);
    const std::string usual = "user-" + std::to_string(uid) + "-temp";
    if (found && found->filename().string().starts_with(usual + "-")) {
      // The run made that folder, and takes it away when it ends.
      static std::filesystem::path made;
      made = *found;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
      });
    }
    return found;
  }();
  return folder;
}

std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent,
                                                      std::string_view prefix) {
  std::string name = (parent / prefix).string() + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(name);
}

}  // namespace platform
