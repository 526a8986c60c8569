#pragma once

#include <QUrl>
#include <filesystem>

namespace platform {

// The file URL of a local path, byte for byte: each byte of the name that is
// not plain ASCII is percent-escaped as it stands, so a name in an 8-bit code
// page reaches the engine unchanged (QUrl::fromLocalFile would take it as
// UTF-8 text first).
QUrl fileUrlOf(const std::filesystem::path& path);

}  // namespace platform
