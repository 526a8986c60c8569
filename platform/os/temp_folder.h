#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base/result.h"

namespace platform {

enum class TempFolderError { NotCreated, NotPrivate };

// The user's own temporary folder. $TMPDIR when it is an existing folder (by
// absolute path) that belongs to the user and no one else can write; a
// private folder inside it when it is shared like /tmp (owned by the user or
// root, with the sticky bit); otherwise a private folder under /tmp. A
// missing $TMPDIR is not created. Predictable names are never written straight
// into a shared folder, because other users could plant files or links there.
// Found once for the process; a fresh folder made because the usual name
// was taken is removed when the process ends.
Result<std::filesystem::path, TempFolderError> userTempFolder();

// The same rule for a given $TMPDIR value (empty: unset), system folder and
// user id; userTempFolder() uses the process's own values.
Result<std::filesystem::path, TempFolderError> userTempFolderFor(
    const char* tmpdir, const std::filesystem::path& systemTemp, unsigned uid);

// "user-<uid>-temp" inside `parent`, created with mode 0700 when missing and
// checked: a real folder (not a link), owned by uid, open to no one else, in
// a parent where no one else can rename it. When that name is taken by
// something else, a new folder "user-<uid>-temp-XXXXXX" (random characters)
// made for this call instead.
Result<std::filesystem::path, TempFolderError> privateFolderUnder(
    const std::filesystem::path& parent, unsigned uid);

// Whether the file or folder at `path` itself is the user's alone: not a
// link (a link is never followed here), owned by the user or the system's
// administrator, and not writable by anyone else. What a program finds that
// it did not make in this run, such as a cache beside it in a shared folder,
// is used only when this holds: another user could have planted it.
bool belongsToUserAlone(const std::filesystem::path& path);

// A folder of the program's own making, outside the private temporary
// folder (a cache beside the program) or inside it: created when missing,
// and when it is the user's but open to others' writing (a umask of 002
// makes folders so), closed to them. True when it is then the user's alone.
bool makeOwnFolder(const std::filesystem::path& folder);

// A new folder with a name no one has used, `prefix` followed by six random
// characters, inside `parent`, mode 0700; nothing when it cannot be made.
std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent,
                                                      std::string_view prefix);

}  // namespace platform
