#pragma once

#include <filesystem>

#include "result.h"

namespace platform {

enum class TempFolderError { NotCreated, NotPrivate };

// The user's own temporary folder: $TMPDIR when set, otherwise a folder private
// to the user under /tmp (mode 0700, owned by the user). The shared /tmp is
// never written into directly, because other users could plant files or links
// there under the names the programs use.
Result<std::filesystem::path, TempFolderError> userTempFolder();

// The same rule for a given system folder and user id; userTempFolder() uses
// the process's own values. Exposed for tests.
Result<std::filesystem::path, TempFolderError> privateFolderUnder(
    const std::filesystem::path& systemTemp, unsigned uid);

}  // namespace platform
