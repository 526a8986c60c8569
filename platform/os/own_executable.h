#pragma once

#include <filesystem>

namespace platform {

// Full path of the running executable (the file the process was started from).
std::filesystem::path ownExecutablePath();

}  // namespace platform
